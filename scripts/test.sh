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

# Every reader of outside bytes under libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, each for a fixed number of inputs (a build
# folder of its own: everything in it is compiled by clang with the
# sanitizers).
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOLI_BUILD_FUZZERS=ON -DZOLI_BUILD_TESTS=OFF
cmake --build build-fuzz --parallel "$jobs" --target zoli_fuzzers
ctest --test-dir build-fuzz -L fuzz --output-on-failure
