#!/usr/bin/env bash
# Runs the browser test (browser_test.mjs) against the site in build/web/: puppeteer-core from the npm
# registry into build/web-test/ (it downloads no browser), Debian's Chromium. Screenshots go to
# build/web-test/shots/.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=build/web-test
mkdir -p "$work"
cp tests/web/package.json tests/web/browser_test.mjs "$work/"
if [ ! -d "$work/node_modules/puppeteer-core" ] || [ tests/web/package.json -nt "$work/node_modules/.installed" ]; then
  # puppeteer-core has no install step of its own; the variable keeps any other from fetching a browser.
  (cd "$work" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --no-package-lock --loglevel=error)
  touch "$work/node_modules/.installed"
fi
rm -rf "$work/shots"
node "$work/browser_test.mjs" --site build/web --out "$work/shots" --chromium "${CHROMIUM:-/usr/bin/chromium}"
