#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ git
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libharfbuzz-dev libfribidi-dev nlohmann-json3-dev libglm-dev libimgui-dev
  libglew-dev libstb-dev fonts-dejavu-core fonts-thai-tlwg
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev
  xdg-utils
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# On a freshly booted machine the daily package update may hold the lock: wait for it instead of failing.
apt_options=(-o DPkg::Lock::Timeout=600)

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  apt-get "${apt_options[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  echo "Installing missing packages: ${missing[*]}"
  sudo apt-get "${apt_options[@]}" update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}"
else
  # Not the whole script with sudo: the build would then leave root-owned files in the checkout.
  echo "These Debian packages are missing and installing them needs root:" >&2
  echo "" >&2
  echo "  sudo apt-get update && sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  echo "" >&2
  echo "Run that, then run this command again as yourself (without sudo)." >&2
  exit 1
fi
