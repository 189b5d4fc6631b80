# zoli_juce_host_program(<target> <display name>): a console program that hosts
# plug-ins with JUCE. Hosting needs its own JUCE build with the hosting code
# switched on, so such programs cannot share the plug-in's archive. Debian's
# JUCE has no FLAC or Ogg Vorbis code, and nothing here needs a browser or
# curl.
function(zoli_juce_host_program target display_name)
    juce_add_console_app(${target} PRODUCT_NAME "${display_name}")
    target_compile_definitions(${target} PRIVATE
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0)
endfunction()
