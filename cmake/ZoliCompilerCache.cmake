# The compiler cache (ccache), set up so that a clone in another folder finds
# what an earlier clone on the same machine compiled. Absolute paths would
# otherwise make every key differ: the sources', the build folder's, the
# include folders' and the working folder that goes into the debug
# information.
#
# - The base folder is the deepest folder holding both the sources and the
#   build folder. ccache rewrites paths under it to relative ones before it
#   hashes a compile; it is handed to ccache through the environment of each
#   compile, so no machine-wide ccache setting is needed or changed.
# - The debug information names that folder "." (debuggers started from the
#   source folder find the sources), which also lets ccache leave the working
#   folder out of the key.
#
# A launcher given on the command line wins (an empty one turns ccache off).

find_program(CCACHE_PROGRAM ccache)

if(NOT CCACHE_PROGRAM OR DEFINED CMAKE_CXX_COMPILER_LAUNCHER)
    return()
endif()

set(ZOLI_CCACHE_BASE_DIR "${CMAKE_SOURCE_DIR}")
while(NOT ZOLI_CCACHE_BASE_DIR STREQUAL "/")
    string(FIND "${CMAKE_BINARY_DIR}/" "${ZOLI_CCACHE_BASE_DIR}/" position)
    if(position EQUAL 0)
        break()
    endif()
    get_filename_component(ZOLI_CCACHE_BASE_DIR "${ZOLI_CCACHE_BASE_DIR}" DIRECTORY)
endwhile()

if(ZOLI_CCACHE_BASE_DIR STREQUAL "/")
    # Sources and build folder share no folder but the root: relative paths
    # up to the root would differ between clones anyway.
    set(CMAKE_C_COMPILER_LAUNCHER   ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    return()
endif()

set(zoli_ccache_launcher
    ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${ZOLI_CCACHE_BASE_DIR} ${CCACHE_PROGRAM})
set(CMAKE_C_COMPILER_LAUNCHER   ${zoli_ccache_launcher})
set(CMAKE_CXX_COMPILER_LAUNCHER ${zoli_ccache_launcher})
add_compile_options(-fdebug-prefix-map=${ZOLI_CCACHE_BASE_DIR}=.)
