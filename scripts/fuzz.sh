#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-san/ (scripts/sanitizer-tree.sh) and
# runs each for the given number of seconds (default 10), starting from its seed corpus in
# fuzz/corpus/<name>.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-10}"

. scripts/ccache-env.sh
. scripts/sanitizer-tree.sh
configure_sanitizer_tree
cmake --build "$san_tree" --target fuzzers

# Each target runs on one core for its time; they run side by side, one per core.
run_one() {
  local fuzzer="$1" seconds="$2" tree name work
  tree="$(dirname "$(dirname "$fuzzer")")"
  name="$(basename "$fuzzer")"
  work="$tree/corpus/$name"
  mkdir -p "$work"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  echo "fuzz: $name for ${seconds}s"
  QT_QPA_PLATFORM=offscreen "$fuzzer" -max_total_time="$seconds" -print_final_stats=0 \
    "$work" > "$tree/$name.log" 2>&1 || { tail -50 "$tree/$name.log"; echo "fuzz: $name failed" >&2; return 1; }
}
export -f run_one

shopt -s nullglob
fuzzers=("$san_tree"/fuzzers/*)
[ ${#fuzzers[@]} -gt 0 ] || { echo "fuzz: no targets built" >&2; exit 1; }
printf '%s\n' "${fuzzers[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$1" "$2"' _ {} "$seconds"
