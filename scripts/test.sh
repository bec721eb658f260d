#!/usr/bin/env bash
# Installs what is missing, builds Dog Bed and runs every test: once in a debug build, and once more with
# AddressSanitizer and UBSan, which catch the memory faults a plain run can pass over, and once for the
# phone's processor: an arm64 cross build whose tests run under qemu (no SDL there); then the browser build
# (emscripten) with its tests under node and the site played in headless Chromium. Then builds the fuzz
# preset (clang) and runs every fuzz target it makes for a few seconds, so none of them can break unseen.
# The saves service's tests get a PostgreSQL of their own (scripts/pg-cluster.sh) for the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="$(nproc)"

# The saves service's tests run on SQLite and on a real PostgreSQL: a throw-away cluster on a loopback
# port, stopped and removed when this script ends, however it ends.
pg_dir="/tmp/dogbed-test-pg-$$"
trap 'scripts/pg-cluster.sh stop "$pg_dir"' EXIT
DOGBED_TEST_POSTGRES_URL="$(scripts/pg-cluster.sh start "$pg_dir")"
export DOGBED_TEST_POSTGRES_URL
for preset in debug asan arm64; do
    echo "== $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done

# The browser build: scripts/web.sh builds the web libraries once into the user's cache folder and the site
# into build/web/; then the SDL-free tests under node, and the site played in Debian's Chromium.
echo "== web build"
scripts/web.sh --build-only
cmake --build --preset web -j "$jobs"
ctest --preset web -j "$jobs"
echo "== browser test"
tests/web/run.sh

echo "== fuzz build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
# Every program in the fuzz folder of the build is a target; its kept inputs, if any, are fuzz/corpus/<name>/.
# New inputs go to a folder in the build tree, never into the repository's corpus.
fuzz_seconds="${DOGBED_FUZZ_SECONDS:-4}"
mapfile -t targets < <(find build/fuzz/fuzz -maxdepth 1 -type f -executable | sort)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets were built" >&2; exit 1; }
for target in "${targets[@]}"; do
    name="$(basename "$target")"
    scratch="build/fuzz/corpus/$name"
    mkdir -p "$scratch"
    inputs=("$scratch")
    [ -d "fuzz/corpus/$name" ] && inputs+=("fuzz/corpus/$name")
    echo "== fuzz smoke: $name (${fuzz_seconds} s)"
    if ! "$target" "${inputs[@]}" -max_total_time="$fuzz_seconds" -max_len=131072 >"build/fuzz/$name.log" 2>&1; then
        tail -n 60 "build/fuzz/$name.log" >&2
        echo "fuzz target $name failed (log: build/fuzz/$name.log)" >&2
        exit 1
    fi
    tail -n 1 "build/fuzz/$name.log"
done
