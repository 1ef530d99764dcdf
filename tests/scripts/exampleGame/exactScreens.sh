#!/usr/bin/env bash
# Plays the example game from its recorded journal through each display device (OpenGL on Mesa,
# Direct3D on durnix's software device) up to three moments, the title screen (1.5 s), the
# options dialog (3 s) and the race (4 s), and checks that each screenshot has exactly the pixels
# of the stored picture of that moment and device (screens/<moment>-<device>.png). The journal
# replays the run's input and its clock exactly, so the frames are the same every run; a change
# to how the frames are drawn must leave every pixel of them alone.
# Usage: exactScreens.sh <quorrel> <libdurnix.so> <libtolvane.so> <example folder> <art folder> <work folder>
set -euo pipefail
trap 'echo "FAIL: the command at line $LINENO of exactScreens.sh failed"' ERR
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/gameRuns.sh"
setUpGame "$@"
cp "$HERE/harbourRun.journal" "$GAME/"
cd "$GAME"
status=0
for shot in {title:1500,options:3000,play:4000}/{OpenGL,D3D}; do
  moment="${shot%/*}" device="${shot#*/}"
  name="${moment%%:*}-$device" ms="${moment##*:}"
  playToShot "$device" "$ms" "$name" 120
  python3 "$HERE/compareShots.py" --exact "$HERE/screens/$name.png" "$WORK/$name.png" "$name" || status=1
done
exit $status
