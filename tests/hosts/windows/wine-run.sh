#!/usr/bin/env bash
# wine-run.sh <wine> <program.exe> [arguments...]
# Runs a Windows test program under Wine, headless, in the Wine prefix that
# WINEPREFIX names (Wine creates it on first use, which takes a few seconds).
# Every ZOLI_TEST_*_DIR and ZOLI_TEST_*_FILE variable, a path on this
# machine, reaches the program as the Windows path Wine maps it to.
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

# Without a display Wine makes no top-level windows at all, and JUCE's
# message window, through which processes find each other for broadcasts,
# is one. The null display driver makes them without showing anything.
if ! grep -qs '"Graphics"="null"' "$WINEPREFIX/user.reg"; then
    "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f > /dev/null
fi

for name in $(compgen -e); do
    case "$name" in
        ZOLI_TEST_*_DIR | ZOLI_TEST_*_FILE)
            if [[ -n "${!name}" ]]; then
                value="$("$wine" winepath -w "${!name}" | tr -d '\r')"
                export "$name=$value"
            fi
            ;;
    esac
done

exec "$wine" "$@"
