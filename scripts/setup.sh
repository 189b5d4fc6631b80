#!/usr/bin/env bash
# Installs what Zoli needs, builds it in Release and installs the plug-ins into
# the user's plug-in folders. Run as root from the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

build_dir=build-release
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DZOLI_BUILD_TESTS=OFF
cmake --build "$build_dir" --parallel "$(nproc)"
./scripts/install-plugins.sh "$build_dir/plugin/Zoli_artefacts/Release"
