#!/bin/sh
# Writes one screenshot of the start screen per screen size the layout check covers, for a person to look
# at: docs/screens/start-WxH.png. Needs a built game (scripts/build default); renders off-screen.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
game="$root/build/default/bin/vennor"
out="$root/docs/screens"
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for size in 720x1280 1080x1920 1080x2340 1080x2400 1536x2048; do
    w=${size%x*}
    h=${size#*x}
    "$game" --frames 150 --width "$w" --height "$h" --data-dir "$data/$size" --screenshot "$out/start-$size.png" >/dev/null
done
