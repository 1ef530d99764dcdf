#!/usr/bin/env bash
# Runs a documentation page's examples as a script test (see pageExamples.py): the script is
# made in the work folder beside the check library and run as every script test is.
# Usage: pageExamples.sh <quorrel> <page.md> <work folder>
set -euo pipefail
PROGRAM="$1" PAGE="$2" WORK="$3"
HERE="$(cd "$(dirname "$0")" && pwd)"
SCRIPTS="$WORK-script"
rm -rf "$SCRIPTS"
mkdir -p "$SCRIPTS"
cp -R "$HERE/../lib" "$SCRIPTS/lib"
name="$(basename "$PAGE" .md)"
python3 "$HERE/pageExamples.py" "$PAGE" "$SCRIPTS/$name.cs"
exec cmake -DPROGRAM="$PROGRAM" -DWORK="$WORK" -DMODE=script -DSCRIPT="$SCRIPTS/$name.cs" -P "$HERE/../runScript.cmake"
