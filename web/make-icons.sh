#!/usr/bin/env bash
# Renders the site's icons (web/site/icon-*.png) from the game's logo with headless Chromium: the logo's
# mark on the game's cream, the maskable one with it inside the middle 80 % that a phone's mask keeps.
# Needs chromium and zopflipng (Debian's zopfli).
set -euo pipefail
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
no_sandbox=()
[ "$(id -u)" -eq 0 ] && no_sandbox=(--no-sandbox)
# The icons carry the logo's mark alone (the dog on its bed, the logo's box from x 240 to 760 and y 0 to 262),
# as large as the icon allows, so it still reads at 48 pixels; the words stay on the start screen.
for icon in "192 176 icon-192" "512 470 icon-512" "512 380 icon-512-maskable"; do
  read -r size mark name <<<"$icon"
  scale=$(awk "BEGIN { print $mark / 520 }")
  markHeight=$(awk "BEGIN { print 262 * $scale }")
  logoWidth=$(awk "BEGIN { print 1000 * $scale }")
  left=$(awk "BEGIN { print -240 * $scale }")
  cat >"$work/$name.html" <<HTML
<html><body style="margin:0;width:${size}px;height:${size}px;background:#f5dbb8;display:flex;
align-items:center;justify-content:center;overflow:hidden"><div style="width:${mark}px;height:${markHeight}px;
overflow:hidden;position:relative"><img src="file://$PWD/assets/art/ui/logo.svg"
style="position:absolute;left:${left}px;top:0;width:${logoWidth}px"></div></body></html>
HTML
  chromium --headless "${no_sandbox[@]}" --disable-gpu --hide-scrollbars --window-size="$size,$size" \
    --screenshot="$work/$name.png" "file://$work/$name.html" 2>/dev/null
  # Chromium's PNGs packed again without a pixel changed: a quarter fewer bytes to download.
  zopflipng -y -m "$work/$name.png" "$PWD/web/site/$name.png" >/dev/null
done
