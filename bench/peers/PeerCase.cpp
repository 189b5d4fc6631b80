#include "PeerCase.h"

std::vector<PeerCase> makePeerCases()
{
    // Zoli at its defaults ("master" 0.5 and "noise_level" 0.5) and switched
    // on. The peers get the nearest equivalent: pink noise at about the same
    // RMS, added to the input where they have one, with the input scaled like
    // Zoli's "master", and with their spectrum analysers off (Zoli has none;
    // an analyser is work a noise source does not need). The host keeps every
    // plug-in out of bypass, so an LV2 "enabled" port is left on.
    return {
        { "Zoli (LV2)", "LV2", ZOLI_LV2_URI,
          { { "enable", "1" } }, true },

        { "Zoli (VST3)", "VST3", juce::File (ZOLI_VST3_BINARY_DIR).getChildFile ("../..").getFullPathName(),
          { { "Enable", "1" } } },

        { "Zoli (LV2) switched off", "LV2", ZOLI_LV2_URI,
          { { "enable", "0" } } },

        // What the VST3 wrapper and its host side cost alone.
        { "Zoli (VST3) switched off", "VST3", juce::File (ZOLI_VST3_BINARY_DIR).getChildFile ("../..").getFullPathName(),
          { { "Enable", "0" } } },

        // A generator without input: it writes its one output.
        { "x42 Test Signal (pink)", "LV2", "http://gareus.org/oss/lv2/testsignal",
          { { "mode", "Pink Noise" },
            { "reference", "-21.25" } } },

        // One generator into one channel, added to the input.
        { "LSP Noise Generator x1 (pink)", "LV2", "http://lsp-plug.in/plugins/lv2/noise_generator_x1",
          { { "nt_1", "LCG" }, { "cs_1", "Pink" }, { "ld_1", "Uniform" },
            { "na_1", "2.45" }, { "ns_1", "0" }, { "nm_1", "0" }, { "ni_1", "0" },
            { "cm_1", "Add" }, { "gg1_1", "1" }, { "gin_1", "1" }, { "gout_1", "1" },
            { "g_in", "1" }, { "g_out", "0.5" },
            { "ffti", "0" }, { "ffto", "0" }, { "fftg", "0" }, { "fftg_1", "0" } } },

        // Two generators, one into each channel: the same layout as Zoli's.
        { "LSP Noise Generator x2 (pink)", "LV2", "http://lsp-plug.in/plugins/lv2/noise_generator_x2",
          { { "nt_1", "LCG" }, { "cs_1", "Pink" }, { "ld_1", "Uniform" }, { "na_1", "2.45" },
            { "nt_2", "LCG" }, { "cs_2", "Pink" }, { "ld_2", "Uniform" }, { "na_2", "2.45" },
            { "cm_1", "Add" }, { "gg1_1", "1" }, { "gg2_1", "0" },
            { "cm_2", "Add" }, { "gg1_2", "0" }, { "gg2_2", "1" },
            { "g_in", "1" }, { "g_out", "0.5" },
            { "ffti", "0" }, { "ffto", "0" }, { "fftg", "0" },
            { "fftg_1", "0" }, { "fftg_2", "0" },
            { "ffti_1", "0" }, { "ffto_1", "0" }, { "ffti_2", "0" }, { "ffto_2", "0" } } },
    };
}
