#!/usr/bin/env bash
# Fails when the committed script reference page differs from the one the engine makes now, and
# says how to bring it up to date.
# Usage: checkReference.sh <quorrel> <committed page.md> <page made now.md>
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
"$HERE/makeReference.sh" "$1" "$3"
if ! diff -u "$2" "$3"; then
  echo "FAIL: docs/reference.md differs from what the engine registers; run scripts/update-reference and commit it"
  exit 1
fi
echo "docs/reference.md holds what the engine registers."
