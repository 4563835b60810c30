#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and a run need. Idempotent:
# it asks apt only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev
  libsdl2-dev libavcodec-dev libavformat-dev libavutil-dev libswresample-dev libswscale-dev
  libqrencode-dev libssl-dev libpoppler-qt5-dev
  ffmpeg xvfb xauth x11-utils xdotool fonts-wqy-microhei qttranslations5-l10n
  libxcb1-dev libxcb-shm0-dev
  clang libclang-rt-14-dev valgrind
  iputils-ping
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
