#!/usr/bin/env bash
# Runs a command in a virtual X display of its own.
#   with-xvfb.sh <width>x<height>x<depth> <command> [arguments...]
# Tests started side by side must never share or fight over a display, as
# `xvfb-run -a` can: each takes a random display number well away from the
# low ones (programs without DISPLAY fall back to :0 and must not find one of
# ours there), and tries another when Xvfb finds the number taken. Xvfb says
# on a file descriptor when it is ready.
set -euo pipefail
screen="$1"
shift

ready_file="$(mktemp)"
server=""
cleanup() {
    [[ -n "$server" ]] && { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
    rm -f "$ready_file"
}
trap cleanup EXIT

display=""
for _ in $(seq 1 20); do
    number=$((200 + RANDOM % 700))
    : >"$ready_file"
    Xvfb ":$number" -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$ready_file" 2>/dev/null &
    server=$!

    for _ in $(seq 1 100); do
        [[ -s "$ready_file" ]] && break
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done

    if [[ -s "$ready_file" ]]; then
        display=":$number"
        break
    fi

    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=""
done

[[ -n "$display" ]] || { echo "could not start Xvfb" >&2; exit 1; }

status=0
DISPLAY="$display" "$@" || status=$?
exit "$status"
