#!/usr/bin/env bash
# Two programs on 127.0.0.1: a server and a client, each with its own game folder and runtime
# folder, run their scripts against each other; both must end with "N passed, 0 failed".
# Usage: runPair.sh <quorrel> <work folder>
set -uo pipefail
PROGRAM="$(realpath "$1")"
WORK="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$WORK"
for side in server client; do
  mkdir -p "$WORK/$side/game" "$WORK/$side/start" "$WORK/$side/runtime"
  chmod 700 "$WORK/$side/runtime"
  cp "$HERE/$side.cs" "$WORK/$side/game/"
  cp -r "$HERE/../lib" "$WORK/$side/game/"
done

run() {
  local side="$1"
  cd "$WORK/$side/start" &&
    XDG_RUNTIME_DIR="$WORK/$side/runtime" XDG_DATA_HOME="$WORK/$side" \
      timeout 60 "$PROGRAM" "../game/$side.cs" > "$WORK/$side/output.txt" 2>&1
}

run server &
server=$!
sleep 1
run client
clientStatus=$?
wait "$server"
serverStatus=$?

status=0
for side in server client; do
  echo "---- $side"
  cat "$WORK/$side/output.txt"
  grep -Eq "^[0-9]+ passed, 0 failed$" "$WORK/$side/output.txt" || status=1
done
echo "server exit $serverStatus, client exit $clientStatus"
[[ $serverStatus -eq 0 && $clientStatus -eq 0 ]] || status=1
exit $status
