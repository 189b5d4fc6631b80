# JUCE as Zoli builds it: the settings every binary shares, and the two JUCE
# builds that the plug-in and the programs link.
#
# JUCE's modules are compiled into two static libraries, each once per build
# configuration however many binaries use it:
#
#   zoli_juce          JUCE's modules as the plug-in uses them, compiled with
#                      the plug-in's own definitions (zoli_juce_compile_as_plugin)
#                      and as position-independent code: the plug-in's shared
#                      code links it, and so do the framework modules'
#                      libraries below and programs that only use JUCE.
#   zoli_juce_hosting  The same modules with JUCE's plug-in hosting switched on
#                      (VST 2.4, VST3, LV2) and modal loops allowed, for
#                      programs that load plug-ins.
#
# Linking one of them brings JUCE's headers, its configuration and its system
# libraries. A program must never link a juce:: module target as well (that
# compiles the module into the program again), nor both libraries, nor
# zoli_juce_hosting and the plug-in's shared code.

# zoli_juce_settings(<target> <PUBLIC|PRIVATE|INTERFACE>): the JUCE
# configuration shared by the plug-in and every program. Debian's JUCE has no
# FLAC or Ogg Vorbis code, and nothing here needs a browser. Log and
# crash-report uploads go over https, which only JUCE's curl backend speaks
# on Linux; libcurl is opened at run time, so hosts without it still load the
# plug-in (uploads then fail quietly).
function(zoli_juce_settings target scope)
    target_compile_definitions(${target} ${scope}
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_DISPLAY_SPLASH_SCREEN=0)
    target_link_libraries(${target} ${scope} juce::juce_recommended_config_flags)
endfunction()

# The JUCE modules in both libraries: what the plug-in and the framework use.
set(ZOLI_JUCE_MODULES
    juce_audio_utils
    juce_audio_processors
    juce_audio_formats
    juce_cryptography
    juce_gui_extra)

# _zoli_add_juce_library(<target> <definitions...>): JUCE's modules compiled
# into a static library whose users get the same definitions and include
# folders, except the plug-in's own (JucePlugin_..., the shared-code flag),
# which only the plug-in's sources see. Built only when something needs it.
function(_zoli_add_juce_library target)
    add_library(${target} STATIC EXCLUDE_FROM_ALL)

    foreach(module IN LISTS ZOLI_JUCE_MODULES)
        target_link_libraries(${target} PRIVATE juce::${module})
    endforeach()

    zoli_juce_settings(${target} PUBLIC)
    target_compile_definitions(${target}
        PUBLIC
            ${ARGN}
        INTERFACE
            # Each module's "available" flag and JUCE's own configuration.
            "$<FILTER:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,EXCLUDE,^(JucePlugin_|JUCE_SHARED_CODE|JUCE_STANDALONE_APPLICATION)>")
    target_include_directories(${target} INTERFACE
        $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)

    # What JUCE's own app targets link on Linux besides the modules' libraries.
    if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
        target_link_libraries(${target} PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()
endfunction()

_zoli_add_juce_library(zoli_juce
    JUCE_MODAL_LOOPS_PERMITTED=0)
# It goes into the plug-in's shared libraries, which export nothing but their
# entry points.
set_target_properties(zoli_juce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# zoli_juce_compile_as_plugin(<plugin>): zoli_juce compiled with the
# definitions JUCE gave the plug-in's shared code <plugin> (its name, its
# formats, the shared-code flag), so that JUCE in the plug-in is the very
# build the programs link. Call it once the plug-in's definitions are set.
function(zoli_juce_compile_as_plugin plugin)
    get_target_property(definitions ${plugin} COMPILE_DEFINITIONS)
    target_compile_definitions(zoli_juce PRIVATE ${definitions})
endfunction()

_zoli_add_juce_library(zoli_juce_hosting
    JUCE_PLUGINHOST_VST=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    # JUCE's LV2 host reports restored values only after a turn of the
    # message loop, which the host tests run by hand.
    JUCE_MODAL_LOOPS_PERMITTED=1)
# The VST 2.4 host reads the binary interface from our own headers.
target_link_libraries(zoli_juce_hosting PRIVATE juce_vst2_sdk)

# zoli_juce_host_program(<target>): a console program that hosts plug-ins,
# linked with zoli_juce_hosting. Add its sources with target_sources.
function(zoli_juce_host_program target)
    add_executable(${target})
    target_link_libraries(${target} PRIVATE zoli_juce_hosting)
endfunction()

# zoli_framework_library(<module>): the framework module <module> (added with
# juce_add_module) compiled once into the static library zoli_<module>, on top
# of zoli_juce and of the libraries of the framework modules it depends on.
# The plug-in links it as the programs do. JUCE modules it depends on join
# zoli_juce and zoli_juce_hosting.
function(zoli_framework_library module)
    get_target_property(sources ${module} INTERFACE_SOURCES)
    get_target_property(dependencies ${module} INTERFACE_LINK_LIBRARIES)

    set(target zoli_${module})
    add_library(${target} STATIC EXCLUDE_FROM_ALL ${sources})
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/modules)
    target_compile_definitions(${target} PUBLIC JUCE_MODULE_AVAILABLE_${module}=1)
    target_link_libraries(${target}
        PUBLIC zoli_juce
        PRIVATE juce::juce_recommended_warning_flags)

    foreach(dependency IN LISTS dependencies)
        string(REGEX REPLACE "^juce::" "" name "${dependency}")

        if(TARGET zoli_${name})
            # Another framework module.
            target_link_libraries(${target} PUBLIC zoli_${name})
        elseif(name MATCHES "^juce_")
            # A JUCE module: compiled into the JUCE libraries, not in here.
            target_link_libraries(zoli_juce PRIVATE juce::${name})
            target_link_libraries(zoli_juce_hosting PRIVATE juce::${name})
        elseif(dependency)
            # A system library the module's declaration names.
            target_link_libraries(${target} PUBLIC ${dependency})
        endif()
    endforeach()
endfunction()
