#!/usr/bin/env bash
# Installs every Debian package Tiltline needs to build, run and test. Safe to run again: it only
# calls apt-get when something is missing, and says nothing when all is there.
set -euo pipefail

packages=(
  cmake g++ make ninja-build pkg-config
  libbullet-dev libsdl2-dev libepoxy-dev libegl-dev libgl1-mesa-dri
  libopenal-dev libopenal1 libsqlite3-dev sqlite3
  nlohmann-json3-dev libglm-dev libstb-dev libcli11-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  dpkg-dev file lintian
  clang-14 libclang-rt-14-dev llvm-14
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]}; run this script as root (or with sudo) to install them" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
