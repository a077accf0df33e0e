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
# The largest floats, as dump prints them, write back and dump the same.
sed -e 's/"allTimeMaxDepth": 41.25/"allTimeMaxDepth": 3.4028235e+38/' \
    -e 's/"allTimeScore": 20000.75/"allTimeScore": -3.4028235e+38/' "$work/mid.json" > "$work/max.json"
grep -q '"allTimeScore": -3.4028235e+38' "$work/max.json"
"$tool" write "$work/max.json" "$work/max.pelkira"
"$tool" dump "$work/max.pelkira" > "$work/max-again.json"
cmp "$work/max.json" "$work/max-again.json"

# A named pipe is turned down at once, never waited on.
mkfifo "$work/pipe"
status=0; timeout 10 "$tool" check "$work/pipe" > "$work/out" || status=$?
[ "$status" -eq 1 ] && grep -q "not a regular file" "$work/out"
status=0; timeout 10 "$tool" dump "$work/pipe" > /dev/null 2> "$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q "not a regular file" "$work/err"

# Output that cannot be written is a failure.
if [ -w /dev/full ]; then
  status=0; "$tool" dump "$data/mono_midgame.pelkira" > /dev/full 2> /dev/null || status=$?
  [ "$status" -eq 2 ]
  status=0; "$tool" check "$data/mono_midgame.pelkira" > /dev/full 2> /dev/null || status=$?
  [ "$status" -eq 2 ]
fi

# A save larger than the game reads is not written; the file there stays as it was.
cp "$data/mono_midgame.pelkira" "$work/kept.pelkira"
awk '/"museumItems":/ {
       printf "  \"museumItems\": ["
       for (i = 1; i <= 40000; i++) printf "%s\"a museum item of some length %d\"", (i > 1 ? ", " : ""), i
       print "],"; next
     } { print }' "$work/mid.json" > "$work/big.json"
[ "$(stat -c %s "$work/big.json")" -gt 1100000 ]
status=0; "$tool" write "$work/big.json" "$work/kept.pelkira" 2> "$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q "more than the 1048576 the game reads" "$work/err"
cmp "$work/kept.pelkira" "$data/mono_midgame.pelkira"

echo "pelkira-save: all checks passed"
