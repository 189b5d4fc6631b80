#!/usr/bin/env bash
# Installs the Debian packages Zoli needs. Run as root.
#   install-deps.sh          what building the plug-in needs
#   install-deps.sh --test   that, plus the hosts and tools the tests use,
#                            plus what the Windows build needs
#   install-deps.sh --windows what the Windows build (build-windows.sh) needs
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
    xvfb xauth imagemagick x11-utils libxtst6
    lilv-utils ardour
    lsp-plugins-lv2 x42-plugins
    valgrind
    fonts-dejavu-core
    libxtst6
)

# The Windows DLLs: cross compilers, zlib for mingw, Wine and GoogleTest's
# sources for the tests, dpkg-dev to unpack the image libraries' Debian
# sources.
windows_packages=(
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
    wine64 googletest dpkg-dev ninja-build
)

packages=("${build_packages[@]}")
case "${1:-}" in
    --test)    packages+=("${test_packages[@]}" "${windows_packages[@]}") ;;
    --windows) packages=("${windows_packages[@]}") ;;
esac

# The Windows build compiles libjpeg-turbo and libpng from Debian's source
# packages, which needs source entries. They are derived from the Debian
# entries this machine already has, so they point at the same mirror.
enable_debian_sources() {
    if grep -Eqs '^[[:space:]]*(deb-src|Types:.*deb-src)' \
            /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
        return
    fi

    local derived=/etc/apt/sources.list.d/zoli-debian-src
    local files=(/etc/apt/sources.list.d/*.sources)

    # deb822 stanzas of the Debian archive, enabled and of type deb.
    if [[ -e "${files[0]}" ]]; then
        awk 'function flush() {
                 if (stanza != "" && isDeb && isDebian && enabled) printf "%s\n", stanza
                 stanza = ""; isDeb = 0; isDebian = 0; enabled = 1
             }
             BEGIN { enabled = 1 }
             FNR == 1 { flush() }
             /^[[:space:]]*$/ { flush(); next }
             /^#/ { next }
             /^Types:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) isDeb = 1; stanza = stanza "Types: deb-src\n"; next }
             /^Enabled:[[:space:]]*no/ { enabled = 0 }
             /^Signed-By:.*debian-archive-keyring/ { isDebian = 1 }
             /^URIs:.*\/debian(-security)?\/?([[:space:]]|$)/ { isDebian = 1 }
             { stanza = stanza $0 "\n" }
             END { flush() }' "${files[@]}" > "$derived.sources"
        [[ -s "$derived.sources" ]] || rm -f "$derived.sources"
    fi

    # One-line entries of the Debian archive.
    if [[ -f /etc/apt/sources.list ]]; then
        sed -nE 's#^[[:space:]]*deb([[:space:]]+\[[^]]*\])?([[:space:]]+[^[:space:]]+/debian(-security)?/?[[:space:]].*)$#deb-src\1\2#p' \
            /etc/apt/sources.list > "$derived.list"
        [[ -s "$derived.list" ]] || rm -f "$derived.list"
    fi
}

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
if [[ "${1:-}" == "--test" || "${1:-}" == "--windows" ]]; then
    enable_debian_sources
fi
apt_get update
# No recommended packages: they would pull in third-party plug-in SDK headers.
apt_get install -y --no-install-recommends "${packages[@]}"
