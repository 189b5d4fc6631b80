# 32-bit Windows (i386) with Debian's mingw-w64 cross compilers.
set(CMAKE_SYSTEM_PROCESSOR X86)
set(ZOLI_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwW64.cmake)
