#!/usr/bin/env bash
# Draws the application icon's PNG sizes from its SVG (needs rsvg-convert from librsvg2-bin);
# run it after changing the SVG and commit the PNGs with it.
set -euo pipefail
cd "$(dirname "$0")/../data/desktop/icons"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" example.quenmark.Quivex.svg -o "example.quenmark.Quivex-$size.png"
done
