#!/usr/bin/env bash
# Start-ups that end before a game runs, on an X server of their own (run under xvfb-run): the
# informational switches print and end; a missing script started from a terminal says what it
# looked for where and ends with a failure at once, without a box waiting for a click; started
# without a terminal its box opens, and a terminate signal ends the program while it is open. A
# second copy of a running game refuses to start, naming the game that holds the lock, while
# another game starts beside it.
# Usage: startFailures.sh <quorrel> <work folder>
set -euo pipefail
PROGRAM="$1"
WORK="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$WORK"
mkdir -p "$WORK/bin" "$WORK/runtime" "$WORK/start"
chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_DATA_HOME="$WORK"
# Boxes are shown here: this test is the person who would click them.
unset QUORREL_UNATTENDED
cp "$PROGRAM" "$WORK/bin/quorrel"
cd "$WORK/start"
END_SECONDS="${QUORREL_END_SECONDS:-2}"
source "$HERE/../lib/backgroundRuns.sh"

# The informational switches: each prints its text, ends with 0 and starts nothing.
for option in --help -h --version; do
  run="option$option"
  exitStatus=0
  timeout 20 ../bin/quorrel "$option" > "$WORK/$run.txt" 2>&1 || exitStatus=$?
  [[ "$exitStatus" == 0 ]] || fail "$option ended with status $exitStatus"
  if grep -q "Error\|Failed" "$WORK/$run.txt"; then fail "$option started the engine"; fi
  if [[ "$option" == --version ]]; then
    grep -qE "^quorrel .+ \(version number [0-9]+\)$" "$WORK/$run.txt" || fail "no version line"
  else
    for word in "Usage: quorrel" "SCRIPT.cs" "-project FOLDER" "-verbose" "--version"; do
      grep -qF -- "$word" "$WORK/$run.txt" || fail "the help lacks \"$word\""
    done
  fi
done

# From a terminal (script(1) gives the program one): the terminal names the script asked for and
# the folders searched, and the program ends with a failure without waiting for a click.
run=terminal
exitStatus=0
timeout $((END_SECONDS * 10)) script -qec "../bin/quorrel nosuch.cs" /dev/null > "$WORK/$run.txt" 2>&1 || exitStatus=$?
[[ "$exitStatus" != 0 && "$exitStatus" != 124 ]] || fail "the run from a terminal ended with status $exitStatus"
grep -qF "The script \"nosuch.cs\" was not found from $WORK/start, and there is no main.cs in $WORK/bin." "$WORK/$run.txt" ||
  fail "the terminal does not say what was looked for where"
grep -qF 'Error: Failed to open "main.cs".' "$WORK/$run.txt" || fail "the failure's own text is missing"

# Without a terminal the box opens and waits (the program lives on after printing its failure);
# a terminate signal ends the program while it waits there.
startInBackground box ../bin/quorrel nosuch.cs < /dev/null
for _ in $(seq 100); do
  grep -qF 'Error: Failed to open "main.cs".' "$WORK/$run.txt" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
sleep 1
if ! kill -0 "$pid" 2>/dev/null; then
  fail "the program did not wait at its box"
else
  kill -TERM "$pid"
  if waitForEnd "$END_SECONDS"; then
    [[ "$exitStatus" != 0 ]] || fail "the program ended with status 0 on a signal during its box"
  else
    fail "the program still ran $END_SECONDS s after SIGTERM while its box was open"
  fi
fi

# One copy of a game at a time, each game with a lock of its own.
mkdir -p "$WORK/gameA" "$WORK/gameB"
echo 'schedule(60000, 0, "quit");' > "$WORK/gameA/main.cs"
echo 'echo("Game B ran."); quit();' > "$WORK/gameB/main.cs"
lockA="$XDG_RUNTIME_DIR/VESPERINE-TEST-VERSION $(printf '%s' "$WORK/gameA" | sed 's/%/%25/g; s|/|%2F|g').lock"
startInBackground gameA ../bin/quorrel ../gameA/main.cs < /dev/null
pidA=$pid
for _ in $(seq 100); do
  [[ -e "$lockA" ]] && ! flock -n "$lockA" true 2>/dev/null && break
  sleep 0.1
done
run=secondA
exitStatus=0
timeout 60 ../bin/quorrel ../gameA/main.cs > "$WORK/$run.txt" 2>&1 < /dev/null || exitStatus=$?
[[ "$exitStatus" != 0 ]] || fail "a second copy of game A started"
grep -qF "Another copy of the program holds \"$(basename "$lockA" .lock)\" (the game in $WORK/gameA)" "$WORK/$run.txt" ||
  fail "the refusal does not name the game that holds the lock"
run=gameB
exitStatus=0
timeout 60 ../bin/quorrel ../gameB/main.cs > "$WORK/$run.txt" 2>&1 < /dev/null || exitStatus=$?
[[ "$exitStatus" == 0 ]] || fail "game B did not start beside game A (status $exitStatus)"
grep -qxF "Game B ran." "$WORK/$run.txt" || fail "game B did not run"
pid=$pidA
killRun

[[ $status == 0 ]] && echo "The switches answered, failed start-ups ended from a terminal and on a signal, and games lock alone."
exit $status
