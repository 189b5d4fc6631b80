/*
 * Checks LabelMX. Attached below a component, it overlaps the component by three pixels, keeps the
 * component's width and takes a height from its font. It keeps an owned child component filling
 * the label. A resize leaves an open text editor's bounds alone. On deletion it drops its
 * reference to a shared object and deletes its child. It also starts with its flags cleared.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

namespace
{
    // SetUp gives each test a target at (10, 20, 80, 40) inside a parent, with a label attached
    // below it using a 12 pt font.
    struct AttachedLabelMXTest : public ::testing::Test
    {
        juce::Component parent;
        juce::Component target;
        mxq::LabelMX label;

        void SetUp() override
        {
            parent.setBounds (0, 0, 300, 300);
            parent.addAndMakeVisible (target);
            target.setBounds (10, 20, 80, 40);
            label.setFont (juce::Font (12.0f));
            label.attachToComponent (&target, false);
        }
    };

    TEST_F (AttachedLabelMXTest, SitsBelowItsComponentOverlappingByThreePixels)
    {
        // The target's bottom is 20 + 40 = 60, so the top is 60 - 3 = 57. With a 12 pt font the
        // height is 20.
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (10, 57, 80, 20));
    }

    TEST_F (AttachedLabelMXTest, FollowsItsComponent)
    {
        // Moving the target repositions the label with no further call: the bottom is 130, so the
        // top is 127.
        target.setBounds (50, 100, 120, 30);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (50, 127, 120, 20));
    }

    TEST_F (AttachedLabelMXTest, TakesItsHeightFromTheLookAndFeelsLabelFont)
    {
        label.setFont (juce::Font (15.4f));
        target.setBounds (10, 20, 81, 40);
        // A 15.4 pt font gives a height of 23 instead of 20. The width follows the target's new
        // 81.
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (10, 57, 81, 23));
    }

    //==============================================================================
    TEST (LabelMX, KeepsItsChildAtItsOwnSizeAndPlace)
    {
        mxq::LabelMX label;
        label.setChildComponent (std::make_unique<juce::Component>());
        // The child keeps its own top-left of (4, 2) but takes the label's size.
        label.childComponent->setTopLeftPosition (4, 2);

        label.setSize (80, 20);

        EXPECT_EQ (label.childComponent->getBounds(), juce::Rectangle<int> (4, 2, 80, 20));
        EXPECT_TRUE (label.childComponent->isVisible());
        EXPECT_EQ (label.childComponent->getParentComponent(), &label);
    }

    // The label's resizing takes the place of juce::Label's, which would
    // stretch an open text editor over the label.
    TEST (LabelMX, LeavesAnOpenTextEditorsSizeAlone)
    {
        // The editor must keep its bounds whether or not a child is also being resized.
        for (const bool withChild : { false, true })
        {
            SCOPED_TRACE (withChild ? "with a child" : "without a child");

            mxq::LabelMX label ("name", "text");
            label.setBounds (0, 0, 80, 20);

            if (withChild)
                label.setChildComponent (std::make_unique<juce::Component>());

            label.showEditor();
            auto* editor = label.getCurrentTextEditor();
            ASSERT_NE (editor, nullptr);
            // These bounds differ from the label's, so any stretching by the resize would show.
            editor->setBounds (2, 3, 50, 14);

            label.setSize (120, 30);

            EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (2, 3, 50, 14));

            if (withChild)
            {
                // The child still follows the label to the full 120 x 30.
                EXPECT_EQ (label.childComponent->getBounds(), juce::Rectangle<int> (0, 0, 120, 30));
            }

            // Closes the editor, throwing away its text, before the label leaves scope.
            label.hideEditor (true);
        }
    }

    struct Tracked : public juce::ReferenceCountedObject {};

    TEST (LabelMX, ReleasesWhatItHoldsWhenDeleted)
    {
        juce::ReferenceCountedObjectPtr<Tracked> shared (new Tracked());
        juce::Component::SafePointer<juce::Component> child;

        {
            mxq::LabelMX label;
            // The label's own reference brings the count to 2, next to `shared`.
            label.sharedObject = shared.get();
            label.setChildComponent (std::make_unique<juce::Component>());
            child = label.childComponent.get();
            EXPECT_EQ (shared->getReferenceCount(), 2);
        }

        // Only `shared` holds the object now, and the child went with the label.
        EXPECT_EQ (shared->getReferenceCount(), 1);
        EXPECT_EQ (child.getComponent(), nullptr);
    }

    TEST (LabelMX, FlagsStartCleared)
    {
        mxq::LabelMX label ("name", "text");
        EXPECT_FALSE (label.hovered);
        EXPECT_FALSE (label.keepTextColour);
        EXPECT_EQ (label.getText(), "text");
        EXPECT_EQ (label.getName(), "name");
    }
}
