#!/usr/bin/env bash
# Renders the program's icon resources/ikony/qvl.svg into the PNG sizes kept beside it (needs
# rsvg-convert from librsvg2-bin). Run it after changing the drawing and commit the PNGs with it.
set -euo pipefail
cd "$(dirname "$0")/../resources/ikony"
for n in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$n" -h "$n" qvl.svg -o "qvl-$n.png"
done
