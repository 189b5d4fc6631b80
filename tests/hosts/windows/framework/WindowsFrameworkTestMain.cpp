#include "ChildProcesses.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    if (const auto childResult = windows_test::runChildEntryIfAsked (argc, argv))
        return *childResult;

    ::testing::InitGoogleTest (&argc, argv);

    // The preset code posts to JUCE's message thread.
    const juce::ScopedJuceInitialiser_GUI juce;

    return RUN_ALL_TESTS();
}
