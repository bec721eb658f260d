#!/usr/bin/env bash
# Installs the Debian packages Dog Bed needs to build, test and run, then those of the arm64 cross build.
# Does nothing when all are there.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  # libraries
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libglm-dev nlohmann-json3-dev zlib1g-dev libcli11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # the fonts the game ships with: Quicksand (rounded), DejaVu as the fallback
  fonts-quicksand fonts-dejavu-core
  # the reference writer of the save format, for the interop tests
  mono-mcs mono-runtime libmono-system-runtime-serialization4.0-cil
  # looking at the game without a display
  xvfb xdotool imagemagick
  # the saves service (dogbed-cloud): HTTP, SQLite, PostgreSQL (a throw-away cluster in the tests), libsodium
  libcpp-httplib-dev libsqlite3-dev sqlite3 libpqxx-dev libpq-dev libsodium-dev postgresql
  # the browser build and its test (scripts/web.sh; node and npm it installs itself when missing)
  emscripten binaryen chromium dpkg-dev brotli
  # the site's icons packed small (web/make-icons.sh)
  zopfli
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

"$(dirname "$0")/install-arm64-deps.sh"
