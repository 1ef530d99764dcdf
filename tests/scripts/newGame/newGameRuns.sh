#!/usr/bin/env bash
# A game made by scripts/new-game from the getting-started page, played on an X server of its
# own (run under xvfb-run): its start prints no error line and draws the background, the sprite
# and the button; the right arrow key moves the sprite; a click on the button counts; the
# console runs what is typed in it; the GUI editor with the inspector shows the selected
# button's fields, and the inspector a script object's own field with the add and delete icons;
# closing the window saves the count in the player's preferences; a recorded journal plays back
# to the same screenshot. Pictures of each step are kept in the work folder (start.png,
# moved.png, console.png, inspector.png, closed.png, dynamic.png), the journal's two in the
# game's folder (recorded.png, played.png).
# Usage: newGameRuns.sh <repository> <build folder> <work folder>
set -euo pipefail
ROOT="$1" BUILD="$2" WORK="$3"
HERE="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$WORK"
mkdir -p "$WORK/runtime"
chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_DATA_HOME="$WORK"
GAME="$WORK/myGame"
QUORREL_BUILD_DIR="$BUILD" "$ROOT/scripts/new-game" --no-build "$GAME"

source "$HERE/../lib/backgroundRuns.sh"
run=game
startInBackground game "$BUILD/quorrel" "$GAME/main.cs"
finish() {
  killRun
  echo "FAIL: $*"
  cat "$WORK/game.txt"
  exit 1
}
window=""
for _ in $(seq 150); do
  window=$(xdotool search --pid "$pid" --name "^My Game$" 2>/dev/null | tail -1) || true
  [[ -n "$window" ]] && break
  sleep 0.2
done
[[ -n "$window" ]] || finish "no window appeared"
# The entry script runs to its end before the first frame; the window is looked up again then.
sleep 1.5
window=$(xdotool search --pid "$pid" --name "^My Game$" | tail -1) || finish "the window went away"

# picture <name>: the window's pixels as $WORK/<name>.png.
picture() {
  xwd -id "$window" -silent > "$WORK/$1.xwd"
  python3 "$HERE/../window/xwdToPng.py" "$WORK/$1.xwd" "$WORK/$1.png"
}
# check <step> <picture> <previous picture or ->: the checks of that step on the pictures.
check() {
  python3 "$HERE/newGameScreens.py" "$1" "$WORK/$2.xwd" "$3" || finish "the $1 step's picture is wrong (see $WORK/$2.png)"
}

if grep -inE "error|fail|could not|cannot|unable|not found|invalid|not a member" "$WORK/game.txt"; then
  finish "the game's start printed the error lines above"
fi
xdotool mousemove --window "$window" 600 300
sleep 0.3
picture start
check start start -

# The right arrow key held for a while moves the sprite to the right.
xdotool keydown --window "$window" Right
sleep 0.6
xdotool keyup --window "$window" Right
sleep 0.3
picture moved
check moved moved "$WORK/start.xwd"

# A click on the button counts it.
xdotool mousemove --window "$window" 100 440 click 1
sleep 0.3

# The console opens on its key and runs the line typed into it.
xdotool key --window "$window" grave
sleep 0.3
xdotool type --window "$window" --delay 20 'echo("clicks=" @ $pref::Game::clicks @ " played=" @ (alxPlay(ClickSound) > 0));'
xdotool key --window "$window" Return
sleep 0.5
picture console
check console console -
grep -q "^clicks=1 played=1$" "$WORK/game.txt" || finish "the console did not run the line, or the click did not count"
xdotool key --window "$window" Escape
sleep 0.3

# The GUI editor opens on F10; a click selects the button and the inspector shows its fields.
xdotool key --window "$window" F10
sleep 0.3
xdotool mousemove --window "$window" 100 440 click 1
sleep 0.5
picture inspector
check inspector inspector -
if grep -inE "error|could not|cannot|unable|not found|invalid" "$WORK/game.txt"; then
  finish "the console or the editor printed the error lines above"
fi
# F10 again closes them.
xdotool key --window "$window" F10
sleep 0.3
picture closed
check closed closed -

# The inspector alone on an object with a field of its own, from the console: its row has the
# delete icon, and the add icon is below it.
xdotool key --window "$window" grave
sleep 0.3
xdotool type --window "$window" --delay 20 'new ScriptObject(Note) { note = "hello"; }; Editor::inspect(Note);'
xdotool key --window "$window" Return
sleep 0.3
xdotool key --window "$window" Escape
sleep 0.5
picture dynamic
check dynamic dynamic -

# Closing the window ends the game and saves the count.
python3 "$HERE/../window/closeWindow.py" "$window"
waitForEnd 10 || finish "the game still ran 10 s after its window was closed"
[[ "$exitStatus" == 0 ]] || finish "the game ended with status $exitStatus"
grep -qE '^\$pref::Game::clicks = "?1"?;' "$WORK/My Company/My Game/prefs/prefs.cs" || finish "the count was not saved"
# A run recorded as a journal, with the right arrow key held, and the journal played back: the
# screenshots each run takes at the same moment are the same picture. The runs start in the
# game's folder, where the journal and the pictures go.
cd "$GAME"
run=record
startInBackground record "$BUILD/quorrel" main.cs -record run.journal -shot recorded.png 3000
sleep 1.5
window=$(xdotool search --pid "$pid" --name "^My Game$" | tail -1) || finish "the recorded run has no window"
xdotool keydown --window "$window" Right
sleep 0.5
xdotool keyup --window "$window" Right
waitForEnd 20 || finish "the recorded run did not end after its screenshot"
run=play
startInBackground play "$BUILD/quorrel" main.cs -play run.journal -shot played.png 3000
waitForEnd 20 || finish "the played run did not end after its screenshot"
[[ -s recorded.png ]] || finish "the recorded run wrote no screenshot"
cmp -s recorded.png played.png || finish "the played journal drew another picture than the recorded run"
echo "The new game started cleanly, moved its sprite, counted a click, ran the console, inspected its button and played its journal back."
