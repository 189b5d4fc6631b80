#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole suite:
# unit tests, the real-host tests and the sanitizer runs. Run as root from the
# source tree.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --test
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug -DZOLI_BUILD_TESTS=ON
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"

# Audio-thread races: the processor tests again, built with ThreadSanitizer.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DZOLI_SANITIZER=thread
cmake --build build-tsan --parallel "$jobs" --target zoli_processor_tests
# Without address-space randomisation: this compiler's ThreadSanitizer cannot
# map its shadow memory on kernels that randomise more bits than Debian's.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    setarch "$(uname -m)" -R ./build-tsan/tests/plugin/zoli_processor_tests --gtest_filter='Threads.*'

# Memory faults in the framework (use after free, double delete): its test
# program again, built with AddressSanitizer. It links JUCE and the framework
# only, so the plug-in is not rebuilt for this. The death tests' children
# report to their parent.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZOLI_SANITIZER=address
cmake --build build-asan --parallel "$jobs" --target mxq_brantle_juce_tests
HOME="$PWD/build-asan/test-home" \
    ./build-asan/tests/modules/mxq_brantle_juce_tests --gtest_filter='-*OnScreen*:*Child.*'
# Owners delete dialogs from inside their result functions, also after real
# key presses: those real-window tests too, in a virtual display.
HOME="$PWD/build-asan/test-home" ASAN_OPTIONS="detect_leaks=0:halt_on_error=1" \
    ./tests/support/with-xvfb.sh 1280x1024x24 ./build-asan/tests/modules/mxq_brantle_juce_tests \
    --gtest_filter='*OnScreen*Dialog*'

# Every reader of outside bytes under libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, each for a fixed number of inputs (a build
# folder of its own: everything in it is compiled by clang with the
# sanitizers).
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOLI_BUILD_FUZZERS=ON -DZOLI_BUILD_TESTS=OFF
cmake --build build-fuzz --parallel "$jobs" --target zoli_fuzzers
ctest --test-dir build-fuzz -L fuzz --output-on-failure

# The Windows DLLs, cross-built with mingw-w64, and their tests under Wine.
./scripts/build-windows.sh --test
