#!/usr/bin/env bash
# The example game as a player meets it, on an X server of its own (run under xvfb-run): its
# start prints no failure; closing its window the way a window manager's close button does ends
# it within 2 seconds, with its preferences saved once; an interrupt or a terminate signal ends
# it the same way, its journal written; a display device named on the command line draws that
# run only, and the next run draws on the device of the preferences.
# Usage: playerRuns.sh <quorrel> <libdurnix.so> <libtolvane.so> <example folder> <art folder> <work folder>
set -euo pipefail
trap 'echo "FAIL: the command at line $LINENO of playerRuns.sh failed"' ERR
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/gameRuns.sh"
setUpGame "$@"
PREFS="$WORK/Quorrel Examples/Harbour Run/prefs/prefs.cs"
END_SECONDS="${QUORREL_END_SECONDS:-2}"
cd "$GAME"

source "$HERE/../lib/backgroundRuns.sh"

# Starts the game in the background as run <name> and waits for its window.
start() {
  local name="$1"
  shift
  startInBackground "$name" ./quorrel main.cs "$@"
  # Searched for again until it shows: a search fails outright when a window of the run before
  # goes away while it looks.
  window=""
  for _ in $(seq 150); do
    window=$(xdotool search --pid "$pid" --name "^Harbour Run$" 2>/dev/null | head -1) || true
    [[ -n "$window" ]] && break
    sleep 0.2
  done
  if [[ -z "$window" ]]; then
    fail "no window appeared"
    killRun
    return 1
  fi
  # The entry script runs to its end before the first frame takes the request. The window is
  # looked up again then: the one first found may have been replaced while the game set up its
  # display.
  sleep 1
  window=$(xdotool search --pid "$pid" --name "^Harbour Run$" 2>/dev/null | tail -1) || true
  if [[ -z "$window" ]]; then
    fail "the window went away"
    killRun
    return 1
  fi
}

# The run ended with status 0, said goodbye once, saved its preferences and printed no failure.
checkCleanEnd() {
  [[ "$exitStatus" == 0 ]] || fail "the game ended with status $exitStatus"
  local goodbyes
  goodbyes=$(grep -c "^Thanks for playing Harbour Run.$" "$WORK/$run.txt" || true)
  [[ "$goodbyes" == 1 ]] || fail "the game said goodbye and saved $goodbyes times, not once"
  [[ -f "$PREFS" ]] || fail "no preferences were saved"
  checkNoFailure
}

checkNoFailure() {
  if grep -iE "fail|error|could not|cannot|unable" "$WORK/$run.txt"; then
    fail "the game printed the failures above"
  fi
}

# Closing the window ends the game.
rm -rf "$WORK/Quorrel Examples"
if start close; then
  python3 "$HERE/../window/closeWindow.py" "$window"
  if waitForEnd "$END_SECONDS"; then checkCleanEnd; else fail "the game still ran $END_SECONDS s after its window was closed"; fi
fi

# So do an interrupt and a terminate signal, whatever the game does with a close.
for signal in INT TERM; do
  rm -rf "$WORK/Quorrel Examples"
  if start "sig$signal" -record "sig$signal.journal"; then
    kill -"$signal" "$pid"
    if waitForEnd "$END_SECONDS"; then checkCleanEnd; else fail "the game still ran $END_SECONDS s after SIG$signal"; fi
    [[ -s "sig$signal.journal" ]] || fail "the run's journal was not written"
  fi
done

# A start shows on the terminal only what a player can act on: the routine lines (libraries,
# devices, modes, compiled scripts) and the sound libraries' own stay in the console log.
run=close
for routine in "Initializing chunk mappings" "Activating the" "Video Init" "Loading compiled script" \
               "OpenGL Init" "Missing OpenAL Extension" "ALSA lib" "AL lib"; do
  if grep -qF "$routine" "$WORK/close.txt"; then fail "the start printed routine lines (\"$routine\")"; fi
done

# A device named on the command line draws its run only; -verbose shows the routine lines.
rm -rf "$WORK/Quorrel Examples"
run=d3dRun
exitStatus=0
timeout 600 ./quorrel main.cs -device D3D -quitAfter 1500 -verbose > "$WORK/$run.txt" 2>&1 || exitStatus=$?
checkCleanEnd
grep -q "^Activating the D3D display device...$" "$WORK/$run.txt" || fail "the run named D3D did not draw on it"
grep -q '^\$pref::Video::displayDevice = "OpenGL";' "$PREFS" || fail "the preferences took the run's device: $(grep displayDevice "$PREFS")"
run=nextRun
exitStatus=0
timeout 600 ./quorrel main.cs -quitAfter 1500 -verbose > "$WORK/$run.txt" 2>&1 || exitStatus=$?
checkCleanEnd
grep -q "^Activating the OpenGL display device...$" "$WORK/$run.txt" || fail "the next run did not draw on OpenGL"
if grep -q "^Activating the D3D display device...$" "$WORK/$run.txt"; then fail "the next run drew on D3D"; fi

[[ $status == 0 ]] && echo "The example started cleanly, ended on a close and on signals, and kept its device."
exit $status
