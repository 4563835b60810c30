#!/usr/bin/env bash
# Builds the libraries, the outside layers, the client and their tests with AddressSanitizer
# and UBSan (leaks detected) into build-san/ (scripts/sanitizer-tree.sh, shared with the fuzz
# targets), through ccache, and runs those tests. Any
# report fails the run; known noise of system libraries is listed, narrowly, in
# tests/sanitizer/lsan.supp.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

. scripts/ccache-env.sh
. scripts/sanitizer-tree.sh

# The test folders of the libraries and the outside layers, and the client's folders
# whose windows a login elsewhere tears down under modal runs: the client library is
# in this tree already for the fuzz targets, so these cost their own compile and run
# (on two cores from an empty cache about 9 minutes of compiling and 5 of running, the
# classroom's tests some two thirds of both).
labels='^(rtlink|movie_deck|media_player|lessontape|vz8media|mediahub|sdlguard|os|screengrab|msgwire|home|courses|chat|classroom|social)$'

configure_sanitizer_tree
mapfile -t tests < <(cd "$san_tree" && ctest -N -L "$labels" | sed -n 's/^ *Test *#[0-9]*: *//p')
[ "${#tests[@]}" -gt 0 ] || { echo "sanitize: no tests found" >&2; exit 1; }
cmake --build "$san_tree" --target "${tests[@]}" \
  ${CMAKE_BUILD_PARALLEL_LEVEL:+--parallel $CMAKE_BUILD_PARALLEL_LEVEL}

# A report ends the process with a failure: ASan and LSan do so by themselves, UBSan
# only when told to halt. A report in a test that passed on its second run still fails
# the pass: the output of both runs is searched.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$san_tree"
rm -f Testing/Temporary/FirstRunTest.log
status=0
../scripts/run-ctest.sh -L "$labels" -j "$(nproc)" ${KUVO_SANITIZE_CTEST_ARGS:-} || status=$?
if grep -l -E "ERROR: (Address|Leak)Sanitizer|runtime error:" Testing/Temporary/LastTest.log \
     Testing/Temporary/FirstRunTest.log 2>/dev/null; then
  echo "sanitize: the test output above holds sanitizer reports" >&2
  exit 1
fi
exit "$status"
