#!/usr/bin/env bash
# Runs the browser test (browser_test.mjs) against the site in build/web/: puppeteer-core from the npm
# registry into build/web-test/ (it downloads no browser), Debian's Chromium. Then, where a dogbed-cloud is
# built (DOGBED_CLOUD_PROGRAM, or the debug build's), the site served by it (cloud_test.mjs). Screenshots go
# to build/web-test/shots/.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=build/web-test
mkdir -p "$work"
cp tests/web/package.json tests/web/browser_common.mjs tests/web/browser_test.mjs tests/web/cloud_test.mjs "$work/"
if [ ! -d "$work/node_modules/puppeteer-core" ] || [ tests/web/package.json -nt "$work/node_modules/.installed" ]; then
  # puppeteer-core has no install step of its own; the variable keeps any other from fetching a browser.
  (cd "$work" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --no-package-lock --loglevel=error)
  touch "$work/node_modules/.installed"
fi
rm -rf "$work/shots"
node "$work/browser_test.mjs" --site build/web --out "$work/shots" --chromium "${CHROMIUM:-/usr/bin/chromium}"
cloud="${DOGBED_CLOUD_PROGRAM:-build/debug/apps/dogbed-cloud}"
if [ -x "$cloud" ]; then
  node "$work/cloud_test.mjs" --cloud "$cloud" --site build/web --out "$work/shots" --chromium "${CHROMIUM:-/usr/bin/chromium}"
else
  echo "cloud browser test skipped: no dogbed-cloud at $cloud (build the debug preset)"
fi
