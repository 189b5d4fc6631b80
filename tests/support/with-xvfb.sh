#!/usr/bin/env bash
# Runs a command in a virtual X display of its own.
#   with-xvfb.sh <width>x<height>x<depth> <command> [arguments...]
# Xvfb picks a free display number itself and reports it (-displayfd), so
# tests started side by side never race for one, as `xvfb-run -a` can.
set -euo pipefail
screen="$1"
shift

number_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$number_file" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$number_file"' EXIT

for _ in $(seq 1 100); do
    [[ -s "$number_file" ]] && break
    kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[[ -s "$number_file" ]] || { echo "Xvfb reported no display" >&2; exit 1; }

status=0
DISPLAY=":$(head -n 1 "$number_file")" "$@" || status=$?
exit "$status"
