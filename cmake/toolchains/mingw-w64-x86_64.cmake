# 64-bit Windows (x86-64) with Debian's mingw-w64 cross compilers.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(ZOLI_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwW64.cmake)
