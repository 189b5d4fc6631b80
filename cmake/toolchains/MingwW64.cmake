# Shared part of the two Windows toolchains: Debian's mingw-w64 cross compilers
# with the posix thread model (std::thread and std::mutex need it). Set
# ZOLI_MINGW_TRIPLET before including this file.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 10)

set(CMAKE_C_COMPILER   ${ZOLI_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZOLI_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${ZOLI_MINGW_TRIPLET}-windres)
set(CMAKE_AR           ${ZOLI_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB       ${ZOLI_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "Archive indexer")

# Libraries and headers come from the mingw sysroot (and from whatever extra
# prefixes the caller adds, such as the statically built image libraries);
# programs such as JUCE's code generator come from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ZOLI_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# JUCE's CMake package lives in the build machine's multiarch folder, which is
# not searched for a Windows target. A caller may point JUCE_DIR elsewhere (a
# patched copy, for instance).
if(NOT JUCE_DIR)
    set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "JUCE's CMake package")
endif()
