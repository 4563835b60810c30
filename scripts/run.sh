#!/usr/bin/env bash
# Sets up, builds, starts the platform simulator and runs the client against it. The
# client's "config.ini" is pointed at the simulator (other keys stay); the simulator
# stops when the client exits. Under xvfb-run when there is no display.
#
#   scripts/run.sh [--keypads]
#
# The client runs in the program folder, as an installed client does, so that it finds
# the files it keeps there ("./testMusic.mp3"). --keypads puts a fake answer-keypad
# station beside it, whose keypads answer every question for the seeded students.
set -euo pipefail
with_keypads=0
[ "${1:-}" = "--keypads" ] && with_keypads=1
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/setup.sh
scripts/build.sh

data_folder="$HOME/AppData/Local/KuvoRuVuvuza"
mkdir -p "$data_folder"
run_folder="$(mktemp -d)"
port_file="$run_folder/port"
sim_log="$root/build/platform-sim.log"

build/bin/platform-sim --port-file "$port_file" --client-config "$data_folder/config.ini" \
  > "$sim_log" 2>&1 &
sim_pid=$!
stop_simulator() {
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  rm -rf "$run_folder"
}
trap stop_simulator EXIT

# The simulator writes the port file once it listens and has updated config.ini.
for _ in $(seq 100); do
  [ -s "$port_file" ] && break
  if ! kill -0 "$sim_pid" 2>/dev/null; then
    cat "$sim_log" >&2
    echo "run: the platform simulator did not start" >&2
    exit 1
  fi
  sleep 0.1
done
[ -s "$port_file" ] || { echo "run: the platform simulator did not report its port" >&2; exit 1; }
echo "run: platform simulator on 127.0.0.1:$(cat "$port_file") (log: $sim_log)"
echo "run: log in as 13800000001 / teacher123; SMS codes the simulator sends are in its log"

# The media toolkit's test-pattern camera is offered beside any real camera.
export VZ8_TEST_CAMERA=1
client=(./KuvoRuVuvuza)
if [ -z "${DISPLAY:-}" ]; then
  client=(xvfb-run -a "${client[@]}")
fi
if [ "$with_keypads" = 1 ]; then
  export LD_LIBRARY_PATH="$root/build/bin/acesdk_fake${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
  export ACESDK_FAKE_STATION=1 ACESDK_FAKE_KEYPADS=1002,1004,1005,1006
  echo "run: fake keypad station on; keypads 1002, 1004, 1005 and 1006 answer"
fi
status=0
(cd build/bin && "${client[@]}") || status=$?
exit "$status"
