/*
 * Tests who owns the process-wide objects behind the editor. Each knob's look-and-feel holds
 * SharedAssets and the TooltipWindow through SharedResourcePointer, so the counts rise by two with
 * each editor, and the objects go with the last knob. Counts are read with otherHoldersOf, which
 * adds and drops a reference of its own. The last test opens and closes editors while another
 * thread keeps calling processBlock.
 */
#include "EditorTestSupport.h"

#include <atomic>
#include <thread>

using namespace editor_test;

namespace
{
    /** Holders of a process-wide object other than the caller. Asking makes
        one when nobody holds it, and gives it back at once.
    */
    template <typename Shared>
    int otherHoldersOf()
    {
        // The probe adds one reference, creating the object if nobody held it; hence the -1. When
        // the count was zero, the probe's destruction deletes the object again.
        const juce::SharedResourcePointer<Shared> probe;
        return probe.getReferenceCount() - 1;
    }

    struct EditorLifetime : public ::testing::Test
    {
        ZoliAudioProcessor first, second;

        // Delivers messages posted by deleted editors before the next test starts.
        void TearDown() override   { zoli_test::dispatchPendingMessages(); }
    };

    juce::TooltipWindow* tooltipOf (ZoliAudioProcessorEditor& editor)
    {
        return &editor.getMasterKnob().getKnobLookAndFeel().tooltipWindow.get();
    }
}

TEST_F (EditorLifetime, TheKnobsHoldTheSharedObjectsAndTheLastOneFreesThem)
{
    // Precondition: any holder outside the editors would shift every count that follows.
    ASSERT_EQ (otherHoldersOf<mxq::SharedAssets>(), 0) << "something outside the editors holds the assets";

    auto editorA = std::make_unique<ZoliAudioProcessorEditor> (first);

    // Two knobs, one look-and-feel each; the editor itself let go after building.
    EXPECT_EQ (otherHoldersOf<mxq::SharedAssets>(), 2);
    EXPECT_EQ (otherHoldersOf<juce::TooltipWindow>(), 2);

    juce::Component::SafePointer<juce::TooltipWindow> tooltip (tooltipOf (*editorA));
    ASSERT_NE (tooltip.getComponent(), nullptr);
    // Kept to check that a second editor shares this same object.
    auto* assets = &*editorA->getMasterKnob().getKnobLookAndFeel().assets;

    auto editorB = std::make_unique<ZoliAudioProcessorEditor> (second);
    EXPECT_EQ (otherHoldersOf<mxq::SharedAssets>(), 4);
    EXPECT_EQ (&*editorB->getNoiseKnob().getKnobLookAndFeel().assets, assets);
    EXPECT_EQ (tooltipOf (*editorB), tooltip.getComponent());

    // The footer shares the banner's pixels rather than a copy.
    EXPECT_EQ (editorA->getFooterImage().getPixelData(), assets->bannerImage.getPixelData());

    editorA.reset();
    EXPECT_EQ (otherHoldersOf<mxq::SharedAssets>(), 2);
    // Still alive, because editorB's two knobs hold it.
    EXPECT_NE (tooltip.getComponent(), nullptr);

    editorB.reset();
    EXPECT_EQ (otherHoldersOf<mxq::SharedAssets>(), 0);
    EXPECT_EQ (tooltip.getComponent(), nullptr) << "the last knob must delete the tooltip window";
}

TEST_F (EditorLifetime, OpeningAgainMakesThemAfresh)
{
    for (int round = 0; round < 3; ++round)
    {
        auto editor = std::make_unique<ZoliAudioProcessorEditor> (first);
        juce::Component::SafePointer<juce::TooltipWindow> tooltip (tooltipOf (*editor));

        ASSERT_NE (tooltip.getComponent(), nullptr);
        EXPECT_NE (editor->getFooterImage().getWidth(), 0);
        EXPECT_EQ (otherHoldersOf<mxq::SharedAssets>(), 2);

        editor.reset();
        EXPECT_EQ (tooltip.getComponent(), nullptr);
        EXPECT_EQ (otherHoldersOf<mxq::SharedAssets>(), 0);
    }
}

// Twenty editors are built, edited and destroyed while another thread keeps calling processBlock.
// The last round, 19, is odd and sets master to 0.75, which the final check expects to survive
// after the editors are gone.
TEST_F (EditorLifetime, ClosingTheEditorWhileTheHostProcessesIsSafe)
{
    first.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        while (running)
        {
            buffer.clear();
            first.processBlock (buffer, midi);
            ++blocks;
        }
    });

    for (int round = 0; round < 20; ++round)
    {
        auto editor = std::make_unique<ZoliAudioProcessorEditor> (first);
        editor->getMasterKnob().setValue (round % 2 == 0 ? 0.25 : 0.75, juce::sendNotificationSync);
        editor->getEnableButton().triggerClick();
        zoli_test::dispatchPendingMessages();
        editor.reset();
        zoli_test::dispatchPendingMessages();
    }

    // Let the audio thread run at least a few blocks with no editor at all.
    const auto target = blocks.load() + 10;
    while (blocks.load() < target)
        std::this_thread::yield();

    running = false;
    audio.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_NEAR (rawValue (first, ParameterTable::master.id), 0.75f, 1.0e-6f);
}
