#!/usr/bin/env bash
# make-layouts.sh <folder> [<folder on another file system>]
# Lays out, afresh, what the Windows framework tests need from the Linux side:
#
#   <folder>/links  folders with links. Links made from inside Wine are
#                   reported made but do not exist, so they are made here,
#                   before the program starts; Windows code sees a link to a
#                   folder as a folder that is a reparse point.
#   <folder>/data   the XDG data folder the program runs with, holding the
#                   trash that Wine moves deleted files into.
#
# The second folder, made only when it lies on another file system than the
# first, receives moves across volumes.
set -euo pipefail

folder="$1"
other="${2:-}"

rm -rf "$folder"
mkdir -p "$folder/links" "$folder/data/Trash/files" "$folder/data/Trash/info"
cd "$folder/links"

# A preset folder, and a linked folder that leads to it.
mkdir -p move/Bass
printf 'bass' > move/Bass/a.preset
ln -s Bass move/Fav

# Links back up the tree: one to the parent of its folder, one to its own folder.
mkdir -p loops/Real
printf '<state><PARAM id="gain" value="0.5"/></state>' > loops/Real/r.preset
ln -s .. loops/Real/up
ln -s . loops/self

# Two names of one file.
mkdir -p hard
printf 'hard' > hard/a.preset
ln hard/a.preset hard/b.preset

# A FIFO, which Windows code meets only under Wine: a reader that opened it
# as a file would wait for a writer.
mkdir -p special
mkfifo special/fifo.preset

if [[ -n "$other" ]]; then
    rm -rf "$other"
    parent="$(dirname "$other")"

    if [[ -d "$parent" && "$(stat -c %d "$parent")" != "$(stat -c %d "$folder")" ]]; then
        mkdir -p "$other"
    fi
fi
