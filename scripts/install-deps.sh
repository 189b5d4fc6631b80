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
    libcurl4-openssl-dev
)

test_packages=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth imagemagick x11-utils
    lilv-utils ardour
    lsp-plugins-lv2 x42-plugins
    valgrind
    fonts-dejavu-core
)

packages=("${build_packages[@]}")
if [[ "${1:-}" == "--test" ]]; then
    packages+=("${test_packages[@]}")
fi

# Another apt run (a second set-up, unattended upgrades) can hold apt's locks
# for minutes: wait for it instead of failing. apt waits for dpkg's lock by
# itself; a lock it does not wait for (the package lists') is tried again.
apt_get() {
    local log status
    log="$(mktemp)"
    for _ in $(seq 1 90); do
        status=0
        apt-get -o DPkg::Lock::Timeout=900 "$@" 2>"$log" || status=$?
        cat "$log" >&2
        if [[ "$status" -eq 0 ]] || ! grep -qiE "could not get lock|unable to (lock|acquire)" "$log"; then
            rm -f "$log"
            return "$status"
        fi
        echo "apt is busy; trying again in 10 s" >&2
        sleep 10
    done
    rm -f "$log"
    return 1
}

export DEBIAN_FRONTEND=noninteractive
apt_get update
# No recommended packages: they would pull in third-party plug-in SDK headers.
apt_get install -y --no-install-recommends "${packages[@]}"
