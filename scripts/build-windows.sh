#!/usr/bin/env bash
# Builds Zoli's Windows VST 2.4 plug-ins on Debian with the mingw-w64 cross
# compilers, from the same sources as the Linux build:
#   Zoli.dll    x86-64, exports VSTPluginMain
#   Zoli32.dll  i386,   exports VSTPluginMain and main
# Both land in build-windows/out. Everything this script downloads or builds
# stays in build-windows/.
#
#   build-windows.sh          build both DLLs
#   build-windows.sh --test   build them and run their tests under Wine
#   ZOLI_JOBS=<n>             compile jobs (default: the number of cores)
#
# Run from anywhere; installs what it needs through install-deps.sh when run
# as root (the compilers, zlib for mingw, Wine, GoogleTest's sources).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

run_tests=0
for arg in "$@"; do
    case "$arg" in
        --test) run_tests=1 ;;
        *) echo "usage: $0 [--test]" >&2; exit 2 ;;
    esac
done

work="$root/build-windows"
out="$work/out"
jobs="${ZOLI_JOBS:-$(nproc)}"
architectures=(x86_64 i686)

log() { printf '\n== %s\n' "$*"; }

#-------------------------------------------------------------------------------
# Packages: the cross compilers, zlib for mingw, Wine, GoogleTest's sources,
# and source entries for the two libraries built below.
missing_tools() {
    local tool
    for tool in x86_64-w64-mingw32-g++-posix i686-w64-mingw32-g++-posix dpkg-source ninja; do
        command -v "$tool" > /dev/null || return 0
    done
    [[ -f /usr/x86_64-w64-mingw32/lib/libz.a && -f /usr/i686-w64-mingw32/lib/libz.a ]] || return 0
    [[ -x /usr/lib/wine/wine64 ]] || command -v wine64 > /dev/null || return 0
    [[ -f /usr/src/googletest/CMakeLists.txt ]] || return 0
    [[ -n "$(apt-cache showsrc libpng1.6 2> /dev/null)" ]] || return 0
    return 1
}

if missing_tools; then
    if [[ "$(id -u)" != 0 ]]; then
        echo "Missing packages: run 'sudo ./scripts/install-deps.sh --windows' first." >&2
        exit 1
    fi
    log "Installing the Windows build's packages"
    ./scripts/install-deps.sh --windows
fi

#-------------------------------------------------------------------------------
# Debian's JUCE strips its bundled zlib, libjpeg and libpng, and mingw has
# packages for zlib only: libjpeg-turbo and libpng come from Debian's own
# source packages, built as static libraries for each architecture.
sources="$work/sources"

# Prints the folder of the unpacked source package, fetching it if needed. The
# newest version the archive lists can be missing from a mirror for a while,
# so older listed versions are tried in turn.
fetch_source() {
    local package="$1" folder="$sources/$1.folder"

    if [[ -f "$folder" && -d "$(cat "$folder")" ]]; then
        cat "$folder"
        return
    fi

    mkdir -p "$sources"
    local version unpacked
    for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rVu); do
        rm -rf "$sources/tmp"
        mkdir -p "$sources/tmp"
        if (cd "$sources/tmp" && apt-get source -q "$package=$version" >&2); then
            unpacked="$(find "$sources/tmp" -mindepth 1 -maxdepth 1 -type d)"
            rm -rf "$sources/${unpacked##*/}"
            mv "$unpacked" "$sources/"
            rm -rf "$sources/tmp"
            echo "$sources/${unpacked##*/}" > "$folder"
            cat "$folder"
            return
        fi
    done

    echo "Could not fetch the source package $package" >&2
    exit 1
}

# The libraries' compiles go through the compiler cache with this clone as
# ccache's base folder, as the project's own do (cmake/ZoliCompilerCache.cmake):
# their sources and build folders sit inside the clone, so a clone in another
# folder finds them in the cache.
compiler_launcher=""
if command -v ccache > /dev/null; then
    compiler_launcher="env;CCACHE_BASEDIR=$root;$(command -v ccache)"
fi

# build_library <arch> <name> <source folder> <cmake options...>
build_library() {
    local arch="$1" name="$2" source="$3"
    shift 3
    local build="$work/$arch/deps-build/$name" prefix="$work/$arch/deps"

    cmake -S "$source" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_C_COMPILER_LAUNCHER="$compiler_launcher" \
        "$@" > "$build.log" 2>&1 || { cat "$build.log"; exit 1; }
    cmake --build "$build" --parallel "$jobs" --target install >> "$build.log" 2>&1 \
        || { cat "$build.log"; exit 1; }
}

