#!/usr/bin/env bash
# Rasterises the interface art (tools/art/icons/*.svg) into content/assets/ui/icons and writes their
# sprite assets (content/assets/ui/Icons.json). Needs rsvg-convert (Debian: librsvg2-bin); building and
# testing use only the committed PNGs.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=tools/art/icons
out=content/assets/ui/icons
mkdir -p "$out"
# Sliced art (buttons, panels): white so the image colour tints it; corners 28 px, the lip 32 px.
sliced="button button_pressed panel"
entries=()
for svg in "$src"/*.svg; do
  name=$(basename "$svg" .svg)
  size=128
  border=""
  if [[ " $sliced " == *" $name "* ]]; then
    size=96
    border=', "border": [28, 32, 28, 28]'
  fi
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$out/$name.png"
  # UiButton, UiButtonPressed, UiStarEmpty ...: the sprite names scenes use.
  sprite="Ui$(echo "$name" | sed -E 's/(^|_)([a-z])/\U\2/g')"
  entries+=("    {\"type\": \"Sprite\", \"name\": \"$sprite\", \"fields\": {\"texture\": \"assets/ui/icons/$name.png\", \"size\": [$size, $size]$border}}")
done
{
  echo "// Interface icons, buttons and panels, rasterised from tools/art/icons by tools/art/make_icons.sh."
  echo "// Buttons and panels are white and nine-sliced: tint them with the image colour, type Sliced."
  echo "{"
  echo "  \"assets\": ["
  for i in "${!entries[@]}"; do
    sep=","
    [ "$i" -eq $((${#entries[@]} - 1)) ] && sep=""
    echo "${entries[$i]}$sep"
  done
  echo "  ]"
  echo "}"
} > content/assets/ui/Icons.json
echo "wrote ${#entries[@]} sprites into $out"
