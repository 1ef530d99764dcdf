# Shell pieces shared by the tests that start the program in the background and end it from
# outside (signals, a window manager's close, a display that goes away). A sourcing script sets
# WORK; each run's output goes to $WORK/<run>.txt, its process id to $pid, and a failure sets
# status to 1 after printing the run's output.
status=0

fail() {
  echo "FAIL ($run): $*"
  [[ -f "$WORK/$run.txt" ]] && cat "$WORK/$run.txt"
  status=1
}

# Starts run <name> as the command that follows, with the signals at their default actions (a
# shell leaves interrupts ignored in what it starts in the background).
startInBackground() {
  run="$1"
  shift
  env --default-signal=INT,TERM "$@" > "$WORK/$run.txt" 2>&1 &
  pid=$!
}

# Ends the run at once and waits for it.
killRun() {
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Waits up to <seconds> for the run to end, with its exit status in $exitStatus; false, with
# the run killed, when it is still running then.
waitForEnd() {
  for _ in $(seq $(($1 * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    killRun
    return 1
  fi
  exitStatus=0
  wait "$pid" || exitStatus=$?
}
