#!/usr/bin/env bash
# Plays the example game from its recorded journal, once through the OpenGL display device and
# once through the Direct3D device (durnix), and compares each run's screenshot at 11 seconds
# with the reference picture made by recording the journal. The journal replays the run's input
# and its clock exactly, so both runs must show the same moment of the same game.
# Usage: playJournal.sh <quorrel> <libdurnix.so> <libtolvane.so> <example folder> <art folder> <work folder>
set -euo pipefail
trap 'echo "FAIL: the command at line $LINENO of playJournal.sh failed"' ERR
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/gameRuns.sh"
setUpGame "$@"
cp "$HERE/harbourRun.journal" "$GAME/"
cd "$GAME"

# The reference shows the game at 11 seconds. The sanitizer build, which draws many times
# slower, may stop earlier (QUORREL_EXAMPLE_SHOT_MS): the run is checked the same way except
# for the picture, which the release build compares.
SHOT_MS="${QUORREL_EXAMPLE_SHOT_MS:-11000}"
status=0
for device in OpenGL D3D; do
  playToShot "$device" "$SHOT_MS" "$device" "${QUORREL_EXAMPLE_RUN_SECONDS:-300}"
  grep -qF "Thanks for playing Harbour Run." "$WORK/$device.txt" ||
    { cat "$WORK/$device.txt"; echo "FAIL ($device): no \"Thanks for playing Harbour Run.\""; exit 1; }
  if grep -q "playback stops\|Register object failed\|Unknown command\|parse error" "$WORK/$device.txt"; then
    grep "playback stops\|Register object failed\|Unknown command\|parse error" "$WORK/$device.txt"
    echo "FAIL ($device): the game reported errors"
    status=1
  fi
  if [[ "$SHOT_MS" == 11000 ]]; then
    python3 "$HERE/compareShots.py" "$HERE/reference.png" "$WORK/$device.png" "$device" || status=1
  fi
done
# The run saved its preferences (the volume the journal set in the options) and its key bindings
# where the game reads them back.
grep -q '^\$pref::Audio::masterVolume = "\?0\.[0-7]' "$WORK/Quorrel Examples/Harbour Run/prefs/prefs.cs" ||
  { echo "FAIL: the preferences were not saved with the volume set in the options"; status=1; }
grep -q 'BoatMap.bind(keyboard, "up", boatforward);' "$WORK/Quorrel Examples/Harbour Run/prefs/keys.cs" || { echo "FAIL: no key bindings saved"; status=1; }
exit $status
