#!/bin/sh
# run-from-seeds.sh <scratch corpus> <fuzz program> <arguments...>
# Empties the scratch corpus, where the last run left what it found, then
# runs the program: each test run starts from the seed inputs alone.
set -eu
scratch="$1"
shift
rm -rf "$scratch"
mkdir -p "$scratch"
exec "$@"
