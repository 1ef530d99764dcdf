#!/usr/bin/env bash
# How the program ends when the world outside ends it. An interrupt or a terminate signal runs
# the normal shutdown (the script's onExit once) and exits 0 within 2 seconds; when the shutdown
# does not end, a second signal ends the program at once. An X server that goes away under an
# open window ends the program within 5 seconds, with a non-zero status and a line on stderr.
# Usage: endings.sh <quorrel> <work folder>
set -euo pipefail
PROGRAM="$1"
WORK="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$WORK"
mkdir -p "$WORK/bin" "$WORK/runtime"
chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_DATA_HOME="$WORK"
cp "$PROGRAM" "$WORK/bin/quorrel"
cp "$HERE/signalExit.cs" "$HERE/openWindow.cs" "$WORK/bin/"
cd "$WORK/bin"
END_SECONDS="${QUORREL_END_SECONDS:-2}"

source "$HERE/../lib/backgroundRuns.sh"

# Starts a run in the background and waits for <line> in its output.
start() {
  local name="$1" line="$2"
  shift 2
  startInBackground "$name" ./quorrel "$@"
  for _ in $(seq 300); do
    grep -qxF "$line" "$WORK/$run.txt" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "no \"$line\""
  killRun
  return 1
}

# Without a display, each signal ends the run through its shutdown.
for signal in INT TERM; do
  if start "sig$signal" "Idling." signalExit.cs; then
    kill -"$signal" "$pid"
    if ! waitForEnd "$END_SECONDS"; then
      fail "the program still ran $END_SECONDS s after SIG$signal"
    else
      [[ "$exitStatus" == 0 ]] || fail "the program ended with status $exitStatus"
      [[ $(grep -c "^onExit runs.$" "$WORK/$run.txt") == 1 ]] || fail "onExit did not run once"
    fi
  fi
done

# A shutdown that does not end gives way to the second signal.
if start stubborn "Idling." signalExit.cs -stubborn; then
  kill -INT "$pid"
  for _ in $(seq 100); do
    grep -qx "onExit runs." "$WORK/$run.txt" && break
    sleep 0.1
  done
  sleep 0.5
  if ! kill -0 "$pid" 2>/dev/null; then
    fail "the stubborn onExit did not hold the run"
  else
    kill -INT "$pid"
    if ! waitForEnd "$END_SECONDS"; then
      fail "the program still ran after the second SIGINT"
    else
      [[ "$exitStatus" == 130 ]] || fail "the second SIGINT did not end the program (status $exitStatus)"
    fi
  fi
fi

# The X server goes away under the program's window.
run=displayLost
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$WORK/display" 2>"$WORK/xvfb.txt" &
server=$!
for _ in $(seq 100); do
  [[ -s "$WORK/display" ]] && break
  sleep 0.1
done
if [[ ! -s "$WORK/display" ]]; then
  fail "no X server started"
else
  export DISPLAY=":$(head -1 "$WORK/display")"
  if start displayLost "Window open." openWindow.cs; then
    kill -KILL "$server"
    wait "$server" 2>/dev/null || true
    if ! waitForEnd 5; then
      fail "the program still ran 5 s after its X server went away"
    else
      [[ "$exitStatus" != 0 ]] || fail "the program ended with status 0"
      grep -q "the connection to the display was lost" "$WORK/$run.txt" || fail "no line about the lost display"
    fi
  fi
  kill -KILL "$server" 2>/dev/null || true
fi

[[ $status == 0 ]] && echo "Signals and a lost display ended the program as they should."
exit $status
