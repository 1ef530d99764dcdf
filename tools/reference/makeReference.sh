#!/usr/bin/env bash
# Writes the script reference page from the engine itself: runs the program on dumpApi.cs in a
# folder of its own and formats what the engine's documentation dump printed.
# Usage: makeReference.sh <quorrel> <page.md>
set -euo pipefail
PROGRAM="$1" PAGE="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/game" "$WORK/runtime"
chmod 700 "$WORK/runtime"
cp "$HERE/dumpApi.cs" "$WORK/game/main.cs"
if ! XDG_RUNTIME_DIR="$WORK/runtime" XDG_DATA_HOME="$WORK" QUORREL_UNATTENDED=1 \
    "$PROGRAM" "$WORK/game/main.cs" > "$WORK/output.txt" 2>&1 || [[ ! -s "$WORK/game/api.txt" ]]; then
  cat "$WORK/output.txt" >&2
  echo "makeReference: the program did not write the engine's documentation dump" >&2
  exit 1
fi
python3 "$HERE/formatReference.py" "$WORK/game/api.txt" "$PAGE"
