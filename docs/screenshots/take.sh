#!/usr/bin/env bash
# Takes the screenshots in this folder with the game's own script mode: a new player's tour from the start
# screen through level 1 (every dog dragged to its place), the win, level 2 with its free hint, and back to
# the menus; then the hint points panel of a player with no points left.
#
#   docs/screenshots/take.sh [path/to/dogbed]      (default: build/debug/apps/dogbed)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-$here/../../build/debug/apps/dogbed}"
size=1080x1920
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() {  # run SCRIPT DATA-DIR
    "$game" --headless --size "$size" --seed 1 --data-dir "$2" --script "$1" > "$work/log.txt" 2>&1 ||
        { cat "$work/log.txt"; exit 1; }
}

# Up to level 1, to learn where its dogs lie and where each belongs.
cat > "$work/probe.txt" <<EOF
wait 1
click ButtonStart
wait 1
click ButtonModeSelect2
wait 1
click LevelButton0
wait 1.5
state $work/level1.json
EOF
run "$work/probe.txt" "$work/probe-data"

# Each dog: picked up by its reference cell, carried so that it lands on its solution point (it rides
# 1.75 units above the finger's lowest cell), held still a moment, let go.
python3 - "$work/level1.json" > "$work/drags.txt" <<'EOF'
import json, sys
pieces = json.load(open(sys.argv[1]))["pieces"]
for p in pieces:
    x, y, _ = p["position"]
    sx, sy, _ = p["solution"]
    bottom = min([0.0] + [c[1] for c in p["blockPositions"]])
    fx, fy = sx, sy - (1.75 - bottom)
    print(f"down 0 {x} {y}\nwait 0.05")
    for step in range(1, 11):
        t = step / 10
        print(f"move 0 {x + (fx - x) * t} {y + (fy - y) * t}\nwait 0.02")
    print("wait 0.7\nup 0\nwait 0.3")
    print(f"# piece {p['index']} done")
EOF
pieces=$(grep -c '^# piece' "$work/drags.txt")
head -n "$(grep -n "^# piece $((pieces - 2)) done" "$work/drags.txt" | cut -d: -f1)" "$work/drags.txt" > "$work/first.txt"
tail -n +"$(($(wc -l < "$work/first.txt") + 1))" "$work/drags.txt" > "$work/last.txt"

cat > "$work/tour.txt" <<EOF
wait 1
screenshot $here/01-start.png
click ButtonStart
wait 1
screenshot $here/02-mode-select.png
click ButtonModeSelect2
wait 1
screenshot $here/03-level-select.png
click LevelButton0
wait 1.5
screenshot $here/04-game.png
click ButtonOpenOptions
wait 0.5
screenshot $here/05-options.png
click ButtonCloseOptions
wait 0.3
$(cat "$work/first.txt")
screenshot $here/06-playing.png
$(cat "$work/last.txt")
wait 0.2
screenshot $here/07-hearts.png
wait 3
screenshot $here/08-win.png
click ButtonNextLevel
wait 1.5
screenshot $here/09-hint-tutorial.png
click UseHintTuTorial
wait 1
screenshot $here/10-hint.png
click ButtonOpenOptions
wait 0.3
click ButtonLevelSelect
wait 1
screenshot $here/11-level-select-after-a-win.png
click ButtonBack
wait 1
screenshot $here/12-mode-select-after-a-win.png
EOF
run "$work/tour.txt" "$work/tour-data"

# A player with no hint points left asks for a hint.
mkdir -p "$work/broke-data"
python3 - "$work/broke-data" <<'EOF'
import json, struct, sys
folder = sys.argv[1]
# The progress file: the integer array (0 unused, 0 hint points, 5 easy levels won, 0, 0) as an object stream.
header = bytes([0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0])
array = bytes([0x0F, 1, 0, 0, 0, 5, 0, 0, 0, 8]) + struct.pack("<5i", 0, 0, 5, 0, 0)
open(f"{folder}/qmsaveP.dat", "wb").write(header + array + bytes([0x0B]))
prefs = {"Sound": 1, "Tutorial": "TutorialComplete", "TutorialB": "TutorialComplete", "LastLevel0": 5}
json.dump({"version": 1, "values": prefs}, open(f"{folder}/prefs.json", "w"))
EOF
cat > "$work/broke.txt" <<EOF
wait 1
click ButtonStart
wait 1
click ButtonModeSelect2
wait 1
click LevelButton5
wait 1.5
click UseHint
wait 0.3
screenshot $here/13-hint-points.png
EOF
run "$work/broke.txt" "$work/broke-data"
echo "screenshots written to $here"
