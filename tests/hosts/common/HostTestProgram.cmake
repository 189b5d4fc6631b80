# zoli_add_host_test_program(<name> [HOSTS_PLUGINS] <sources...>): a GoogleTest
# program that loads Zoli's built binaries as any host would, or drives a host
# that does. It links JUCE (the hosting build with HOSTS_PLUGINS) and none of
# the plug-in's code; it gets the host-independent expectations from this
# folder and the places of the built bundles.
set(zoli_host_common_dir ${CMAKE_CURRENT_LIST_DIR})

function(zoli_add_host_test_program name)
    cmake_parse_arguments(ARG "HOSTS_PLUGINS" "" "" ${ARGN})

    add_executable(${name})

    if(ARG_HOSTS_PLUGINS)
        target_link_libraries(${name} PRIVATE zoli_juce_hosting)
    else()
        target_link_libraries(${name} PRIVATE zoli_juce)
    endif()

    target_sources(${name} PRIVATE
        ${ARG_UNPARSED_ARGUMENTS}
        ${zoli_host_common_dir}/ExpectedPlugin.cpp
        ${zoli_host_common_dir}/PluginBundles.cpp
        ${zoli_host_common_dir}/ReferenceNoise.cpp
        ${zoli_host_common_dir}/RenderCases.cpp
        ${zoli_host_common_dir}/RenderChecks.cpp
        ${zoli_host_common_dir}/TestSignal.cpp)

    target_include_directories(${name} PRIVATE ${zoli_host_common_dir} ${zoli_host_common_dir}/../../support)

    target_compile_definitions(${name} PRIVATE
        ZOLI_BUILT_VST3="$<GENEX_EVAL:$<TARGET_PROPERTY:Zoli_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
        ZOLI_BUILT_LV2="$<GENEX_EVAL:$<TARGET_PROPERTY:Zoli_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
        ZOLI_LV2_URI="${ZOLI_LV2_URI}")

    target_link_libraries(${name} PRIVATE GTest::gtest)

    add_dependencies(${name} Zoli_VST3 Zoli_LV2)

    if(TARGET Zoli_VST)
        target_compile_definitions(${name} PRIVATE ZOLI_BUILT_VST="$<TARGET_FILE:Zoli_VST>")
        add_dependencies(${name} Zoli_VST)
    endif()
endfunction()
