#!/usr/bin/env bash
# Renders the framework's banner and panel pictures from their SVG sources.
# Needs rsvg-convert (Debian: librsvg2-bin). The PNGs are committed, so
# building never needs this.
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert --width 650 --height 70  --format png banner.svg --output banner.png
rsvg-convert --width 513 --height 150 --format png panel.svg  --output panel.png
