#!/usr/bin/env bash
# The same scene drawn by the program through the OpenGL device (Mesa) and through the Direct3D
# device (durnix on its software device), each in its own window on this X server: each window
# is pictured as a person sees it, and the two pictures must agree (deviceSceneCompare.py).
# Usage: deviceScene.sh <quorrel> <libdurnix.so> <libtolvane.so> <work folder>
set -euo pipefail
PROGRAM="$1"
DURNIX="$2"
TOLVANE="$3"
WORK="$4"
HERE="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$WORK"
mkdir -p "$WORK/bin/scene" "$WORK/runtime"
chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_DATA_HOME="$WORK"
cp "$PROGRAM" "$WORK/bin/quorrel"
cp "$DURNIX" "$WORK/bin/libdurnix.so"
cp "$TOLVANE" "$WORK/bin/libtolvane.so"
cp "$HERE/deviceScene.cs" "$WORK/bin/scene/deviceScene.cs"
python3 "$HERE/deviceSceneCompare.py" checker "$WORK/bin/scene/checker.png"
cd "$WORK/bin"

# Runs the scene with one device and pictures its window as <device>.png; -verbose keeps the
# routine lines (the devices detected and activated) in its output.
picture() {
  local device="$1"
  printf '$SceneDevice = "%s";\nexec("scene/deviceScene.cs");\n' "$device" > main.cs
  ./quorrel main.cs -verbose > "$WORK/$device.txt" 2>&1 &
  local pid=$!
  fail() {
    echo "FAIL ($device): $*"
    kill "$pid" 2>/dev/null || true
    cat "$WORK/$device.txt"
    exit 1
  }
  local window
  window=$(timeout 20 xdotool search --sync --name "^Quorrel Device Scene$" | head -1) || fail "no window appeared"
  for _ in $(seq 100); do
    grep -q "^Scene drawn.$" "$WORK/$device.txt" && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  grep -q "^Scene drawn.$" "$WORK/$device.txt" || fail "the scene was not drawn"
  grep -q "^Device: $device$" "$WORK/$device.txt" || fail "the device was not chosen"
  sleep 0.5
  xwd -id "$window" -silent > "$WORK/$device.xwd"
  python3 "$HERE/xwdToPng.py" "$WORK/$device.xwd" "$WORK/$device.png"
  python3 "$HERE/closeWindow.py" "$window"
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program still runs after its window was closed"
  wait "$pid" || fail "the program ended with status $?"
}

picture OpenGL
grep -q "Accelerated D3D device detected." "$WORK/OpenGL.txt" || { cat "$WORK/OpenGL.txt"; echo "FAIL: the D3D device was not detected"; exit 1; }
picture D3D
python3 "$HERE/deviceSceneCompare.py" compare "$WORK/OpenGL.xwd" "$WORK/D3D.xwd"
echo "Both devices drew the same scene in the program's window."
