#!/usr/bin/env bash
# The example game's key rebinding through real input, on an X server of its own (run under
# xvfb-run): the options are opened with a click, the button beside "Forward" is clicked and
# "w" pressed; the button then shows the new key, "Done" still closes the dialog, and the bindings
# are saved as the input-map file in the player's data folder (none in the game's folder). A
# race started then moves the boat while "w" is held and not while the old key is. The next
# start reads the binding back. A journal named on the command line with a relative path is
# written in the folder the program was started in.
# Usage: rebindKey.sh <quorrel> <libdurnix.so> <libtolvane.so> <example folder> <art folder> <work folder>
set -euo pipefail
trap 'echo "FAIL: the command at line $LINENO of rebindKey.sh failed"' ERR
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/gameRuns.sh"
setUpGame "$@"
KEYS="$WORK/Quorrel Examples/Harbour Run/prefs/keys.cs"
END_SECONDS="${QUORREL_END_SECONDS:-2}"
cp "$HERE/probe.cs" "$GAME/probe.cs"
cd "$GAME"
source "$HERE/../lib/backgroundRuns.sh"

# Waits up to 30 s for a probe line that matches the pattern.
waitForProbe() {
  for _ in $(seq 150); do
    grep -qE "^probe $1" "$WORK/$run.txt" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  fail "no probe line like \"$1\""
  return 1
}

# The boat's position in the probe's last line.
boatNow() { grep "^probe " "$WORK/$run.txt" | tail -1 | sed 's/.* boat=//'; }

# Starts the game with the probe and waits for its window and its first report.
startGame() {
  startInBackground "$1" ./quorrel probe.cs
  window=""
  for _ in $(seq 150); do
    window=$(xdotool search --pid "$pid" --name "^Harbour Run$" 2>/dev/null | tail -1) || true
    [[ -n "$window" ]] && break
    sleep 0.2
  done
  [[ -n "$window" ]] || { fail "no window appeared"; killRun; return 1; }
  waitForProbe "forward=" || return 1
  window=$(xdotool search --pid "$pid" --name "^Harbour Run$" 2>/dev/null | tail -1)
  xdotool windowfocus --sync "$window"
}

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.5; }
hold() { xdotool keydown --window "$window" "$1"; sleep "$2"; xdotool keyup --window "$window" "$1"; sleep 0.6; }

rm -rf "$WORK/Quorrel Examples"
if startGame rebind; then
  waitForProbe "forward=up "
  click 320 272            # Options
  click 350 254            # the button beside "Forward"
  xdotool key --window "$window" w
  waitForProbe "forward=w " || true
  click 320 392            # Done
  [[ -f "$KEYS" ]] || fail "no input-map file in the player's data folder"
  grep -q '"w", boatforward' "$KEYS" || fail "the saved map lacks the new key: $(cat "$KEYS" 2>/dev/null)"
  [[ ! -e prefs/keys.cs ]] || fail "the input map was written into the game's folder"

  click 320 220            # Start: the race begins with the boat at rest
  sleep 1
  before=$(boatNow)
  hold Up 1
  afterOldKey=$(boatNow)
  [[ "$afterOldKey" == "$before" ]] || fail "the old key still moves the boat: $before -> $afterOldKey"
  hold w 1
  afterNewKey=$(boatNow)
  [[ "$afterNewKey" != "$before" ]] || fail "the new key does not move the boat: $before"
  python3 "$HERE/../window/closeWindow.py" "$window"
  if waitForEnd "$END_SECONDS"; then
    [[ "$exitStatus" == 0 ]] || fail "the game ended with status $exitStatus"
  else
    fail "the game still ran $END_SECONDS s after its window was closed"
  fi
fi

# The next start reads the binding from the player's data folder.
if startGame again; then
  waitForProbe "forward=w " || true
  python3 "$HERE/../window/closeWindow.py" "$window"
  waitForEnd "$END_SECONDS" || fail "the second run did not end on a close"
fi

# A journal named with a relative path goes to the folder the program was started in.
run=journalFromStart
mkdir -p "$WORK/elsewhere"
exitStatus=0
(cd "$WORK/elsewhere" && timeout 300 "$GAME/quorrel" "$GAME/main.cs" -record run.journal -quitAfter 1500) \
  > "$WORK/$run.txt" 2>&1 || exitStatus=$?
[[ "$exitStatus" == 0 ]] || fail "the recording run ended with status $exitStatus"
[[ -s "$WORK/elsewhere/run.journal" ]] || fail "no journal in the folder the program was started in"
[[ ! -e "$GAME/run.journal" ]] || fail "the journal went to the game's folder"

[[ $status == 0 ]] && echo "A key was rebound with real input, saved in the player's data folder and steered the boat."
exit $status
