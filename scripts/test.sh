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
