/*
 * Tests for JLabel::attachTo. The caption hangs 3 pixels below its target, is as wide as the
 * target and 12 pixels high, and sits in the target's parent. It follows the target's moves, size,
 * visibility and changes of parent. It is replaced by a second caption, and deleted with its
 * target or with the target's property. It outlives a deleted parent and paints grey centred text.
 * Each fixture test starts with a visible target inside a 300 by 300 parent.
 */
#include <gtest/gtest.h>

#include "JLabel.h"

namespace
{
    // Counts only direct JLabel children, which shows whether a caption is still sitting in that
    // parent.
    int countLabels (const juce::Component& parent)
    {
        int count = 0;

        for (auto* child : parent.getChildren())
            if (dynamic_cast<JLabel*> (child) != nullptr)
                ++count;

        return count;
    }

    struct JLabelTest : public ::testing::Test
    {
        juce::Component parent;
        // Held on the heap so a test can destroy the target partway through.
        std::unique_ptr<juce::Component> target = std::make_unique<juce::Component>();

        void SetUp() override
        {
            parent.setBounds (0, 0, 300, 300);
            parent.addAndMakeVisible (*target);
        }
    };

    struct PlacementCase
    {
        juce::Rectangle<int> target, expectedLabel;
    };

    void PrintTo (const PlacementCase& c, std::ostream* os)   { *os << c.target.toString(); }

    struct JLabelPlacement : public JLabelTest,
                             public ::testing::WithParamInterface<PlacementCase> {};
}

TEST_P (JLabelPlacement, HangsThreePixelsBelowTheTargetAndAsWideAsIt)
{
    auto* label = JLabel::attachTo (*target, "Caption");
    target->setBounds (GetParam().target);

    EXPECT_EQ (label->getBounds(), GetParam().expectedLabel);
    EXPECT_EQ (label->getParentComponent(), &parent);
}

// The label's top is the target's bottom plus 3. For example, y 20 plus height 50 gives 73, and a
// zero-size target at y 5 gives 8 while keeping its zero width.
INSTANTIATE_TEST_SUITE_P (Bounds, JLabelPlacement, ::testing::Values (
    PlacementCase { { 10, 20, 100, 50 }, { 10, 73, 100, 12 } },
    PlacementCase { { 30, 40, 100, 50 }, { 30, 93, 100, 12 } },
    PlacementCase { { 0, 54, 130, 96 },  { 0, 153, 130, 12 } },
    PlacementCase { { 5, 5, 0, 0 },      { 5, 8, 0, 12 } }));

TEST_F (JLabelTest, FollowsTheTargetWhenItMovesAndResizes)
{
    target->setBounds (10, 20, 100, 50);
    auto* label = JLabel::attachTo (*target, "Caption");
    // 20 + 50 + 3 = 73.
    ASSERT_EQ (label->getBounds(), juce::Rectangle<int> (10, 73, 100, 12));

    target->setTopLeftPosition (30, 40);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (30, 93, 100, 12));

    target->setSize (60, 10);
    // After the resize the bottom is 40 + 10 = 50, so the label moves up to 53 and narrows to 60.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (30, 53, 60, 12));
}

TEST_F (JLabelTest, IsShownAndHiddenWithTheTarget)
{
    auto* label = JLabel::attachTo (*target, "Caption");
    EXPECT_TRUE (label->isVisible());

    target->setVisible (false);
    EXPECT_FALSE (label->isVisible());

    target->setVisible (true);
    EXPECT_TRUE (label->isVisible());
}

TEST_F (JLabelTest, StartsHiddenUnderAHiddenTarget)
{
    target->setVisible (false);
    auto* label = JLabel::attachTo (*target, "Caption");

    EXPECT_EQ (label->getParentComponent(), &parent);
    EXPECT_FALSE (label->isVisible());
}

TEST_F (JLabelTest, AppearsInPlaceWhenAnUnparentedTargetGetsAParent)
{
    juce::Component loose;
    loose.setBounds (10, 20, 100, 50);
    auto* label = JLabel::attachTo (loose, "Caption");
    // With no parent to live in, the caption is not added anywhere until the target gets one.
    EXPECT_EQ (label->getParentComponent(), nullptr);

    parent.addAndMakeVisible (loose);

    EXPECT_EQ (label->getParentComponent(), &parent);
    EXPECT_TRUE (label->isVisible());
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (10, 73, 100, 12));
}

