#!/usr/bin/env bash
# Lays out the example game the way it ships, in <folder>: its scripts, the pictures, sounds and
# fonts the build made for it, and the program with its libraries beside them.
# Usage: prepareGame.sh <quorrel> <libdurnix.so> <libtolvane.so> <example folder> <art folder> <folder>
set -euo pipefail
PROGRAM="$1" DURNIX="$2" TOLVANE="$3" EXAMPLE="$4" ART="$5" GAME="$6"
rm -rf "$GAME"
mkdir -p "$GAME"
cp -R "$EXAMPLE/." "$GAME/"
cp -R "$ART/." "$GAME/"
rm -f "$GAME/stamp"
cp "$PROGRAM" "$GAME/quorrel"
cp "$DURNIX" "$GAME/libdurnix.so"
cp "$TOLVANE" "$GAME/libtolvane.so"
