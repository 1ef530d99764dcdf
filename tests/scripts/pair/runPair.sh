#!/usr/bin/env bash
# Two programs on 127.0.0.1: a server and a client, each with its own game folder and runtime
# folder, run their scripts against each other; both must end with "N passed, 0 failed", and
# the data file the client fetched must hold the server's bytes.
# Usage: runPair.sh <program> <work folder>
set -uo pipefail
PROGRAM="$(realpath "$1")"
WORK="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$WORK"

# Two neighbouring UDP ports nothing listens on, so that runs of several builds' suites at
# once each have their own; both programs learn them from a script beside theirs.
udpPortInUse() { ss -Hluna "sport = :$1" | grep -q .; }
for _ in $(seq 1 100); do
  serverPort=$((20000 + (RANDOM % 20000) * 2))
  udpPortInUse "$serverPort" || udpPortInUse "$((serverPort + 1))" || break
done

for side in server client; do
  mkdir -p "$WORK/$side/game" "$WORK/$side/start" "$WORK/$side/runtime"
  chmod 700 "$WORK/$side/runtime"
  cp "$HERE/$side.cs" "$WORK/$side/game/"
  cp -r "$HERE/../lib" "$WORK/$side/game/"
  printf '$serverPort = %d;\n$clientPort = %d;\n' "$serverPort" "$((serverPort + 1))" > "$WORK/$side/game/ports.cs"
done

# The data file only the server has: 130 bytes running through many byte values, which the
# client must fetch (in chunks of 63, 63 and 4) and save under the same path in its game folder.
DATA_FILE=data/download.png
mkdir -p "$WORK/server/game/data"
for i in $(seq 0 129); do printf "\\$(printf %03o $(((i * 7 + 3) % 256)))"; done > "$WORK/server/game/$DATA_FILE"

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
if cmp "$WORK/server/game/$DATA_FILE" "$WORK/client/game/$DATA_FILE"; then
  echo "the client saved the server's $(stat -c %s "$WORK/client/game/$DATA_FILE") bytes of $DATA_FILE"
else
  echo "the client's $DATA_FILE differs from the server's"
  status=1
fi
# The download's own console lines at each end.
expectLine() {
  grep -Fxq "$2" "$WORK/$1/output.txt" || { echo "the $1 did not print: $2"; status=1; }
}
expectLine client "Sending request for file $DATA_FILE"
expectLine server "Sending file '$DATA_FILE'."
expectLine client "Saving file $DATA_FILE."
# The client's tagged string with a line break is one line of the server's log, escaped.
expectLine server 'Mapping string: hello\r\nforged: the server is shutting down to index: 1'
if grep -q "^forged" "$WORK/server/output.txt"; then
  echo "the client's tagged string started a line of the server's log"
  status=1
fi
[[ $serverStatus -eq 0 && $clientStatus -eq 0 ]] || status=1
exit $status
