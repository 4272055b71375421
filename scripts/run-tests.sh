#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a normal build, once under AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails the run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
WERROR=OFF; [ "${CI:-}" = "true" ] && WERROR=ON

BUILD_DIR=build scripts/build.sh -DBM_WERROR=$WERROR
ctest --test-dir build --output-on-failure

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
BUILD_DIR=build-asan BUILD_TYPE=Debug scripts/build.sh -DBM_SANITIZE=ON -DBM_WERROR=$WERROR
ctest --test-dir build-asan --output-on-failure
echo "All tests passed (plain and sanitizer builds)."
