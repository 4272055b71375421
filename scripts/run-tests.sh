#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a normal build, once under AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails the run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
WERROR=OFF; [ "${CI:-}" = "true" ] && WERROR=ON

# Runs one build's tests and tallies them; the sanitizer run must also be clean.
passed=0; failed=0; skipped=0
run_ctest() {
  local dir=$1 log
  log=$(mktemp)
  set +e
  ctest --test-dir "$dir" -j "$(nproc)" --output-on-failure 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  set -e
  local total fails skips
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)
  fails=$(sed -n 's/.* \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -1)
  skips=$(grep -c '(Skipped)' "$log" || true)
  rm -f "$log"
  passed=$((passed + ${total:-0} - ${fails:-0} - skips)); failed=$((failed + ${fails:-0})); skipped=$((skipped + skips))
  if [ "$rc" -ne 0 ] && [ "${fails:-0}" -eq 0 ]; then failed=$((failed + 1)); fi
  return 0
}

# The tests of write-protected files skip when the file system lets the user write anyway, as it
# lets root. Run as root (CI), they run once more as an unprivileged user, and any that still
# skips or fails fails the run.
READ_ONLY_TESTS='ReadOnlyJournal.*:ProfileTest.ReadOnlyFileIsRefusedAndKept:ProfileTest.WriteThatCannotCompleteLeavesTheFileWhole:AccountRulesTable.AWriteProtectedJournalIsLeftWithoutOne'
run_unprivileged() {
  local bin=$1
  [ "$(id -u)" -eq 0 ] || return 0
  local tmp log rc
  tmp=$(mktemp -d); chmod 755 "$tmp"; chown nobody:nogroup "$tmp"
  # A copy of the test program, so the checkout's folders need not be open to that user.
  cp "$bin" "$tmp/"; bin="$tmp/$(basename "$bin")"; chmod 755 "$bin"
  log=$(mktemp)
  set +e
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME="$tmp" TMPDIR="$tmp" XDG_RUNTIME_DIR="$tmp" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 TZ=UTC \
    "$bin" --gtest_filter="$READ_ONLY_TESTS" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  set -e
  local ran skips
  ran=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -1)
  skips=$(grep -c '^\[  SKIPPED \] [A-Za-z]' "$log" || true)
  rm -rf "$log" "$tmp"
  echo "as user nobody: ${ran:-0} ran, $skips skipped (exit $rc)"
  passed=$((passed + ${ran:-0}))
  if [ "$rc" -ne 0 ] || [ "$skips" -ne 0 ] || [ "${ran:-0}" -eq 0 ]; then failed=$((failed + 1)); fi
  return 0
}

BUILD_DIR=build scripts/build.sh -DBM_WERROR=$WERROR
run_ctest build
run_unprivileged "$PWD/build/bin/core_tests"

# intercept_tls_get_addr=0: the leak checker of Debian 12's compiler keeps the thread-local blocks
# of a library loaded and unloaded again (an image format plugin) and crashes reading them at
# exit ("Tracer caught signal 11"), depending on where the linker placed things. Without the
# interception it does not scan those blocks: a pointer held only there would show as a leak,
# never hide one.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
BUILD_DIR=build-asan BUILD_TYPE=Debug scripts/build.sh -DBM_SANITIZE=ON -DBM_WERROR=$WERROR
run_ctest build-asan

echo "plain and sanitizer builds:"
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