build_image_libraries() {
    local arch="$1" prefix="$work/$arch/deps"
    local jpeg png
    jpeg="$(fetch_source libjpeg-turbo)"
    png="$(fetch_source libpng1.6)"

    local stamp="$prefix/.built-from"
    if [[ -f "$stamp" && "$(cat "$stamp")" == "$jpeg $png" ]]; then
        return
    fi

    log "Building libjpeg-turbo and libpng for $arch"
    rm -rf "$prefix" "$work/$arch/deps-build"
    mkdir -p "$work/$arch/deps-build"

    build_library "$arch" jpeg "$jpeg" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF

    # JUCE's JPEG code reads the library's internal header too.
    cp "$jpeg/jpegint.h" "$prefix/include/"

    # JUCE includes jpeglib.h inside a namespace of its own and then names
    # that namespace's 'boolean'. The Windows jconfig.h skips its typedef when
    # <windows.h> (rpcndr.h) came first, which leaves the namespace without
    # one; the typedef is the same type as rpcndr.h's, so keep it always.
    local jconfig="$prefix/include/jconfig.h"
    grep -q '^#ifndef __RPCNDR_H__' "$jconfig" \
        || { echo "jconfig.h has changed: the boolean typedef needs a new look" >&2; exit 1; }
    sed -i -e '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' "$jconfig"
    grep -q '^typedef unsigned char boolean;' "$jconfig" && ! grep -q '__RPCNDR_H__' "$jconfig" \
        || { echo "could not patch jconfig.h" >&2; exit 1; }

    build_library "$arch" png "$png" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DPNG_HARDWARE_OPTIMIZATIONS=OFF

    echo "$jpeg $png" > "$stamp"
}

#-------------------------------------------------------------------------------
# A patched copy of Debian's JUCE, made here at build time and never kept in
# the source tree:
# - JUCEConfigVersion.cmake refuses any build whose pointer size differs from
#   the machine's, so the 32-bit build could not load the package at all;
# - juce_win32_ComSmartPtr.h swaps __uuidof for a template of its own under
#   32-bit mingw, which this mingw's COM headers do not compile with; mingw
#   has a working __uuidof for both architectures.
juce_cmake_source=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5
juce_modules_source=/usr/share/juce/modules
juce="$work/juce"

prepare_juce() {
    local stamp="$juce/.prepared" expected
    expected="$(stat -c %Y "$juce_cmake_source/JUCEConfig.cmake" "$juce_modules_source/juce_core/juce_core.h" | tr '\n' ' ')"

    if [[ -f "$stamp" && "$(cat "$stamp")" == "$expected" ]]; then
        return
    fi

    log "Copying and patching JUCE into $juce"
    rm -rf "$juce"
    mkdir -p "$juce"
    cp -a "$juce_modules_source" "$juce/modules"
    cp -a "$juce_cmake_source" "$juce/cmake"

    # The copy's package loads the copied modules.
    sed -i "s#\"$juce_modules_source#\"$juce/modules#g" "$juce/cmake/JUCEConfig.cmake"
    grep -q "\"$juce/modules/\${_juce_module}\"" "$juce/cmake/JUCEConfig.cmake" \
        || { echo "could not point JUCEConfig.cmake at the copied modules" >&2; exit 1; }

    # No pointer-size check: the package has no compiled parts to mismatch.
    sed -i 's/^if("FALSE")$/if(TRUE)/' "$juce/cmake/JUCEConfigVersion.cmake"
    grep -q '^if(TRUE)$' "$juce/cmake/JUCEConfigVersion.cmake" \
        || { echo "could not drop JUCE's pointer-size check" >&2; exit 1; }

    # The file has CRLF line ends; the substitution leaves them alone.
    local com="$juce/modules/juce_core/native/juce_win32_ComSmartPtr.h"
    sed -i 's/^#if (JUCE_MINGW \&\& JUCE_32BIT) || (! defined (_MSC_VER)/#if (! defined (_MSC_VER)/' "$com"
    grep -q '^#if (! defined (_MSC_VER) && ! defined (__uuidof))' "$com" \
        || { echo "could not patch juce_win32_ComSmartPtr.h" >&2; exit 1; }

    echo "$expected" > "$stamp"
}

#-------------------------------------------------------------------------------
build_architecture() {
    local arch="$1" build="$work/$1"

    log "Building the plug-in for $arch"
    cmake -S "$root" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release \
        -DJUCE_DIR="$juce/cmake" \
        -DZOLI_BUILD_TESTS=OFF \
        -DZOLI_WINDOWS_DEPS="$build/deps" \
        -DZOLI_WINDOWS_OUTPUT_DIR="$out"
    cmake --build "$build" --parallel "$jobs"
}

started=$(date +%s)
mkdir -p "$out"
prepare_juce
for arch in "${architectures[@]}"; do
    build_image_libraries "$arch"
    build_architecture "$arch"
done
log "Built in $(( $(date +%s) - started )) s:"
ls -l "$out"

if (( run_tests )); then
    for arch in "${architectures[@]}"; do
        log "Testing the $arch build"
        if ctest --test-dir "$work/$arch" -N | grep -q 'Total Tests: 0'; then
            # See tests/hosts/windows/CMakeLists.txt.
            echo "No Wine for $arch programs here: its DLL is checked through its headers only."
            continue
        fi
        started=$(date +%s)
        ctest --test-dir "$work/$arch" --output-on-failure
        echo "Tested in $(( $(date +%s) - started )) s."
    done
fi
