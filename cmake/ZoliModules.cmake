# The in-house framework, as JUCE modules. Their sources are compiled into
# whatever links them, so the plug-in and each test program get their own copy.
juce_add_module(${CMAKE_SOURCE_DIR}/modules/mxq_brantle_juce)
juce_add_module(${CMAKE_SOURCE_DIR}/modules/mxq_plugin_vantor)
