#!/usr/bin/env bash
# Sets up, builds, starts the platform simulator and runs the client against it. The
# client's "config.ini" is pointed at the simulator (other keys stay); the simulator
# stops when the client exits. Under xvfb-run when there is no display.
set -euo pipefail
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
client=(build/bin/KuvoRuVuvuza)
if [ -z "${DISPLAY:-}" ]; then
  client=(xvfb-run -a "${client[@]}")
fi
status=0
"${client[@]}" || status=$?
exit "$status"
