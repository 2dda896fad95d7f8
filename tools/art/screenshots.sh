#!/usr/bin/env bash
# Screenshots of the real game for a person to look at (720x1280, fixed seed), into docs/screens/: the
# start menu, the chase close to the thief, a ram, the win card (the bot wins level 1) off-screen; then,
# under Xvfb with xdotool as the finger (skipped without them), the garage, the levels menu, the pause
# menu and the lose card.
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
  echo "Xvfb or xdotool missing: no garage, levels, pause and lose screenshots"
  exit 0
fi
# Screens reached by taps: the game in a private X server (Xvfb, 720x1280), the mouse as the finger, taps
# at the places of the 720x1280 layout; SIGTERM ends the run through the normal quit, which writes the
# last frame. Steps: "X Y" taps there, "swipe X0 Y0 X1 Y1" drags, each followed by a pause of `wait`.
shoot_by_taps() { # name, pause after the last step, steps...
  local name=$1 last=$2
  shift 2
  local display=":$((200 + RANDOM % 500))"
  Xvfb "$display" -screen 0 720x1280x24 -nolisten tcp > "$data/$name.xvfb.log" 2>&1 &
  local xvfb=$!
  sleep 1
  DISPLAY=$display ALSOFT_DRIVERS=null "$game" --seed 1 --frames 100000 \
    --screenshot "$out/$name.png" --data-dir "$data/$name" > "$data/$name.log" 2>&1 &
  local pid=$!
  sleep 3 # the start screen's opening
  for step in "$@"; do
    read -r -a s <<< "$step"
    if [ "${s[0]}" = swipe ]; then
      DISPLAY=$display xdotool mousemove "${s[1]}" "${s[2]}" mousedown 1
      for i in 1 2 3 4 5 6 7 8; do
        sleep 0.03
        DISPLAY=$display xdotool mousemove $((s[1] + (s[3] - s[1]) * i / 8)) $((s[2] + (s[4] - s[2]) * i / 8))
      done
      DISPLAY=$display xdotool mouseup 1
    else
      DISPLAY=$display xdotool mousemove "${s[0]}" "${s[1]}" click 1
    fi
    sleep 1.5
  done
  sleep "$last"
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  kill "$xvfb" 2> /dev/null || true
  [ "$status" -eq 0 ] || { echo "$name failed:"; cat "$data/$name.log"; exit 1; }
  echo "$out/$name.png"
}
garage_button="165 1168"
levels_button="555 1168"
shoot_by_taps garage-page1 0.5 "$garage_button"
shoot_by_taps garage-page2 1.0 "$garage_button" "swipe 600 790 120 790"
shoot_by_taps garage-no-money 0 "$garage_button" "576 690"
shoot_by_taps levels-menu 0.5 "$levels_button"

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
