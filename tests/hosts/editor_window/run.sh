#!/usr/bin/env bash
# Runs the editor-window host in a virtual X display and fails when it fails,
# when JUCE's leak detector (in the host or in the plug-in) reports objects
# left alive at exit, or when a JUCE assertion fails on the way.
#   run.sh [--valgrind] <host> <host arguments...>
# With --valgrind the host runs under valgrind's leak check, and any definite
# leak or invalid memory access fails the run.
set -euo pipefail

wrapper=()
if [[ "${1:-}" == "--valgrind" ]]; then
    shift
    wrapper=(valgrind --leak-check=full --errors-for-leak-kinds=definite
             --show-leak-kinds=definite --error-exitcode=99 --num-callers=40
             --suppressions="$(dirname "$0")/valgrind.supp")
fi

log="$(mktemp)"
# JUCE's LV2 host writes bundles of its own into a temporary folder with a
# random name and removes it at exit. Under valgrind the random seed repeats
# between runs started together, and two hosts would share (and delete) one
# folder: each run gets a temporary folder of its own.
TMPDIR="$(mktemp -d)"
export TMPDIR
trap 'rm -f "$log"; rm -rf "$TMPDIR"' EXIT

status=0
"$(dirname "$0")/../../support/with-xvfb.sh" 800x600x24 "${wrapper[@]}" "$@" >"$log" 2>&1 || status=$?

grep -v '^X error .*(ignored)$' "$log" || true

if grep -q "Leaked objects detected" "$log"; then
    echo "FAIL: objects were still alive when the host quit"
    exit 1
fi

if grep -q "JUCE Assertion failure" "$log"; then
    echo "FAIL: a JUCE assertion failed"
    exit 1
fi

exit "$status"
