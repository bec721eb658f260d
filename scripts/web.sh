#!/usr/bin/env bash
# Dog Bed in the browser: installs what is missing (Debian's emscripten, binaryen, chromium, node), builds
# SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, freetype, zlib, GoogleTest and libqrencode for the web from Debian's
# source packages once into the user's cache folder, builds the game with the `web` preset and writes the site to
# build/web/. Then serves it on http://127.0.0.1:8080/ unless --build-only is given.
#
#   scripts/web.sh [--build-only] [--port N]
#   scripts/web.sh --libs-only        only the web libraries (CI and the web preset by hand)
#
# The libraries are kept in ${XDG_CACHE_HOME:-~/.cache}/dogbed/web-libs/KEY/, KEY naming the versions of
# emscripten and of every source package; a folder without its finished stamp is built again.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
libs_only=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --libs-only) libs_only=1 ;;
    --port)
      [ $# -ge 2 ] || { echo "--port needs a number" >&2; exit 2; }
      port="$2"
      shift
      ;;
    --port=*) port="${1#--port=}" ;;
    -h | --help)
      sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *) echo "unknown option: $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done
[[ "$port" =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] || { echo "bad port: $port" >&2; exit 2; }

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
apt_updated=0
apt_update() {
  if [ "$apt_updated" -eq 0 ]; then
    $SUDO apt-get update -qq
    apt_updated=1
  fi
}

# --- packages --------------------------------------------------------------------------------------------
install_packages() {
  local packages=(emscripten binaryen chromium dpkg-dev fonts-quicksand fonts-dejavu-core googletest
                  cmake ninja-build libglm-dev nlohmann-json3-dev libcli11-dev python3 brotli)
  # node and npm: any node of version 16 or later will do. Debian's npm conflicts with a node that brings
  # its own npm (as NodeSource's does), so npm is only asked for when there is none.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt_update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# apt-get source needs deb-src lines; Debian 12's default sources have none. They are added beside the
# existing ones, for the same mirrors and suites.
ensure_source_lines() {
  if grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  echo "Adding deb-src lines for apt-get source"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee /etc/apt/sources.list.d/dogbed-deb-src.sources >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/dogbed-deb-src.list >/dev/null
  fi
  apt_updated=0
  apt_update
}

# --- the web libraries -----------------------------------------------------------------------------------
# Bump when the way the libraries are built changes, so every cache is built anew.
RECIPE=4
SOURCE_PACKAGES=(zlib freetype libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf)

newest_source_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -n 1
}

# Fetches and unpacks a source package into $2; when the newest version is not on the mirror (a security
# update whose source is missing), the older versions are tried in turn.
fetch_source() {
  local package="$1" into="$2" version
  mkdir -p "$into"
  for version in $(apt-cache showsrc --only-source "$package" | awk '/^Version:/ {print $2}' | sort -Vr -u); do
    if (cd "$into" && apt-get source -qq "$package=$version" >/dev/null 2>&1); then
      find "$into" -mindepth 1 -maxdepth 1 -type d -printf '%p\n' | head -n 1
      return
    fi
    echo "  $package $version: not on the mirror, trying an older one" >&2
  done
  echo "could not fetch the source package $package" >&2
  return 1
}

web_libs_key() {
  local key="r${RECIPE}-em$(tr -d '"[:space:]' </usr/share/emscripten/emscripten-version.txt)" p
  for p in "${SOURCE_PACKAGES[@]}"; do
    key+="-$p$(newest_source_version "$p")"
  done
  key+="-gtest$(dpkg-query -W -f='${Version}' googletest)"
  # Folder names stay short and plain: the versions are hashed, and written out in the folder's VERSIONS.
  echo "$key"
}

cmake_web() {  # source build-dir [cmake options...]
  local src="$1" build="$2"
  shift 2
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 ||
    { tail -n 40 "$build.log" >&2; return 1; }
  cmake --build "$build" -j "$(nproc)" >>"$build.log" 2>&1 && cmake --install "$build" >>"$build.log" 2>&1 ||
    { tail -n 40 "$build.log" >&2; return 1; }
}

build_web_libs() {
  local work="$LIBS/work"
  rm -rf "$work" "$PREFIX"
  mkdir -p "$work" "$PREFIX"
  echo "Building the web libraries into $LIBS (once; a few minutes)"
  local -A src
  local p
  for p in "${SOURCE_PACKAGES[@]}"; do
    src[$p]="$(fetch_source "$p" "$work/$p")"
    echo "  $p: $(basename "${src[$p]}")"
  done

  # Only what the game uses, as the site is downloaded: SVG pictures (SDL2_image's own nanosvg reader; the
  # art is all SVG), WAV sounds (SDL2_mixer's own reader, SDL's own PCM and ADPCM), TrueType text through
  # freetype with its TrueType driver alone. Everything but SDL itself is built for size; SDL's blitters
  # draw every frame and stay built for speed.
  local small=(-DCMAKE_C_FLAGS_RELEASE="-Oz -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-Oz -DNDEBUG")
  # zlib's CMake file wants the Windows resources that Debian's source leaves out; its configure does not.
  (cd "${src[zlib]}" && CFLAGS="-Oz" emconfigure ./configure --static --prefix="$PREFIX" &&
    emmake make -j "$(nproc)" install) >"$work/b-zlib.log" 2>&1 || { tail -n 40 "$work/b-zlib.log" >&2; return 1; }
  # freetype's module list names the drivers the library starts with, so the others are never linked: the game's
  # font is TrueType (drawn smooth, hinted by its own instructions or the auto-hinter).
  cat >"${src[freetype]}/include/freetype/config/ftmodule.h" <<'MODULES'
/* Dog Bed's browser build: TrueType fonts only. */
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
  # And its options without what that font never has: variations, bitmaps, colour layers, SVG glyphs, glyph
  # names, packed (gzip, LZW) and Mac fonts, hinting for scripts other than Latin's.
  local option
  for option in FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_SVG \
    FT_CONFIG_OPTION_POSTSCRIPT_NAMES FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_MAC_FONTS \
    FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_INCREMENTAL TT_CONFIG_OPTION_EMBEDDED_BITMAPS \
    TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_POSTSCRIPT_NAMES TT_CONFIG_OPTION_GX_VAR_SUPPORT \
    TT_CONFIG_OPTION_BDF AF_CONFIG_OPTION_CJK AF_CONFIG_OPTION_INDIC; do
    sed -i "s|^#define $option\$|/* #define $option */|" "${src[freetype]}/include/freetype/config/ftoption.h"
  done
  cmake_web "${src[freetype]}" "$work/b-freetype" "${small[@]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  # SDL without the subsystems the game never opens (joysticks and their controller list, haptics, sensors,
  # power, locale, URLs), the drivers it never picks, and the pixel paths its 32-bit surfaces never take
  # (palette sources, run-length coding, YUV, RGB565 tables).
  cmake_web "${src[libsdl2]}" "$work/b-sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF \
    -DSDL_MISC=OFF -DSDL_OFFSCREEN=OFF -DSDL_DISKAUDIO=OFF \
    -DCMAKE_C_FLAGS="-DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_YUV=0 -DSDL_HAVE_BLIT_N_RGB565=0"
  cmake_web "${src[libsdl2-image]}" "$work/b-sdl2-image" "${small[@]}" -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=OFF -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF \
    -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  cmake_web "${src[libsdl2-mixer]}" "$work/b-sdl2-mixer" "${small[@]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_GME=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF
  cmake_web "${src[libsdl2-ttf]}" "$work/b-sdl2-ttf" "${small[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_HARFBUZZ=OFF
  # The SDL-free test program's GoogleTest, from Debian's source of it.
  cmake_web /usr/src/googletest "$work/b-googletest" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON
  rm -rf "$work"
  echo "$KEY" >"$LIBS/VERSIONS"
  touch "$LIBS/done"
}

# Libraries added after the others (the QR code of the cloud's sign-in link): each is built into the same
# prefix once, under a stamp naming its own version, so adding one keeps the libraries already built. One
# that cannot be fetched or built leaves its feature out of the browser build (the build says which).
ADDON_PACKAGES=(qrencode)

fetch_addon_source() {
  local package="$1" into="$2" dir
  if dir="$(fetch_source "$package" "$into" 2>/dev/null)"; then
    echo "$dir"
    return
  fi
  # A mirror that lacks the packaging part of the source still has the upstream tarball it is built from.
  (cd "$into" && apt-get source -qq --tar-only "$package" >/dev/null 2>&1) || return 1
  local tarball
  tarball="$(find "$into" -maxdepth 1 -name '*.orig.tar.*' | head -n 1)"
  [ -n "$tarball" ] && tar -xf "$tarball" -C "$into" || return 1
  find "$into" -mindepth 1 -maxdepth 1 -type d -printf '%p\n' | head -n 1
}

build_addon() {
  local package="$1" src work="$LIBS/work-$1"
  rm -rf "$work"
  mkdir -p "$work"
  src="$(fetch_addon_source "$package" "$work")" || { rm -rf "$work"; return 1; }
  case "$package" in
    qrencode) cmake_web "$src" "$work/build" -DCMAKE_C_FLAGS_RELEASE="-Oz -DNDEBUG" -DWITH_TOOLS=NO -DWITH_TESTS=NO -DWITHOUT_PNG=YES ;;
  esac
  local built=$?
  rm -rf "$work"
  return $built
}

