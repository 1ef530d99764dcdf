#!/usr/bin/env bash
# The program opens its window on an X server (run under xvfb-run with a white root): the
# window is mapped with its title, 800 x 600, centred in the 1280 x 1024 screen, black where
# nothing is drawn but for the canvas's software cursor, a 2 x 2 red square where the pointer was
# moved to (100 50 in the window); closing it the way a window manager does ends the program with status 0.
# Usage: windowProgram.sh <quorrel> <work folder>
set -euo pipefail
PROGRAM="$1"
WORK="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$WORK"
mkdir -p "$WORK/bin" "$WORK/runtime"
chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_DATA_HOME="$WORK"
cp "$PROGRAM" "$WORK/bin/quorrel"
cp "$HERE/openWindow.cs" "$WORK/bin/main.cs"
cd "$WORK/bin"

./quorrel main.cs > "$WORK/output.txt" 2>&1 &
pid=$!
fail() {
  echo "FAIL: $*"
  kill "$pid" 2>/dev/null || true
  cat "$WORK/output.txt"
  exit 1
}

window=$(timeout 20 xdotool search --sync --name "^Quorrel Window Test$" | head -1) || fail "no window appeared"
for _ in $(seq 50); do
  xwininfo -id "$window" | grep -q "IsViewable" && break
  sleep 0.1
done
geometry=$(xwininfo -id "$window")
echo "$geometry" | grep -q "Map State: IsViewable" || fail "the window is not shown"
echo "$geometry" | grep -q "Width: 800" || fail "width: $geometry"
echo "$geometry" | grep -q "Height: 600" || fail "height: $geometry"
echo "$geometry" | grep -q "Absolute upper-left X:  240" || fail "not centred across: $geometry"
echo "$geometry" | grep -q "Absolute upper-left Y:  212" || fail "not centred down: $geometry"

# The canvas's cursor follows the pointer's moves.
xdotool mousemove --window "$window" 100 50

# A picture of the screen, kept beside the run as screen.png for people to look at.
sleep 0.3
xwd -root -silent > "$WORK/screen.xwd"
python3 "$HERE/xwdToPng.py" "$WORK/screen.xwd" "$WORK/screen.png"
python3 -c "
import sys; sys.path.insert(0, '$HERE')
import xwdToPng
width, height, rows = xwdToPng.read_dump('$WORK/screen.xwd')
def pixel(x, y): return tuple(rows[y][3 * x:3 * x + 3])
inside = [pixel(x, y) for x, y in ((242, 214), (338, 260), (640, 512), (1038, 810))]
cursor = [pixel(x, y) for x, y in ((340, 262), (341, 263))]
assert all(p == (255, 0, 0) for p in cursor), cursor
outside = [pixel(x, y) for x, y in ((5, 5), (238, 512), (1042, 512), (640, 814))]
assert all(p == (0, 0, 0) for p in inside), inside
assert all(p == (255, 255, 255) for p in outside), outside
" || fail "the screen does not show the black window on the white root"

python3 "$HERE/closeWindow.py" "$window"
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program still runs after its window was closed"
wait "$pid" || fail "the program ended with status $?"
grep -q "^Window open.$" "$WORK/output.txt" || fail "the script did not run"
echo "The window opened, showed and closed the program."
