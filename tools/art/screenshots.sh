#!/usr/bin/env bash
# Screenshots of the real game for a person to look at (720x1280, fixed seed), into docs/screens/: the
# start menu, the chase close to the thief, a ram, the win card (the bot wins level 1) off-screen, then the
# pause menu and the lose card under Xvfb with xdotool as the finger (skipped without them).
# Usage: tools/art/screenshots.sh [build dir, default build/default]
set -euo pipefail
cd "$(dirname "$0")/../.."
game=${1:-build/default}/bin/vennor
out=docs/screens
mkdir -p "$out"
data=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$data"' EXIT
shoot() { # name, options...
  local name=$1
  shift
  env -u DISPLAY SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$game" --seed 1 "$@" \
    --screenshot "$out/$name.png" --data-dir "$data/$name" > "$data/$name.log" 2>&1 ||
    { echo "$name failed:"; cat "$data/$name.log"; exit 1; }
  echo "$out/$name.png"
}
shoot start-menu --frames 200
shoot chase-start --autoplay --frames 240
shoot chase-close --autoplay --frames 700
shoot chase-ram --autoplay --frames 865
shoot win-card --autoplay --levels 1

# Screens that need a finger: the game under Xvfb (paced at 60 frames a second), xdotool pressing.
if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null; then
  echo "Xvfb or xdotool missing: no pause and lose screenshots"
  exit 0
fi
display=""
for n in $(seq 120 180); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 800x1400x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
drive() { # name, frames, xdotool commands on the game's window (%1) once the opening has played...
  local name=$1 frames=$2
  shift 2
  (sleep 4; DISPLAY=$display xdotool search --name Vennor "$@") &
  local driver=$!
  DISPLAY=$display ALSOFT_DRIVERS=null "$game" --seed 1 --frames "$frames" --screenshot "$out/$name.png" \
    --data-dir "$data/$name" > "$data/$name.log" 2>&1 || { echo "$name failed:"; cat "$data/$name.log"; exit 1; }
  wait "$driver" || true
  echo "$out/$name.png"
}
# A short press starts the chase; then the pause button (top right).
drive pause-menu 480 mousemove --window %1 360 760 mousedown 1 sleep 0.6 mouseup 1 sleep 1.5 \
  mousemove --window %1 635 85 click 1
# A tap starts the chase and the police vehicle rolls to a stop: the thief gets away.
drive lose-card 3000 mousemove --window %1 360 760 mousedown 1 sleep 0.3 mouseup 1
