#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (incremental, through ccache).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

. scripts/ccache-env.sh

# After a checkout moved (rebase, pull), let moc look at every header again: headers
# that arrive through the source globs are otherwise not always re-scanned.
head="$(git rev-parse HEAD 2>/dev/null || true)"
if [ -f build/.last-head ] && [ "$(cat build/.last-head)" != "$head" ]; then
  find build -path '*_autogen/timestamp' -delete
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build ${CMAKE_BUILD_PARALLEL_LEVEL:+--parallel $CMAKE_BUILD_PARALLEL_LEVEL}
mkdir -p build && echo "$head" > build/.last-head