ensure_addons() {
  local package stamp
  for package in "${ADDON_PACKAGES[@]}"; do
    stamp="$LIBS/done-$package-$(newest_source_version "$package")"
    [ -f "$stamp" ] && continue
    echo "  $package: building it for the web"
    if build_addon "$package"; then
      touch "$stamp"
    else
      echo "  $package: could not be fetched or built; the browser build goes without it" >&2
    fi
  done
}

# The header-only libraries are Debian's own, with their CMake package files, copied beside the built ones
# on every run (a few files; the host's /usr/include itself must stay out of a build for the web).
HEADER_ONLY=("glm glm" "nlohmann nlohmann_json" "CLI CLI11")
copy_header_only_libs() {
  mkdir -p "$PREFIX/include" "$PREFIX/share/cmake"
  local entry headers package
  for entry in "${HEADER_ONLY[@]}"; do
    read -r headers package <<<"$entry"
    # Only what is newer: another build may be reading these files right now.
    cp -ru "/usr/include/$headers" "$PREFIX/include/"
    cp -ru "/usr/share/cmake/$package" "$PREFIX/share/cmake/"
  done
}

ensure_web_libs() {
  local cache="${XDG_CACHE_HOME:-$HOME/.cache}/dogbed/web-libs"
  mkdir -p "$cache"
  # One build of the cache at a time: two checkouts building it at once removed each other's work folders
  # (an SDL configure lost its files half-way). The lock goes with the descriptor, so a build that dies
  # holds nothing; the next one waits for a running one and then finds its libraries built.
  exec 9>"$cache/.lock"
  if ! flock -n 9; then
    echo "Waiting for another build of the web libraries to finish"
    flock 9
  fi
  KEY="$(web_libs_key)"
  LIBS="$cache/$(echo "$KEY" | sha256sum | cut -c1-16)"
  PREFIX="$LIBS/prefix"
  if [ ! -f "$LIBS/done" ]; then
    build_web_libs
  fi
  ensure_addons
  copy_header_only_libs
  # The web preset finds the libraries through this link.
  ln -sfn "$LIBS" "$cache/current"
  flock -u 9
  exec 9>&-
  echo "Web libraries: $LIBS"
}

install_packages
ensure_source_lines
ensure_web_libs
[ "$libs_only" -eq 1 ] && exit 0

echo "== web build"
cmake --preset web -DDOGBED_WEB_LIBS="$PREFIX" >/dev/null
cmake --build --preset web --target dogbed_site -j "$(nproc)"
echo "The site is in build/web/ ($(du -sh build/web | cut -f1))"

[ "$build_only" -eq 1 ] && exit 0
echo "Serving Dog Bed on http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
