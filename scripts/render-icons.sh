#!/usr/bin/env bash
# Renders the PNG sizes of the application icon from data/icons/tintbench.svg (rsvg-convert, from
# librsvg2-bin). The PNGs are committed: the build and the window icon never need an SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" tintbench.svg -o "tintbench-$size.png"
done
