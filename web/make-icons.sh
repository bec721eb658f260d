#!/usr/bin/env bash
# Renders the site's icons (web/site/icon-*.png) from the game's logo with headless Chromium: the logo on
# the game's cream, the maskable one with the logo inside the middle 80 % that a phone's mask keeps.
set -euo pipefail
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
no_sandbox=()
[ "$(id -u)" -eq 0 ] && no_sandbox=(--no-sandbox)
for icon in "192 150 icon-192" "512 400 icon-512" "512 330 icon-512-maskable"; do
  read -r size logo name <<<"$icon"
  cat >"$work/$name.html" <<HTML
<html><body style="margin:0;width:${size}px;height:${size}px;background:#f5dbb8;display:flex;
align-items:center;justify-content:center;overflow:hidden"><img src="file://$PWD/assets/art/ui/logo.svg"
style="width:${logo}px"></body></html>
HTML
  chromium --headless "${no_sandbox[@]}" --disable-gpu --hide-scrollbars --window-size="$size,$size" \
    --screenshot="$PWD/web/site/$name.png" "file://$work/$name.html" 2>/dev/null
done
