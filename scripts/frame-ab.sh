#!/usr/bin/env bash
# The game's work per frame in the browser for two builds of the site, alternated on the same machine
# (tests/web/frame_ab.mjs): to tell whether a change to the build (flags, libraries, data) makes a frame dearer.
#   scripts/frame-ab.sh OLD-SITE NEW-SITE [--rounds 10] [--phone 1]
# Keep a copy of build/web/ before the change to have the OLD-SITE. puppeteer-core comes from the npm registry
# into build/web-test/, as for tests/web/run.sh (it downloads no browser).
set -euo pipefail
[ $# -ge 2 ] || { sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
a="$(realpath "$1")"
b="$(realpath "$2")"
shift 2
cd "$(dirname "$0")/.."
work=build/web-test
mkdir -p "$work"
cp tests/web/package.json tests/web/browser_common.mjs tests/web/frame_ab.mjs "$work/"
if [ ! -d "$work/node_modules/puppeteer-core" ] || [ tests/web/package.json -nt "$work/node_modules/.installed" ]; then
  (cd "$work" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --no-package-lock --loglevel=error)
  touch "$work/node_modules/.installed"
fi
node "$work/frame_ab.mjs" --a "$a" --b "$b" --chromium "${CHROMIUM:-/usr/bin/chromium}" "$@"
