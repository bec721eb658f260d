#!/usr/bin/env bash
# Installs what the arm64 cross build needs (the phone's processor, tests under qemu): Debian's aarch64
# cross compiler, user-mode qemu, and the arm64 libraries the tests link, through dpkg's multiarch.
# The SDL backend is not built for arm64 (libsdl2-mixer-dev:arm64 cannot sit beside the amd64 one), so no
# arm64 SDL packages are needed. Does nothing when all are there.
set -euo pipefail

HOST_PACKAGES=(g++-aarch64-linux-gnu qemu-user-static)
ARM64_PACKAGES=(libgtest-dev:arm64 libgmock-dev:arm64 zlib1g-dev:arm64)

missing=()
for p in "${HOST_PACKAGES[@]}" "${ARM64_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
