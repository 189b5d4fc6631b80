#include "TestChildProcess.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Components, fonts and images need JUCE's GUI layer even without a display.
    const juce::ScopedJuceInitialiser_GUI juce;

    if (const auto childResult = mxq::test::runChildEntryIfAsked())
        return *childResult;

    return RUN_ALL_TESTS();
}
