#!/usr/bin/env bash
# wine-run.sh <wine> <program.exe> [arguments...]
# Runs a Windows test program under Wine, headless, in the Wine prefix that
# WINEPREFIX names (Wine creates it on first use, which takes a few seconds).
# ZOLI_TEST_DLL_DIR, a folder on this machine, reaches the program as the
# Windows path Wine maps it to.
set -euo pipefail

wine="$1"
shift
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix to use}"

export WINEPREFIX
export WINEDEBUG=-all
# No Mono or Gecko: the prefix would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Console programs only: keep Wine off any display the caller has.
unset DISPLAY WAYLAND_DISPLAY

if [[ -n "${ZOLI_TEST_DLL_DIR:-}" ]]; then
    ZOLI_TEST_DLL_DIR="$("$wine" winepath -w "$ZOLI_TEST_DLL_DIR" | tr -d '\r')"
    export ZOLI_TEST_DLL_DIR
fi

exec "$wine" "$@"
