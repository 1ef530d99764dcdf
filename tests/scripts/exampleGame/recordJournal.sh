#!/usr/bin/env bash
# Records the journal the example game's test plays back: starts the game prepared in <game
# folder> (see prepareGame.sh) with -record, and plays it with real key presses through
# xdotool: the options are opened, the volume is set lower and the dialog closed; a click on the
# title screen's Start button starts a run, then the boat is steered up the harbour, turned to
# the left and sent round in a circle through the beacon until the screenshot ends the run.
# Run it under an X server (xvfb-run -a -s "-screen 0 1280x1024x24" recordJournal.sh ...) and
# copy the journal and the screenshot next to this script when the game's start changes.
# Usage: recordJournal.sh <game folder> <journal> <screenshot>
set -euo pipefail
GAME="$1" JOURNAL="$2" SHOT="$3"
cd "$GAME"
# The recording starts from the default preferences.
export XDG_DATA_HOME="$GAME/userData"
rm -rf "$XDG_DATA_HOME" prefs
./quorrel main.cs -record "$JOURNAL" -shot "$SHOT" 11000 > record.txt 2>&1 &
pid=$!
window=$(timeout 20 xdotool search --sync --name "^Harbour Run$" | head -1)
hold() { xdotool keydown --window "$window" "$1"; sleep "$2"; xdotool keyup --window "$window" "$1"; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.4; }
sleep 1.5
xdotool windowfocus --sync "$window"
click 320 272
click 320 116
click 318 392
click 320 220
sleep 0.5
hold Up 0.35
sleep 0.6
hold Left 0.56
sleep 0.6
# Full ahead and hard to starboard until the screenshot ends the run; the keys are let go
# afterwards, when the window is gone.
xdotool keydown --window "$window" Up
xdotool keydown --window "$window" Right
wait "$pid"
xdotool keyup Up Right || true
