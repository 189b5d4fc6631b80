#!/usr/bin/env bash
# Runs inside an X display: starts the Standalone app, finds its window,
# locates the 280 x 208 editor in it by the line under its header, checks a
# few pixels and saves the editor as <output folder>/zoli-editor.png.
#   capture.sh <Standalone binary> <output folder>
set -euo pipefail

app="$1"
out="$2"
editor_width=280
editor_height=208

# A home of its own: no saved window position or audio settings carry over.
export HOME="$out/home"
rm -rf "$HOME"
mkdir -p "$HOME"

"$app" >"$out/app.log" 2>&1 &
app_pid=$!
trap 'kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 1 300); do
    # The app makes and drops helper windows while it starts; a tree walk
    # that meets one of them going away just tries again.
    window="$(xwininfo -root -tree 2>/dev/null | awk '/"Zoli": \("Zoli"/ { print $1; exit }')" || window=""
    [[ -n "$window" ]] && break
    kill -0 "$app_pid" 2>/dev/null || { echo "the app quit before showing a window"; cat "$out/app.log"; exit 1; }
    sleep 0.1
done
[[ -n "$window" ]] || { echo "no Zoli window appeared"; cat "$out/app.log"; exit 1; }

# Prints "left top" of the editor inside the screenshot: where a run of
# editor_width pixels of the header line (0x474747) lies right under the
# header fill (0x0c0c0c); nothing when there is none yet.
find_editor() {
    local png="$1" width
    width="$(identify -format '%w' "$png")"
    stream -map rgb -storage-type char "$png" "$out/window.rgb"
    od -An -v -tx1 -w3 "$out/window.rgb" | awk -v w="$width" -v run="$editor_width" '
        { p[NR - 1] = $1 $2 $3 }
        END {
            n = NR
            for (i = w; i < n; ++i) {
                if (p[i] != "474747" || p[i - w] != "0c0c0c")
                    continue
                x = i % w
                if (x > 0 && p[i - 1] == "474747")
                    continue
                if (x + run > w)
                    continue
                ok = 1
                for (k = 1; k < run && ok; ++k)
                    ok = (p[i + k] == "474747")
                if (ok) { print x, int(i / w) - 44; exit }
            }
        }'
}

# Give the window a moment to paint; retry until the editor shows. The app
# may replace its first window while it settles, so look it up each time.
position=""
for _ in $(seq 1 60); do
    sleep 0.25
    window="$(xwininfo -root -tree 2>/dev/null | awk '/"Zoli": \("Zoli"/ { print $1; exit }')" || window=""
    [[ -n "$window" ]] || continue
    timeout 10 import -window "$window" "$out/window.png" 2>/dev/null || continue
    position="$(find_editor "$out/window.png")"
    [[ -n "$position" ]] && break
done
[[ -n "$position" ]] || { echo "no editor header found in the window"; exit 1; }
read -r left top <<<"$position"

failures=0

pixel() {
    identify -format "%[hex:p{$(( left + $1 )),$(( top + $2 ))}]" "$out/window.png"
}

expect_pixel() {
    local x="$1" y="$2" expected="$3" what="$4" actual
    actual="$(pixel "$x" "$y")"
    if [[ "$actual" == "$expected" ]]; then
        echo "ok   $what at ($x, $y): $actual"
    else
        echo "FAIL $what at ($x, $y): $actual, expected $expected"
        failures=$(( failures + 1 ))
    fi
}

read -r window_width window_height <<<"$(identify -format '%w %h' "$out/window.png")"
echo "window $window_width x $window_height, editor at ($left, $top)"

if (( top < 0 || top + editor_height > window_height )); then
    echo "FAIL the editor does not fit in the window"
    exit 1
fi

expect_pixel 10 10 0C0C0C "header fill"
expect_pixel 270 40 0C0C0C "header fill"
expect_pixel 0 44 474747 "line under the header"
expect_pixel 279 44 474747 "line under the header"
expect_pixel 140 43 0C0C0C "header fill above the line"
expect_pixel 140 128 FFFFFF "lit lamp of the ON button"

# The noise knob's value ring, at 9 o'clock: pink over the dark track.
ring="$(pixel 34 95)"
red=$(( 16#${ring:0:2} )); green=$(( 16#${ring:2:2} ))
if (( red > green + 60 )); then
    echo "ok   noise knob ring at (34, 95): $ring"
else
    echo "FAIL noise knob ring at (34, 95): $ring is not pink"
    failures=$(( failures + 1 ))
fi

import -window "$window" -crop "${editor_width}x${editor_height}+${left}+${top}" +repage "$out/zoli-editor.png"
read -r shot_width shot_height <<<"$(identify -format '%w %h' "$out/zoli-editor.png")"
if [[ "$shot_width" != "$editor_width" || "$shot_height" != "$editor_height" ]]; then
    echo "FAIL editor screenshot is $shot_width x $shot_height"
    failures=$(( failures + 1 ))
else
    echo "ok   editor screenshot $out/zoli-editor.png: $shot_width x $shot_height"
fi

if grep -q "JUCE Assertion failure" "$out/app.log"; then
    echo "FAIL the app reported a failed JUCE assertion:"
    grep "JUCE Assertion failure" "$out/app.log"
    failures=$(( failures + 1 ))
fi

exit $(( failures > 0 ))
