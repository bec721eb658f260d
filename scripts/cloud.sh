#!/usr/bin/env bash
# Dog Bed with its saves service: builds what is missing (dogbed-cloud in the release preset, the browser
# build with scripts/web.sh --build-only) and starts dogbed-cloud with the browser build on
# http://127.0.0.1:8787/ (the API under /v1 on the same origin). Its database is a SQLite file in the
# user's data folder, ${XDG_DATA_HOME:-~/.local/share}/Korvel/DogBed-cloud/cloud.sqlite.
#
#   scripts/cloud.sh [--port N]
set -euo pipefail
cd "$(dirname "$0")/.."

port=8787
while [ $# -gt 0 ]; do
  case "$1" in
    --port)
      [ $# -ge 2 ] || { echo "--port needs a number" >&2; exit 2; }
      port="$2"
      shift
      ;;
    --port=*) port="${1#--port=}" ;;
    -h | --help)
      sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *) echo "unknown option: $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done
[[ "$port" =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] || { echo "bad port: $port" >&2; exit 2; }

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target dogbed-cloud -j "$(nproc)"
scripts/web.sh --build-only
# The large files also as brotli and gzip beside them, made again when the build is newer: dogbed-cloud
# sends those to browsers that take them (a phone then loads the game in a third of the bytes).
for file in build/web/*.wasm build/web/*.js build/web/*.data build/web/*.html; do
  [ -f "$file" ] || continue
  [ "$file.br" -nt "$file" ] || { brotli -f -q 9 -o "$file.br" "$file" && touch "$file.br"; }
  [ "$file.gz" -nt "$file" ] || { gzip -f -k -9 "$file" && touch "$file.gz"; }
done

data="${XDG_DATA_HOME:-$HOME/.local/share}/Korvel/DogBed-cloud"
mkdir -p "$data"
chmod 700 "$data"
echo "Serving Dog Bed with its saves service on http://127.0.0.1:$port/ (Ctrl-C stops); data in $data"
exec build/release/apps/dogbed-cloud --listen "127.0.0.1:$port" --database "$data/cloud.sqlite" --site build/web
