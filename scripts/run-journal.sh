#!/usr/bin/env bash
# Sets up, builds and starts the journal; creates an empty journal on the first run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/bin/brindlemark-cli init
exec build/bin/brindlemark "$@"
