#!/usr/bin/env bash
# A first visit to the site in build/web/ over a 9 Mbit/s link with 60 ms of latency (tests/web/first_visit.mjs:
# a throttling server on the loopback address and Debian's headless Chromium): the time from opening the page
# to the start screen, the bytes sent and how often each file was asked for. Other links:
#   scripts/first-visit.sh --rate 1.6 --latency 150
# puppeteer-core comes from the npm registry into build/web-test/, as for tests/web/run.sh (it downloads no
# browser).
set -euo pipefail
cd "$(dirname "$0")/.."
work=build/web-test
mkdir -p "$work"
cp tests/web/package.json tests/web/first_visit.mjs "$work/"
if [ ! -d "$work/node_modules/puppeteer-core" ] || [ tests/web/package.json -nt "$work/node_modules/.installed" ]; then
  (cd "$work" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --no-package-lock --loglevel=error)
  touch "$work/node_modules/.installed"
fi
node "$work/first_visit.mjs" --site build/web --chromium "${CHROMIUM:-/usr/bin/chromium}" "$@"
