#!/usr/bin/env bash
# The example game started without a display the way scripts/run-example starts it (through
# scripts/run-game, on a virtual X server of its own), ended by an interrupt sent to its whole
# process group as a terminal's Ctrl+C is: the program ends through its shutdown with status 0,
# says goodbye once and saves its preferences before the virtual server goes.
# Usage: interruptRun.sh <quorrel> <libdurnix.so> <libtolvane.so> <example folder> <art folder> <work folder>
set -euo pipefail
trap 'echo "FAIL: the command at line $LINENO of interruptRun.sh failed"' ERR
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../../.." && pwd)"
source "$HERE/gameRuns.sh"
setUpGame "$@"
PREFS="$WORK/Quorrel Examples/Harbour Run/prefs/prefs.cs"
END_SECONDS="${QUORREL_END_SECONDS:-2}"
source "$HERE/../lib/backgroundRuns.sh"
unset DISPLAY
rm -rf "$WORK/Quorrel Examples"

run=interrupt
# A process group of its own, as a terminal's foreground job has.
QUORREL_PROGRAM="$GAME/quorrel" setsid "$ROOT/scripts/run-game" "$GAME/main.cs" -verbose > "$WORK/$run.txt" 2>&1 &
pid=$!
started=""
for _ in $(seq 300); do
  grep -q "^Activating the OpenGL display device...$" "$WORK/$run.txt" && { started=1; break; }
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z "$started" ]]; then
  fail "the game did not start"
  kill -KILL -- "-$pid" 2>/dev/null || true
else
  sleep 1
  kill -INT -- "-$pid"
  if waitForEnd $((END_SECONDS * 3)); then
    [[ "$exitStatus" == 0 ]] || fail "the run ended with status $exitStatus"
    goodbyes=$(grep -c "^Thanks for playing Harbour Run.$" "$WORK/$run.txt" || true)
    [[ "$goodbyes" == 1 ]] || fail "the game said goodbye $goodbyes times, not once"
    [[ -f "$PREFS" ]] || fail "no preferences were saved"
    if grep -q "connection to the display was lost" "$WORK/$run.txt"; then fail "the X server went first"; fi
  else
    kill -KILL -- "-$pid" 2>/dev/null || true
    fail "the game still ran after the interrupt"
  fi
fi
[[ $status == 0 ]] && echo "An interrupt to the whole group ended the game through its shutdown, saved."
exit $status
