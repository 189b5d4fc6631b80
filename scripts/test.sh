#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole suite:
# unit tests, the real-host tests, the sanitizer runs, the fuzz targets and
# the Windows DLLs' tests. Run as root from the source tree. Each step's time
# is printed at the end; README.md ("Set-up") says what to expect.
#
#   ZOLI_JOBS=<n>   compile and test jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${ZOLI_JOBS:-$(nproc)}"
export ZOLI_JOBS="$jobs"

# New build folders are made for Ninja (installed with the test
# dependencies): it starts a program's compiles while the libraries it links
# are still being built, where make waits for each library in turn. A folder
# made earlier keeps its generator.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"

step_names=()
step_seconds=()
step_cpu_seconds=()
step_started=""
step_cpu_started=0

# CPU seconds (user and system) of everything this script has run so far.
# `times` reports them only in this shell, not in a subshell, hence the file.
times_file="$(mktemp)"
cpu_seconds() {
    times > "$times_file"
    awk 'NR == 2 {
        total = 0
        for (i = 1; i <= 2; ++i) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] }
        printf "%d\n", total }' "$times_file"
}

# step <name>: closes the step before (noting its time) and opens the next.
step() {
    local now cpu
    now="$(date +%s)"
    cpu_seconds > "$times_file.cpu"
    cpu="$(cat "$times_file.cpu")"
    if [[ -n "$step_started" ]]; then
        step_seconds+=("$((now - step_started))")
        step_cpu_seconds+=("$((cpu - step_cpu_started))")
    fi
    step_started="$now"
    step_cpu_started="$cpu"
    if [[ $# -gt 0 ]]; then
        step_names+=("$1")
        printf '\n== %s\n' "$1"
    fi
}

minutes() { printf '%d:%02d' "$(($1 / 60))" "$(($1 % 60))"; }

report_steps() {
    local status=$? i total=0 cpu=0
    step
    printf '\n== Step times with %s jobs (wall, CPU)\n' "$jobs"
    for i in "${!step_seconds[@]}"; do
        printf '%7s %7s  %s\n' "$(minutes "${step_seconds[i]}")" "$(minutes "${step_cpu_seconds[i]}")" "${step_names[i]}"
        total=$((total + step_seconds[i]))
        cpu=$((cpu + step_cpu_seconds[i]))
    done
    printf '%7s %7s  in all%s\n' "$(minutes "$total")" "$(minutes "$cpu")" \
        "$([[ $status -eq 0 ]] || echo ", stopped by a failure")"
    rm -f "$times_file" "$times_file.cpu"
}
trap report_steps EXIT

step "Test dependencies"
./scripts/install-deps.sh --test

step "Debug build of everything"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug -DZOLI_BUILD_TESTS=ON
cmake --build build --parallel "$jobs"

step "Unit and host tests (CTest)"
ctest --test-dir build --output-on-failure --parallel "$jobs"

# Races: the processors' thread tests again, and the framework log's tests
# that exercise its writer thread, built with ThreadSanitizer.
step "ThreadSanitizer: build and run"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DZOLI_SANITIZER=thread
cmake --build build-tsan --parallel "$jobs" --target zoli_thread_tests
# Without address-space randomisation: this compiler's ThreadSanitizer cannot
# map its shadow memory on kernels that randomise more bits than Debian's.
# The test programs run here outside CTest get a time-out of their own, so
# that a hang ends the run with the program's name.
# The log's lines, which a Debug build of JUCE echoes, go to a file; when
# the program fails, its failures, the race reported and its last lines are
# shown (the whole is in the file).
thread_log=build-tsan/zoli_thread_tests.log
if ! TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    timeout --kill-after=30 1200 setarch "$(uname -m)" -R ./build-tsan/tests/plugin/zoli_thread_tests \
        > "$thread_log" 2>&1; then
    grep -E -B2 -A40 'Failure$|WARNING: ThreadSanitizer' "$thread_log" | head -n 400 || true
    tail -n 40 "$thread_log"
    echo "The whole output: $thread_log"
    exit 1
fi
grep -E '^\[ *(PASSED|SKIPPED|FAILED) *\]|tests? from .* ran' "$thread_log"

# One clang build for AddressSanitizer and the fuzz targets: everything in it
# (JUCE, the framework modules, the plug-in's shared code) is compiled with
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage
# hooks, so the framework's test program and the fuzz programs share JUCE and
# the framework.
step "Clang build with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOLI_BUILD_FUZZERS=ON -DZOLI_BUILD_TESTS=ON
cmake --build build-fuzz --parallel "$jobs" --target zoli_fuzzers mxq_brantle_juce_tests

# Memory faults in the framework (use after free, double delete): its test
# program under AddressSanitizer. The death tests' children report to their
# parent. Undefined behaviour is reported without stopping the run: JUCE's
# own image and memory code trips the checks here.
step "AddressSanitizer: framework tests"
HOME="$PWD/build-fuzz/test-home" timeout --kill-after=30 1800 \
    ./build-fuzz/tests/modules/mxq_brantle_juce_tests --gtest_filter='-*OnScreen*:*Child.*'
# Owners delete dialogs from inside their result functions, also after real
# key presses: those real-window tests too, in a virtual display.
HOME="$PWD/build-fuzz/test-home" ASAN_OPTIONS="detect_leaks=0:halt_on_error=1" \
    timeout --kill-after=30 900 ./tests/support/with-xvfb.sh 1280x1024x24 ./build-fuzz/tests/modules/mxq_brantle_juce_tests \
    --gtest_filter='*OnScreen*Dialog*'

# Every reader of outside bytes under libFuzzer, each for a fixed number of
# inputs, side by side.
step "Fuzz targets"
ctest --test-dir build-fuzz -L fuzz --output-on-failure --parallel "$jobs"

# The Windows DLLs, cross-built with mingw-w64, and their tests under Wine.
step "Windows builds and their tests under Wine"
./scripts/build-windows.sh --test
