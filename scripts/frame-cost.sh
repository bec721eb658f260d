#!/usr/bin/env bash
# The steady cost of a frame as a headless script's `frames N` measures it, on one core: the game program
# run on a script that opens a scene and then draws N more frames, less the same script without them, the
# quickest of three runs each.
#   scripts/frame-cost.sh held 1080x1920      # the first hard level, a dog held still over the bed
#   scripts/frame-cost.sh start 1080x1920     # the start screen
#   scripts/frame-cost.sh drag 1080x1920      # the same dog dragged to and fro over the bed, a move a frame
# PROGRAM (default build/release/apps/dogbed), CORE (default 2) and FRAMES (default 600) may be set.
set -euo pipefail
cd "$(dirname "$0")/.."
scene="${1:?usage: frame-cost.sh held|start|drag WxH}"
size="${2:?usage: frame-cost.sh held|start|drag WxH}"
program="${PROGRAM:-build/release/apps/dogbed}"
frames="${FRAMES:-600}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

held=$'frames 60\nclick ButtonStart\nframes 60\nclick ButtonModeSelect4\nframes 60\nclick LevelButton0\nframes 90\ndown 0 1 -4\nframes 5\nmove 0 0.5 -1\nframes 30'
case "$scene" in
    held | drag) opening="$held" ;;
    start) opening=$'frames 90' ;;
    *) echo "unknown scene '$scene' (held, start or drag)" >&2; exit 2 ;;
esac
printf '%s\n' "$opening" >"$work/without.txt"
if [[ "$scene" == drag ]]; then
    # A move and a frame, the dog swinging across the bed and back every two seconds.
    { printf '%s\n' "$opening"
      awk -v n="$frames" 'BEGIN { for (i = 1; i <= n; i++) {
          t = i / 120.0; printf "move 0 %.3f %.3f\nframes 1\n", 0.5 + 2.5 * sin(t * 3.14159), -1 + 1.5 * cos(t * 2.1) } }'
    } >"$work/with.txt"
else
    printf '%s\nframes %d\n' "$opening" "$frames" >"$work/with.txt"
fi

quickest() {
    local best=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s%N)
        taskset -c "${CORE:-2}" "$program" --headless --size "$size" --data-dir "$work/data-$RANDOM" \
            --script "$1" >/dev/null 2>&1
        end=$(date +%s%N)
        local took=$(((end - start) / 1000))
        if [[ -z "$best" || "$took" -lt "$best" ]]; then best="$took"; fi
    done
    echo "$best"
}
without=$(quickest "$work/without.txt")
with=$(quickest "$work/with.txt")
awk -v a="$with" -v b="$without" -v n="$frames" -v s="$scene" -v z="$size" \
    'BEGIN { printf "%s %s: %.2f ms a frame\n", s, z, (a - b) / n / 1000 }'
