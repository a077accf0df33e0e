#!/bin/sh
# Regenerates the sources and writes a contact sheet of the sprites whose names hold $1.
#   tools/atlas/gen/review.sh stone 6 /tmp/stones.png
set -e
cd "$(dirname "$0")/../../.."
python3 tools/atlas/gen/generate.py > /dev/null
build=${PELKIRA_BUILD:-build/helperD}
cmake --build "$build" --target pelkira-atlas > /dev/null
"$build/tools/atlas/pelkira-atlas" --content content --contact-sheet "${3:-/tmp/review.png}" --scale "${2:-4}" --only "${1:-_}"
