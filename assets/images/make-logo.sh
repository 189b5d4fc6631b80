#!/usr/bin/env bash
# Renders the header logo from its SVG source. Needs rsvg-convert (Debian:
# librsvg2-bin). The PNG is committed, so building never needs this.
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert --width 172 --height 68 --format png zolilogo.svg --output zolilogo2x.png
