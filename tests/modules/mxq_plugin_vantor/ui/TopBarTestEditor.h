#pragma once

#include "TopBarTestSupport.h"

namespace mxq::test
{

/** An editor as a plug-in would build it: the header bar along the top of a
    plain panel, drawn with the framework's look-and-feel. The bar's menus
    draw with the framework's shared LookAndFeelMX whatever the default is;
    the windows the bar opens (the preset manager, the name and yes/no
    dialogs) sit on the desktop and take the default look-and-feel, so the
    editor makes its own look the default while it lives, as a plug-in drawn
    wholly with the framework's look would. */
class TopBarTestEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int barHeight = 28;

    TopBarTestEditor (juce::AudioProcessor& p, ConfigurationTarget& target, MessageRouterProxy& router)
        : juce::AudioProcessorEditor (p),
          bar (target, *this, router, juce::URL ("https://havrelaudio.com"))
    {
        setLookAndFeel (&lookAndFeel);
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        addAndMakeVisible (bar);
        setSize (420, 208);
    }

    ~TopBarTestEditor() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
    }

    void resized() override                     { bar.setBounds (getLocalBounds().removeFromTop (barHeight)); }
    void paint (juce::Graphics& g) override     { g.fillAll (Palette::background); }

    LookAndFeelMX lookAndFeel;
    TopBar bar;
};

/** A library like the ones people keep: a "Factory" folder with a sub-folder
    and a "User" folder, each preset with its own gain. */
class SampleLibraryTest : public HeaderTest
{
public:
    void SetUp() override
    {
        HeaderTest::SetUp();
        target.reset();

        const auto factory = temp.makeFolder ("sample/Factory");
        const auto userPresets = temp.makeFolder ("sample/User");
        temp.write ("sample/Factory/Gentle Hiss.preset", presetText (0.15f, "zoli-test", "Gentle Hiss"));
        temp.write ("sample/Factory/Rooms/Tape Floor.preset", presetText (0.35f, "zoli-test", "Tape Floor"));
        temp.write ("sample/Factory/Rooms/Warm Room.preset", presetText (0.65f, "zoli-test", "Warm Room"));
        temp.write ("sample/User/Night Mix.preset", presetText (0.85f, "zoli-test", "Night Mix"));

        library->releaseTopLevelFolders();
        library = LibrarySuperRoot::build ({ factory, userPresets });
        target = std::make_unique<TestPresetTarget> (*processor, library, targets, router);
    }

    /** The test editor over the sample library; the fixture's own editor
        stays unused. */
    std::unique_ptr<TopBarTestEditor> makeEditor()
    {
        auto made = std::make_unique<TopBarTestEditor> (*processor, *target, *proxy);
        made->bar.opener = &opener;
        return made;
    }

    /** Where pictures for people to look at go: next to the test program,
        in the build folder. */
    static juce::File pictureFile (const juce::String& name)
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (name);
    }

    HeaderRecordingOpener opener;
};

} // namespace mxq::test
