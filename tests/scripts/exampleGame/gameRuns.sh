# Shell pieces shared by the example game's tests, sourced by a script that has set HERE to
# this folder: the game laid out in a private folder with a runtime folder of its own, and a
# run of the recorded journal up to a screenshot.

# setUpGame <quorrel> <libdurnix.so> <libtolvane.so> <example folder> <art folder> <work folder>:
# lays the game out in $GAME (below the work folder, WORK) and points the program's runtime and
# data folders into WORK.
setUpGame() {
  WORK="$6"
  GAME="$WORK/game"
  "$HERE/prepareGame.sh" "$1" "$2" "$3" "$4" "$5" "$GAME"
  mkdir -p "$WORK/runtime"
  chmod 700 "$WORK/runtime"
  export XDG_RUNTIME_DIR="$WORK/runtime" XDG_DATA_HOME="$WORK"
}

# playToShot <device> <ms> <name> <seconds>: in $GAME, plays the journal through the display
# device from fresh preferences until the screenshot at ms is in $WORK/<name>.png, the output in
# $WORK/<name>.txt; ends the script when the game does not end cleanly within the seconds or
# wrote no screenshot.
playToShot() {
  local device="$1" ms="$2" name="$3" seconds="$4"
  rm -rf prefs "$WORK/Quorrel Examples"
  if ! timeout "$seconds" ./quorrel main.cs -play harbourRun.journal -device "$device" -shot "$WORK/$name.png" "$ms" \
      > "$WORK/$name.txt" 2>&1; then
    cat "$WORK/$name.txt"
    echo "FAIL ($name): the game did not end cleanly"
    exit 1
  fi
  grep -qF "Harbour Run wrote $WORK/$name.png." "$WORK/$name.txt" || { cat "$WORK/$name.txt"; echo "FAIL ($name): no screenshot"; exit 1; }
}
