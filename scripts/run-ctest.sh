#!/usr/bin/env bash
# Runs ctest in the current build folder with the given arguments. A failed test runs
# once more: a timing-paced media test may miss its pace on a loaded machine, a real
# fault fails twice. Whatever passed only on its second run is named at the end, so that
# a flaky test is seen and mended rather than hidden (also added to $KUVO_RETRIED_LOG).
set -euo pipefail
if ! ctest --output-on-failure "$@"; then
  retried="$(cut -d: -f2 Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')"
  # The second run writes over the output of the first; keep it for those who read it.
  cp Testing/Temporary/LastTest.log Testing/Temporary/FirstRunTest.log
  ctest --output-on-failure --rerun-failed
  echo "Passed only on retry (flaky, to be mended): $retried" | tee -a "${KUVO_RETRIED_LOG:-/dev/null}"
fi
