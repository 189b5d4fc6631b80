#!/usr/bin/env bash
# Copies built plug-ins into the user's plug-in folders.
#   install-plugins.sh <artefacts folder>
set -euo pipefail
artefacts="$1"

install_bundle() {   # <source> <destination folder>
    local source="$1" destination="$2"
    [[ -e "$source" ]] || return 0
    mkdir -p "$destination"
    rm -rf "${destination:?}/$(basename "$source")"
    cp -R "$source" "$destination/"
    echo "installed $destination/$(basename "$source")"
}

install_bundle "$artefacts/VST3/Zoli.vst3"   "$HOME/.vst3"
install_bundle "$artefacts/LV2/Zoli.lv2"     "$HOME/.lv2"
install_bundle "$artefacts/VST/libZoli.so"   "$HOME/.vst"
install_bundle "$artefacts/Standalone/Zoli"  "$HOME/.local/bin"
