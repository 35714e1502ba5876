#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the windowed game need.
# Does nothing when they are all present already. Extra package names given as arguments are
# installed too (scripts/fuzz.sh asks for clang and its fuzzer runtime).
set -euo pipefail

PKGS=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libbullet-dev librecast-dev nlohmann-json3-dev libstb-dev
  fonts-dejavu-core libglm-dev libepoxy-dev libx11-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri mesa-utils
  "$@"
)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
