#!/usr/bin/env bash
# Sets up, builds and runs every test, then the libraries' tests once more under the
# sanitizers. Fuzz targets run briefly when clang is present.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/setup.sh
scripts/build.sh

if command -v clang++ >/dev/null 2>&1 && [ "${KUVO_SKIP_FUZZ:-0}" != 1 ]; then
  scripts/fuzz.sh "${KUVO_FUZZ_SECONDS:-10}"
fi

# Tests that passed only on their second run, named once more at the very end.
export KUVO_RETRIED_LOG="$root/build/passed-on-retry.txt"
rm -f "$KUVO_RETRIED_LOG"
(cd build && ../scripts/run-ctest.sh -j "$(nproc)")

if [ "${KUVO_SKIP_SANITIZE:-0}" != 1 ]; then
  scripts/sanitize.sh
fi
if [ -s "$KUVO_RETRIED_LOG" ]; then
  cat "$KUVO_RETRIED_LOG"
fi
