#!/usr/bin/env bash
# Screenshots of the real game for a person to look at (720x1280, off-screen OpenGL, fixed seed), into
# docs/screens/. Usage: tools/art/screenshots.sh [build dir, default build/default]
set -euo pipefail
cd "$(dirname "$0")/../.."
game=${1:-build/default}/bin/vennor
out=docs/screens
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
shoot() { # name, options...
  local name=$1
  shift
  env -u DISPLAY SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$game" --seed 1 "$@" \
    --screenshot "$out/$name.png" --data-dir "$data/$name" > "$data/$name.log" 2>&1 ||
    { echo "$name failed:"; cat "$data/$name.log"; exit 1; }
  echo "$out/$name.png"
}
shoot start-menu --frames 40
shoot chase-start --autoplay --frames 240
shoot chase-close --autoplay --frames 700
shoot win-card --autoplay --levels 1
