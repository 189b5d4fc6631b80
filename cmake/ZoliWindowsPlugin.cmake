# The Windows deliverables, cross-built by scripts/build-windows.sh:
# Zoli.dll (x86-64) and Zoli32.dll (i386), VST 2.4 plug-ins that import
# nothing but Windows system libraries.
#
# ZOLI_WINDOWS_DEPS: prefix of the static libjpeg and libpng built for this
#   architecture (Debian's JUCE has no copy of its own, mingw no package);
#   the Windows test programs' JUCE links them too.
# ZOLI_WINDOWS_OUTPUT_DIR: where the finished DLL is copied, if set.
set(ZOLI_WINDOWS_DEPS "" CACHE PATH "Prefix of the static libjpeg and libpng for this architecture")
set(ZOLI_WINDOWS_OUTPUT_DIR "" CACHE PATH "Folder that receives the finished DLL")

if(NOT EXISTS "${ZOLI_WINDOWS_DEPS}/lib/libpng16.a" OR NOT EXISTS "${ZOLI_WINDOWS_DEPS}/lib/libjpeg.a")
    message(FATAL_ERROR "ZOLI_WINDOWS_DEPS must hold static libjpeg and libpng "
                        "(scripts/build-windows.sh builds them)")
endif()

add_library(zoli_windows_png STATIC IMPORTED GLOBAL)
set_target_properties(zoli_windows_png PROPERTIES
    IMPORTED_LOCATION ${ZOLI_WINDOWS_DEPS}/lib/libpng16.a
    INTERFACE_INCLUDE_DIRECTORIES ${ZOLI_WINDOWS_DEPS}/include
    INTERFACE_LINK_LIBRARIES z)

add_library(zoli_windows_jpeg STATIC IMPORTED GLOBAL)
set_target_properties(zoli_windows_jpeg PROPERTIES
    IMPORTED_LOCATION ${ZOLI_WINDOWS_DEPS}/lib/libjpeg.a
    INTERFACE_INCLUDE_DIRECTORIES ${ZOLI_WINDOWS_DEPS}/include)

# JUCE's image code, compiled in zoli_juce, reads them.
target_link_libraries(zoli_juce PUBLIC zoli_windows_png zoli_windows_jpeg)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(zoli_dll_name "${ZOLI_PRODUCT_NAME}32")
    # 32-bit hosts also look the entry up under its older name.
    target_sources(Zoli_VST PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../plugin/windows/Vst2MainExport.cpp)
else()
    set(zoli_dll_name "${ZOLI_PRODUCT_NAME}")
endif()

# The version block in the DLL's resources.
string(REPLACE "." "," ZOLI_VERSION_COMMAS "${ZOLI_VERSION}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/../plugin/windows/ZoliVersion.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/ZoliVersion.rc @ONLY)
target_sources(Zoli_VST PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/ZoliVersion.rc)

# Named as hosts expect, without mingw's "lib" prefix. Linked statically, so
# that the C++ runtime, winpthreads and zlib travel inside the DLL: a host
# offers none of them. Shipped without the symbol table.
set_target_properties(Zoli_VST PROPERTIES PREFIX "" OUTPUT_NAME "${zoli_dll_name}")
target_link_options(Zoli_VST PRIVATE -static $<$<CONFIG:Release,MinSizeRel>:-s>)

# The linker's map of the DLL, kept beside it: a crash report names each
# frame by module and offset, and the map turns an offset into a function.
set(zoli_dll_map "${CMAKE_CURRENT_BINARY_DIR}/${zoli_dll_name}.map")
target_link_options(Zoli_VST PRIVATE "-Wl,-Map=${zoli_dll_map}")

if(ZOLI_WINDOWS_OUTPUT_DIR)
    add_custom_command(TARGET Zoli_VST POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory "${ZOLI_WINDOWS_OUTPUT_DIR}"
        COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:Zoli_VST>" "${zoli_dll_map}" "${ZOLI_WINDOWS_OUTPUT_DIR}/"
        VERBATIM)
endif()
