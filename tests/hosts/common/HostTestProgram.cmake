# zoli_add_host_test_program(<name> <sources...>): a GoogleTest program that
# loads Zoli's built binaries as any host would. It compiles its own JUCE and
# links none of the plug-in's code; it gets the host-independent expectations
# from this folder and the places of the built bundles.
set(zoli_host_common_dir ${CMAKE_CURRENT_LIST_DIR})

function(zoli_add_host_test_program name)
    zoli_juce_host_program(${name} "${name}")

    target_sources(${name} PRIVATE
        ${ARGN}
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

    target_link_libraries(${name} PRIVATE
        juce::juce_audio_basics
        juce::juce_recommended_config_flags
        GTest::gtest)

    add_dependencies(${name} Zoli_VST3 Zoli_LV2)

    if(TARGET Zoli_VST)
        target_compile_definitions(${name} PRIVATE ZOLI_BUILT_VST="$<TARGET_FILE:Zoli_VST>")
        add_dependencies(${name} Zoli_VST)
    endif()
endfunction()
