#!/usr/bin/env bash
# Installs the Debian packages Zoli needs. Run as root.
#   install-deps.sh          what building the plug-in needs
#   install-deps.sh --test   that, plus the hosts and tools the tests use
set -euo pipefail

build_packages=(
    build-essential cmake pkg-config ccache
    juce-modules-source
    libfreetype-dev libasound2-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev
)

test_packages=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth imagemagick x11-utils
    lilv-utils ardour
    lsp-plugins-lv2 x42-plugins
    valgrind
    fonts-dejavu-core
    clang lld libclang-rt-dev
)

packages=("${build_packages[@]}")
if [[ "${1:-}" == "--test" ]]; then
    packages+=("${test_packages[@]}")
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
# No recommended packages: they would pull in third-party plug-in SDK headers.
apt-get install -y --no-install-recommends "${packages[@]}"
