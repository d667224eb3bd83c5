#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (when run as root and
# something is missing), then configures and builds one build folder: everything, or
# only the target named by --target.
#   scripts/setup.sh [--target TARGET] BUILD_DIR [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config libsdl2-dev libx11-dev libpng-dev libcups2-dev libgtest-dev zlib1g-dev
          console-data xvfb xdotool x11-apps imagemagick cups cups-ipp-utils printer-driver-cups-pdf)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Missing packages (run as root to install them): ${missing[*]}" >&2
    exit 1
  fi
fi

target=()
if [ "${1:-}" = --target ]; then
  target=(--target "$2")
  shift 2
fi
build_dir=$1
shift
cmake -S . -B "$build_dir" "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" "${target[@]}"
