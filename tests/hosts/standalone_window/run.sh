#!/usr/bin/env bash
# Opens the Standalone app in a virtual X display, screenshots its window and
# checks the editor in it (see capture.sh).
#   run.sh <Standalone binary> <output folder>
set -euo pipefail

app="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"

mkdir -p "$out"
exec "$here/../../support/with-xvfb.sh" 800x600x24 "$here/capture.sh" "$app" "$out"
