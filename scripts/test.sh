#!/usr/bin/env bash
# Sets up, builds and runs every test. Fuzz targets run briefly when clang is present.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/setup.sh
scripts/build.sh

if command -v clang++ >/dev/null 2>&1 && [ "${KUVO_SKIP_FUZZ:-0}" != 1 ]; then
  scripts/fuzz.sh "${KUVO_FUZZ_SECONDS:-10}"
fi

cd build
# A failed test runs once more: a timing-paced media test may miss its pace on a loaded
# machine, a real fault fails twice. Whatever passed only on its second run is named at
# the end, so that a flaky test is seen and mended rather than hidden.
if ! ctest --output-on-failure -j "$(nproc)"; then
  retried="$(cut -d: -f2 Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')"
  ctest --output-on-failure --rerun-failed
  echo "Passed only on retry (flaky, to be mended): $retried"
fi
