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

# Folders to move to another volume, where they go as copies: ones that are
# or hold links (a copy would follow them), and ones as deep as such a move
# goes and one level deeper.
mkdir -p across/Target across/Top across/Nested/Sub across/Loop
printf 'target' > across/Target/t.preset
printf 'top' > across/Top/a.preset
ln -s ../Target across/Top/Fav
printf 'nested' > across/Nested/Sub/a.preset
ln -s ../../Target across/Nested/Sub/Fav
printf 'loop' > across/Loop/a.preset
ln -s .. across/Loop/up
ln -s Target across/Linked
mkdir -p "across/Deep127/$(printf 'd/%.0s' {1..127})" "across/Deep128/$(printf 'd/%.0s' {1..128})"
printf 'deep' > "across/Deep127/$(printf 'd/%.0s' {1..127})a.preset"
printf 'deep' > "across/Deep128/$(printf 'd/%.0s' {1..128})a.preset"

if [[ -n "$other" ]]; then
    rm -rf "$other"
    parent="$(dirname "$other")"

    if [[ -d "$parent" && "$(stat -c %d "$parent")" != "$(stat -c %d "$folder")" ]]; then
        mkdir -p "$other"
    fi
fi
