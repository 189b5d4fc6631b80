#!/usr/bin/env bash
# Scans and renders Zoli's VST 2.4 binary with Ardour 7, headless (Debian
# packages ardour and its ardour7-lua session tool).
#
#   render-vst2.sh <Zoli VST binary> <opcode probe binary> <output folder>
#
# Run 1 scans and renders the binary itself; run 2 loads it through the
# opcode probe, which records what crosses the interface. Everything lands in
# the output folder: scanner output and cache, Lua session output, the WAV
# exports and the probe's records.
set -euo pipefail

zoli="$(realpath "$1")"
probe="$(realpath "$2")"
out="$3"
here="$(cd "$(dirname "$0")" && pwd)"
ardour_lib=/usr/lib/ardour7
float_preset=5a0c7e2e-8d1b-4b7e-9a52-2f9a3c6d1e01

rm -rf "$out"
mkdir -p "$out"
out="$(realpath "$out")"

# A private home for each run: Ardour's configuration (dummy backend shown,
# a float WAV export preset without dither) and its plug-in cache.
make_home() {   # <folder>
    local home="$1"
    mkdir -p "$home/.config/ardour7/export" "$home/.cache"
    cat > "$home/.config/ardour7/config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour><Config><Option name="hide-dummy-backend" value="0"/></Config></Ardour>
XML
    # Ardour's own "BWAV 32float Export" format, no dither.
    cat > "$home/.config/ardour7/export/zoli-float.preset" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$float_preset" name="Zoli float WAV">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="timespan" enabled="1"/>
  </ExportFilename>
</ExportPreset>
XML
}

run_with_home() {   # <home> <command...>
    local home="$1"
    shift
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_DATA_HOME="$home/.local/share" "$@"
}

scan() {   # <home> <plug-in file> <log>
    run_with_home "$1" env LD_LIBRARY_PATH="$ardour_lib" \
        timeout 120 "$ardour_lib/ardour-vst-scanner" -v -f "$2" > "$3" 2>&1
}

# Ardour 7.3's export corrupts the heap in some headless sessions, with or
# without any plug-in (about one session in twelve here), and glibc aborts
# the process. Such a session is run again from scratch, a few times at
# most; any other failure is final. Each aborted run's log is kept beside
# the last one.
render() {   # <home> <plug-in folder> <render folder> <log>
    local attempt status
    for attempt in 1 2 3 4; do
        rm -rf "$3"
        mkdir -p "$3"
        [[ -z "${ZOLI_VST2_PROBE_LOG:-}" ]] || rm -f "$ZOLI_VST2_PROBE_LOG"
        status=0
        run_with_home "$1" env LXVST_PATH="$2" ZOLI_RENDER_OUT="$3" ZOLI_EXPORT_PRESET="$float_preset" \
            timeout 300 ardour7-lua "$here/render-vst2.lua" > "$4" 2>&1 || status=$?
        (( status == 134 )) || return "$status"
        mv "$4" "$4.aborted-$attempt"
        echo "ardour7-lua aborted; its log is $4.aborted-$attempt"
    done
    return "$status"
}

# Run 1: Zoli's binary as it is installed.
make_home "$out/home-zoli"
mkdir -p "$out/vst-zoli"
ln -s "$zoli" "$out/vst-zoli/$(basename "$zoli")"
scan "$out/home-zoli" "$out/vst-zoli/$(basename "$zoli")" "$out/scan.txt"
cp "$out"/home-zoli/.cache/ardour7/vst/*.v2i "$out/scan.v2i"
render "$out/home-zoli" "$out/vst-zoli" "$out/render" "$out/render.txt"

# Run 2: the same binary behind the opcode probe.
make_home "$out/home-probe"
mkdir -p "$out/vst-probe"
ln -s "$probe" "$out/vst-probe/$(basename "$probe")"
export ZOLI_VST2_PROBE_TARGET="$zoli"
ZOLI_VST2_PROBE_LOG="$out/probe-scan.log" \
    scan "$out/home-probe" "$out/vst-probe/$(basename "$probe")" "$out/probe-scan.txt"
ZOLI_VST2_PROBE_LOG="$out/probe-session.log" \
    render "$out/home-probe" "$out/vst-probe" "$out/probe-render" "$out/probe-render.txt"

echo "Ardour renders of $zoli in $out"
