#!/usr/bin/env bash
# Fuzzes every reader of outside bytes for longer than the test command does,
# with random seeds: run it after changing a reader or a writer.
#
#   scripts/fuzz.sh [--minutes <n>] [<target>...]
#
# Every target (or those named: state, xml_text, options_file, preset_text,
# serializable_image, credentials) runs for n minutes (default 15), all side by
# side, each starting from its seed inputs and its corpus of earlier long runs
# (build-fuzz/fuzz-long/<target>/corpus). What a run finds that crashes,
# hangs, leaks or trips a sanitizer is kept as
# build-fuzz/fuzz-long/<target>/crash-… (or timeout-…, oom-…, leak-…), and the
# script fails. Run the program with such a file as its only argument to see
# the fault again; once it is mended, add the file to tests/fuzz/corpus/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=15
targets=()

while [[ $# -gt 0 ]]; do
    case "$1" in
        --minutes) minutes="$2"; shift 2 ;;
        --minutes=*) minutes="${1#*=}"; shift ;;
        -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
        -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
        *) targets+=("$1"); shift ;;
    esac
done

if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [[ "$minutes" -eq 0 ]]; then
    echo "fuzz.sh: --minutes takes a whole number of minutes above 0" >&2
    exit 2
fi

jobs="${ZOLI_JOBS:-$(nproc)}"
build=build-fuzz

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G "${CMAKE_GENERATOR:-Ninja}" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLI_BUILD_FUZZERS=ON -DZOLI_BUILD_TESTS=ON
fi
cmake --build "$build" --parallel "$jobs" --target zoli_fuzzers

if [[ ${#targets[@]} -eq 0 ]]; then
    for description in "$build"/fuzz-targets/*.sh; do
        targets+=("$(basename "$description" .sh)")
    done
fi

pids=()
for name in "${targets[@]}"; do
    description="$build/fuzz-targets/$name.sh"
    if [[ ! -f "$description" ]]; then
        echo "fuzz.sh: no fuzz target named $name" >&2
        exit 2
    fi

    program='' seeds='' dictionary='' max_len='' timeout=''
    # shellcheck source=/dev/null
    source "$description"

    # Absolute: the program runs inside the build folder.
    out="$PWD/$build/fuzz-long/$name"
    mkdir -p "$out/corpus"
    options=(-max_total_time=$((minutes * 60)) -timeout="$timeout" -print_final_stats=1
             -artifact_prefix="$out/")
    [[ -n "$dictionary" ]] && options+=(-dict="$dictionary")
    [[ -n "$max_len" ]] && options+=(-max_len="$max_len")

    echo "fuzz.sh: $name for $minutes minutes, log in $out/log.txt"
    (
        cd "$build"
        HOME="$PWD/fuzz-home" ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" \
            UBSAN_OPTIONS="print_stacktrace=1" \
            "$program" "${options[@]}" "$out/corpus" "$seeds"
    ) > "$out/log.txt" 2>&1 &
    pids+=("$!")
done

failed=0
for i in "${!pids[@]}"; do
    name="${targets[i]}"
    if wait "${pids[i]}"; then
        echo "fuzz.sh: $name clean: $(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$build/fuzz-long/$name/log.txt" | grep -Eo '[0-9]+$') inputs"
    else
        failed=1
        echo "fuzz.sh: $name FAILED; see $build/fuzz-long/$name/log.txt" >&2
        grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|artifact_prefix|Test unit written)' \
            "$build/fuzz-long/$name/log.txt" | head -n 8 >&2 || true
    fi
done
exit "$failed"
