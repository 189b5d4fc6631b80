# The in-house framework, as JUCE modules. The plug-in compiles them into its
# shared code; every other program links the module's library zoli_<module>
# (see zoli_framework_library in ZoliJuce.cmake), compiled once for all.
juce_add_module(${CMAKE_SOURCE_DIR}/modules/mxq_brantle_juce)
juce_add_module(${CMAKE_SOURCE_DIR}/modules/mxq_plugin_vantor)

zoli_framework_library(mxq_brantle_juce)
# The module's embedded fonts and pictures.
target_link_libraries(zoli_mxq_brantle_juce PRIVATE mxq_brantle_assets)

zoli_framework_library(mxq_plugin_vantor)
