#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ git
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libharfbuzz-dev libfribidi-dev nlohmann-json3-dev libglm-dev libimgui-dev
  libglew-dev libstb-dev fonts-dejavu-core fonts-thai-tlwg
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

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "These Debian packages are missing and installing them needs root:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  echo "Run this command again as root (or with sudo), or install them first." >&2
  exit 1
fi
