#!/bin/sh
# Renders the icons' PNG sizes from their SVG sources. The PNGs are committed, so the build
# needs no renderer; run this after changing an SVG (needs rsvg-convert, Debian librsvg2-bin).
set -e
cd "$(dirname "$0")"
for name in velto velto-document; do
    for size in 16 32 48 64 128 256; do
        rsvg-convert -w "$size" -h "$size" "$name.svg" -o "$name-$size.png"
    done
done
