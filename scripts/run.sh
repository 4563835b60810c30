#!/usr/bin/env bash
# Sets up, builds, starts the platform simulator and runs the client against it. The
# client runs with a home folder of its own (build/demo-home), whose "config.ini" is
# pointed at the simulator: the user's own settings and saved logins are never touched.
# The simulator stops when the client exits. Under xvfb-run when there is no display.
#
#   scripts/run.sh [--keypads] [--student]
#
# The client runs in the program folder, as an installed client does, so that it finds
# the files it keeps there ("./testMusic.mp3"). --keypads puts a fake answer-keypad
# station beside it, whose keypads answer every question for the seeded students.
# --student starts a second client beside the first, with a home folder of its own
# (build/student-home), so that one person can be a class's teacher in one window and
# its student in the other; it ends with the first.
set -euo pipefail
with_keypads=0
with_student=0
for argument in "$@"; do
  case "$argument" in
    --keypads) with_keypads=1 ;;
    --student) with_student=1 ;;
    *) echo "usage: scripts/run.sh [--keypads] [--student]" >&2; exit 2 ;;
  esac
done
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/setup.sh
scripts/build.sh

# Both clients on one display, the simulator in the same session.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a "$0" "$@"
fi

# Each client gets a home of its own under build/: its data folder (settings, saved
# logins, log) and its runtime folder, where its single-instance lock lives. The display
# stays reachable from there.
export XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}"
make_home() {
  mkdir -p "$1/AppData/Local/KuvoRuVuvuza" "$1/run"
  chmod 700 "$1" "$1/run"
}
demo_home="$root/build/demo-home"
make_home "$demo_home"
data_folder="$demo_home/AppData/Local/KuvoRuVuvuza"
run_folder="$(mktemp -d)"
port_file="$run_folder/port"
sim_log="$root/build/platform-sim.log"

build/bin/platform-sim --port-file "$port_file" --client-config "$data_folder/config.ini" \
  > "$sim_log" 2>&1 &
sim_pid=$!
student_pid=""
# Asks a program to end and gives it ten seconds before it is made to: a client busy in a
# dialog of its own must not keep the script from ending.
end_program() {
  kill "$1" 2>/dev/null || return 0
  (sleep 10; kill -KILL "$1" 2>/dev/null) &
  local deadline=$!
  wait "$1" 2>/dev/null || true
  kill "$deadline" 2>/dev/null || true
}
stop_all() {
  [ -z "$student_pid" ] || end_program "$student_pid"
  end_program "$sim_pid"
  rm -rf "$run_folder"
}
trap stop_all EXIT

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
if [ "$with_keypads" = 1 ]; then
  export LD_LIBRARY_PATH="$root/build/bin/acesdk_fake${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
  export ACESDK_FAKE_STATION=1 ACESDK_FAKE_KEYPADS=1002,1004,1005,1006
  echo "run: fake keypad station on; keypads 1002, 1004, 1005 and 1006 answer"
fi

# The second client's settings are the first one's, which the simulator has just pointed
# at itself.
if [ "$with_student" = 1 ]; then
  student_home="$root/build/student-home"
  student_data="$student_home/AppData/Local/KuvoRuVuvuza"
  make_home "$student_home"
  cp "$data_folder/config.ini" "$student_data/config.ini"
  student_log="$root/build/student-client.log"
  (cd build/bin && HOME="$student_home" XDG_RUNTIME_DIR="$student_home/run" exec ./KuvoRuVuvuza) \
    > "$student_log" 2>&1 &
  student_pid=$!
  echo "run: second client for 13800000002 / student123 (home: $student_home, log: $student_log)"
fi

echo "run: client home: $demo_home"
status=0
(cd build/bin && HOME="$demo_home" XDG_RUNTIME_DIR="$demo_home/run" exec ./KuvoRuVuvuza) || status=$?
exit "$status"