TEST_F (JLabelTest, ASecondCaptionReplacesAndDeletesTheFirst)
{
    // A SafePointer turns null when its component is deleted, which is how these tests see a
    // caption go.
    juce::Component::SafePointer<JLabel> first (JLabel::attachTo (*target, "First"));
    auto* second = JLabel::attachTo (*target, "Second");

    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_EQ (countLabels (parent), 1);
    EXPECT_EQ (second->getParentComponent(), &parent);
    EXPECT_EQ (second->getText(), "Second");
}

TEST_F (JLabelTest, GoesWithItsTarget)
{
    juce::Component::SafePointer<JLabel> label (JLabel::attachTo (*target, "Caption"));
    ASSERT_EQ (countLabels (parent), 1);

    target.reset();

    EXPECT_EQ (label.getComponent(), nullptr);
    EXPECT_EQ (countLabels (parent), 0);
}

TEST_F (JLabelTest, GoesWithTheTargetsPropertyAndStopsListening)
{
    juce::Component::SafePointer<JLabel> label (JLabel::attachTo (*target, "Caption"));

    // Removing the property alone must delete the caption.
    target->getProperties().remove (JLabel::propertyKey);
    EXPECT_EQ (label.getComponent(), nullptr);

    // A stale listener would be called here and crash.
    target->setBounds (1, 2, 3, 4);
    target->setVisible (false);
    parent.removeChildComponent (target.get());
}

TEST_F (JLabelTest, LeavesTheParentWhenTheTargetDoes)
{
    auto* label = JLabel::attachTo (*target, "Caption");

    parent.removeChildComponent (target.get());

    EXPECT_EQ (label->getParentComponent(), nullptr);
    EXPECT_EQ (countLabels (parent), 0);
}

TEST_F (JLabelTest, MovesToTheTargetsNewParent)
{
    target->setBounds (10, 20, 100, 50);
    auto* label = JLabel::attachTo (*target, "Caption");

    juce::Component otherParent;
    otherParent.addAndMakeVisible (*target);

    EXPECT_EQ (label->getParentComponent(), &otherParent);
    EXPECT_EQ (countLabels (parent), 0);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (10, 73, 100, 12));
    // Detaches the target and its caption before the local otherParent goes out of scope.
    otherParent.removeAllChildren();
}

TEST_F (JLabelTest, SurvivesItsParentGoingFirst)
{
    // The owner is on the heap so it can be deleted before its child, showing the caption is taken
    // out of the dying parent rather than deleted with it.
    auto owner = std::make_unique<juce::Component>();
    juce::Component child;
    juce::Component::SafePointer<JLabel> label (JLabel::attachTo (child, "Caption"));
    owner->addAndMakeVisible (child);
    ASSERT_EQ (label->getParentComponent(), owner.get());

    owner.reset();

    ASSERT_NE (label.getComponent(), nullptr);
    EXPECT_EQ (label->getParentComponent(), nullptr);
}

TEST_F (JLabelTest, DrawsItsCaptionCentredInLightGrey)
{
    target->setBounds (0, 0, 130, 40);
    auto* label = JLabel::attachTo (*target, "Noise Level");

    // A cleared ARGB image, so every pixel the label does not paint keeps alpha zero.
    juce::Image image (juce::Image::ARGB, label->getWidth(), label->getHeight(), true);
    {
        juce::Graphics g (image);
        label->paintEntireComponent (g, false);
    }

    int left = image.getWidth(), right = -1;
    juce::uint8 brightest = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            // Transparent pixels are skipped; only painted ones widen the text's extent.
            if (pixel.getAlpha() == 0)
                continue;

            left = juce::jmin (left, x);
            right = juce::jmax (right, x);

            // Edge pixels are blended with the background, so only fully opaque ones give the
            // text's true grey level.
            if (pixel.getAlpha() == 255)
                brightest = juce::jmax (brightest, pixel.getRed());

            EXPECT_EQ (pixel.getRed(), pixel.getGreen());
            EXPECT_EQ (pixel.getRed(), pixel.getBlue());
        }
    }

    ASSERT_GE (right, left) << "nothing was drawn";
    EXPECT_EQ (brightest, 0xcc);
    // Centred means the left margin and the right margin (width - 1 - right) differ by at most 2
    // pixels.
    EXPECT_NEAR (left, image.getWidth() - 1 - right, 2);
}
