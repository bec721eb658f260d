#!/usr/bin/env bash
# Installs what is missing, builds Dog Bed and runs every test: once in a debug build, and once more with
# AddressSanitizer and UBSan, which catch the memory faults a plain run can pass over.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="$(nproc)"
for preset in debug asan; do
    echo "== $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
