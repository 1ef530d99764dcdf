#!/usr/bin/env bash
# Records the journal the example game's test plays back: starts the game prepared in <game
# folder> (see prepareGame.sh) with -record, and plays it with real key presses through
# xdotool: the options are opened, the volume is set lower and the dialog closed; a click on the
# title screen's Start button starts a run, then the boat is steered for a few seconds.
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
xdotool keydown --window "$window" Up
sleep 1.2
hold Right 0.6
sleep 1.5
xdotool keyup --window "$window" Up
hold Left 0.4
hold Up 1.5
wait "$pid"
