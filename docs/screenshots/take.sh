#!/usr/bin/env bash
# Takes the screenshots in this folder with the game's own script mode: a new player's tour from the start
# screen through level 1 (every dog dragged to its place), the win, level 2 with its free hint, and back to
# the menus; the hint points panel of a player with no points left; the last page of the easy set with its
# stars and the set-complete panel after level 300; a hard level in a landscape window and a dog turning;
# the daily puzzle of 24 December 2026 (every run takes that day for today), won, and the daily screen; the
# first hard level on a tablet, before, during and after play; the first Twist level and a dog turned by a tap.
#
#   docs/screenshots/take.sh [path/to/dogbed]      (default: build/debug/apps/dogbed)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-$here/../../build/debug/apps/dogbed}"
size=1080x1920
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() {  # run SCRIPT DATA-DIR
    "$game" --headless --size "$size" --seed 1 --date 2026-12-24 --data-dir "$2" --script "$1" > "$work/log.txt" 2>&1 ||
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

# Drags that carry every dog of the level in a state dump to its place: each dog picked up, carried so that
# it lands on its solution point (it rides 1.75 units above the finger's lowest cell), held still a moment,
# let go; a comment line after each.
drags() {  # drags STATE.json
    python3 - "$1" <<'EOF'
import json, sys
for p in json.load(open(sys.argv[1]))["pieces"]:
    x, y, _ = p["position"]
    sx, sy, _ = p["solution"]
    bottom = min([0.0] + [c[1] for c in p["blockPositions"]])
    fx, fy = sx, sy - (1.75 - bottom)
    # Pressed on the cell nearest its reference point (a dog's reference point may lie between its cells),
    # at the tray's usual 0.85 scale; where the finger holds it does not change where it rides.
    cx, cy, _ = min(p["blockPositions"], key=lambda c: c[0] * c[0] + c[1] * c[1])
    x, y = x + 0.85 * cx, y + 0.85 * cy
    print(f"down 0 {x} {y}\nwait 0.05")
    for step in range(1, 11):
        t = step / 10
        print(f"move 0 {x + (fx - x) * t} {y + (fy - y) * t}\nwait 0.02")
    print("wait 0.7\nup 0\nwait 0.3")
    print(f"# piece {p['index']} done")
EOF
}

drags "$work/level1.json" > "$work/drags.txt"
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

# A player's data folder: progress(FOLDER, HINTS, EASY, MEDIUM, HARD, EXTRA-PREFS-JSON), the tutorials done.
progress() {
    mkdir -p "$1"
    python3 - "$@" <<'EOF'
import json, struct, sys
folder, hints, easy, medium, hard = sys.argv[1], *map(int, sys.argv[2:6])
header = bytes([0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0])
array = bytes([0x0F, 1, 0, 0, 0, 5, 0, 0, 0, 8]) + struct.pack("<5i", 0, hints, easy, medium, hard)
open(f"{folder}/qmsaveP.dat", "wb").write(header + array + bytes([0x0B]))
prefs = {"Sound": 1, "Tutorial": "TutorialComplete", "TutorialB": "TutorialComplete", **json.loads(sys.argv[6])}
json.dump({"version": 1, "values": prefs}, open(f"{folder}/prefs.json", "w"))
EOF
}

# The last easy level: the page of three-digit levels with their stars, then the set-complete panel. The
# levels before it earned a mix of hearts.
hearts="$(python3 -c "print(('3213' * 75)[:299])")"
to_last="wait 1
click ButtonStart
wait 1
click ButtonModeSelect2
wait 1"
progress "$work/last-probe-data" 10 299 0 0 "{\"LastLevel0\": 299, \"Hearts0\": \"$hearts\"}"
printf '%s\nscreenshot %s\nclick LevelButton11\nwait 1.5\nstate %s\n' "$to_last" \
    "$here/14-level-select-last-page.png" "$work/last.json" > "$work/last-probe.txt"
run "$work/last-probe.txt" "$work/last-probe-data"
progress "$work/last-data" 10 299 0 0 "{\"LastLevel0\": 299, \"Hearts0\": \"$hearts\"}"
printf '%s\nclick LevelButton11\nwait 1.5\n%s\nwait 3.5\nscreenshot %s\n' "$to_last" "$(drags "$work/last.json")" \
    "$here/15-set-complete.png" > "$work/last.txt"
run "$work/last.txt" "$work/last-data"

# A hard level in a landscape window: the tray spreads beside the bed. Then the first dog tapped and
# turned with R, caught half way: it draws over its glow, its shadow turning with it.
size=1920x1080
to_hard="wait 1
click ButtonStart
wait 1
click ButtonModeSelect4
wait 1
click LevelButton0
wait 1.5"
progress "$work/wide-probe-data" 10 300 300 0 "{}"
printf '%s\nstate %s\n' "$to_hard" "$work/wide.json" > "$work/wide-probe.txt"
run "$work/wide-probe.txt" "$work/wide-probe-data"
first="$(python3 -c "import json,sys; p=json.load(open(sys.argv[1]))['pieces'][0]['position']; print(p[0], p[1])" \
    "$work/wide.json")"
progress "$work/wide-data" 10 300 300 0 "{}"
printf '%s\nscreenshot %s\ndown 0 %s\nwait 0.05\nup 0\nwait 0.1\nkey R\nwait 0.15\nscreenshot %s\n' "$to_hard" \
    "$here/16-landscape.png" "$first" "$here/17-turning.png" > "$work/wide.txt"
run "$work/wide.txt" "$work/wide-data"
# The daily puzzle: the day's level from the mode selection's Daily button, every dog carried home, its
# win panel with the streak, and the daily screen with today ticked.
size=1080x1920
to_daily="wait 1
click ButtonStart
wait 1
click ButtonDaily
wait 1.5"
printf '%s\nstate %s\n' "$to_daily" "$work/daily.json" > "$work/daily-probe.txt"
run "$work/daily-probe.txt" "$work/daily-probe-data"
printf '%s\nscreenshot %s\n%s\nwait 3.5\nscreenshot %s\nclick ButtonDailyScreen\nwait 1\nscreenshot %s\n' \
    "$to_daily" "$here/18-daily.png" "$(drags "$work/daily.json")" "$here/19-daily-win.png" \
    "$here/20-daily-screen.png" > "$work/daily.txt"
run "$work/daily.txt" "$work/daily-data"

# A tablet (1536 x 2048): the first hard level before play, with all but its last dog home, the hearts
# rising from the last one's drop, and the win.
size=1536x2048
progress "$work/tablet-probe-data" 10 300 300 0 "{}"
printf '%s\nstate %s\n' "$to_hard" "$work/tablet.json" > "$work/tablet-probe.txt"
run "$work/tablet-probe.txt" "$work/tablet-probe-data"
drags "$work/tablet.json" > "$work/tablet-drags.txt"
last_drag=$(grep -n '^down' "$work/tablet-drags.txt" | tail -n 1 | cut -d: -f1)
progress "$work/tablet-data" 10 300 300 0 "{}"
printf '%s\nscreenshot %s\n%s\nscreenshot %s\n%s\nwait 0.2\nscreenshot %s\nwait 3\nscreenshot %s\n' "$to_hard" \
    "$here/21-tablet-hard.png" "$(head -n $((last_drag - 1)) "$work/tablet-drags.txt")" "$here/22-tablet-playing.png" \
    "$(tail -n +"$last_drag" "$work/tablet-drags.txt")" "$here/23-tablet-hearts.png" "$here/24-tablet-win.png" \
    > "$work/tablet.txt"
run "$work/tablet.txt" "$work/tablet-data"
# The first Twist level: its dogs rest turned away from their places ("Tap a dog to turn it" shows once),
# then the first dog tapped and caught turning where it lies.
size=1080x1920
to_twist="wait 1
click ButtonStart
wait 1
click ButtonModeSelect5
wait 1
click LevelButton0
wait 1.5"
progress "$work/twist-probe-data" 10 0 0 0 "{}"
printf '%s\nstate %s\n' "$to_twist" "$work/twist.json" > "$work/twist-probe.txt"
run "$work/twist-probe.txt" "$work/twist-probe-data"
first="$(python3 -c "
import json, sys
p = json.load(open(sys.argv[1]))['pieces'][0]
x, y, _ = p['position']
cx, cy, _ = min(p['blockPositions'], key=lambda c: c[0] * c[0] + c[1] * c[1])
print(x + 0.85 * cx, y + 0.85 * cy)" "$work/twist.json")"
progress "$work/twist-data" 10 0 0 0 "{}"
printf '%s\nscreenshot %s\ntap %s\nwait 0.15\nscreenshot %s\n' "$to_twist" "$here/25-twist.png" "$first" \
    "$here/26-twist-tap.png" > "$work/twist.txt"
run "$work/twist.txt" "$work/twist-data"
echo "screenshots written to $here"
