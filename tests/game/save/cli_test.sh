#!/usr/bin/env bash
# pelkira-save from the command line: dump, write back, check, and the exit codes.
set -euo pipefail
tool="$1"
data="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$tool" dump "$data/mono_midgame.pelkira" > "$work/mid.json"
cmp "$work/mid.json" "$data/midgame.json"
"$tool" write "$work/mid.json" "$work/copy.pelkira"
cmp "$work/copy.pelkira" "$data/mono_midgame.pelkira"
"$tool" check "$work/copy.pelkira" | grep -q "the game can load it"

status=0; "$tool" check "$data/mono_newgame.pelkira" > "$work/out" || status=$?
[ "$status" -eq 1 ] && grep -q "before the world map existed" "$work/out"

head -c 100 "$data/mono_midgame.pelkira" > "$work/cut.pelkira"
status=0; "$tool" dump "$work/cut.pelkira" > /dev/null 2> "$work/err" || status=$?
[ "$status" -eq 1 ] && grep -q "not a save the game can read" "$work/err"

status=0; "$tool" dump "$work/none.pelkira" 2> /dev/null || status=$?
[ "$status" -eq 2 ]
status=0; "$tool" frobnicate 2> /dev/null || status=$?
[ "$status" -eq 2 ]
echo "pelkira-save: all checks passed"
