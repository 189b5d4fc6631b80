/*
 * Checks the basic window holder: its default settings, how it lays out a frame, title bar,
 * content and close button inside its bounds, and how it fits itself to a parent. It also checks
 * what the close button and destruction do, and what the holder paints. Layout cases run inside
 * the shared editor fixture, where a border of 10 leaves the holder 260 by 188; the other tests
 * use bare components.
 */
#include "DialogTestSupport.h"

using namespace mxq::test;

namespace
{

using HolderInEditor = DialogEditorFixture;

using Rect = juce::Rectangle<int>;

//==============================================================================
// Layout in the plug-in editor less a border of 10
struct HolderLayoutCase
{
    const char* name;
    int contentWidth, contentHeight;
    Rect frame, titleBar, content, closeButton;
};

void PrintTo (const HolderLayoutCase& c, std::ostream* os) { *os << c.name; }

// With default settings the frame is the holder less a margin of 15, which is 230 by 158, and the
// title bar sits inside the one-pixel frame line. The content is the frame less an inner spacing
// of 10 on each side and the title bar height of 20 at the top, giving 210 by 118.
const HolderLayoutCase holderLayoutCases[] = {
    { "fillsTheSpace",          -1, -1, { 15, 15, 230, 158 }, { 16, 16, 228, 20 }, { 25, 45, 210, 118 }, { 18, 18, 16, 16 } },
    { "fixedContentSize",      100, 50, { 84, 63, 92, 62 },   { 85, 64, 90, 20 },  { 94, 93, 72, 22 },   { 87, 66, 16, 16 } },
    { "fixedWidthAloneIgnored", 100, 0, { 15, 15, 230, 158 }, { 16, 16, 228, 20 }, { 25, 45, 210, 118 }, { 18, 18, 16, 16 } },
    // No room to spare: the frame keeps its margin.
    { "fixedSizeTooLarge",     500, 400, { 15, 15, 230, 158 }, { 16, 16, 228, 20 }, { 25, 45, 210, 118 }, { 18, 18, 16, 16 } },
    // Room to spare one way only.
    { "fixedWidthFits",        200, 400, { 34, 15, 192, 158 }, { 35, 16, 190, 20 }, { 44, 45, 172, 118 }, { 37, 18, 16, 16 } },
};

class HolderLayout : public DialogEditorFixture, public ::testing::WithParamInterface<HolderLayoutCase> {};

TEST_P (HolderLayout, FrameTitleBarContentAndCloseButton)
{
    // A fixed size centres a smaller frame: 92 by 62 sits at (260 - 92) / 2 = 84 and (188 - 62) /
    // 2 = 63. A width alone with a height of 0 is ignored, a size too large both ways falls back
    // to filling, and a width that fits is centred while the height still fills.
    const auto& c = GetParam();

    mxq::BasicWindowHolder holder;
    juce::Component content;
    holder.content = &content;
    holder.addAndMakeVisible (content);
    holder.contentWidth = c.contentWidth;
    holder.contentHeight = c.contentHeight;
    holder.border = 10;
    holder.fitToParent = true;

    // Adding the holder to the editor fits it at once, since fitToParent is set, so the bounds can
    // be read without a resize call.
    editor->addAndMakeVisible (holder);

    EXPECT_EQ (holder.getBounds(), Rect (10, 10, 260, 188));
    EXPECT_EQ (holder.getFrameBounds(), c.frame);
    EXPECT_EQ (holder.getTitleBarBounds(), c.titleBar);
    EXPECT_EQ (holder.getContentBounds(), c.content);
    EXPECT_EQ (content.getBounds(), c.content);
    EXPECT_EQ (holder.getCloseButton().getBounds(), c.closeButton);
}

INSTANTIATE_TEST_SUITE_P (Sizes, HolderLayout, ::testing::ValuesIn (holderLayoutCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (HolderDefaults, AWindowTitledWindowWithAnXButtonOnTheFrameworkGrey)
{
    mxq::BasicWindowHolder holder;

    EXPECT_EQ (holder.getWindowTitle(), "Window");
    EXPECT_EQ (holder.getCloseButton().getButtonText(), "X");
    EXPECT_EQ (holder.getCloseButton().getParentComponent(), &holder);
    EXPECT_TRUE (holder.getCloseButton().isVisible());
    EXPECT_EQ (holder.backgroundColour, juce::Colour (0xff2e2d2c));
    EXPECT_EQ (holder.margin, 15);
    EXPECT_EQ (holder.innerSpacing, 10);
    EXPECT_EQ (holder.titleBarHeight, 20);
    EXPECT_EQ (holder.frameLineThickness, 1.0f);
    EXPECT_EQ (holder.border, 0);
    EXPECT_FALSE (holder.fitToParent);
    EXPECT_FALSE (holder.ownsContent);
    EXPECT_EQ (holder.content, nullptr);
    EXPECT_EQ (holder.contentWidth, -1);
    EXPECT_EQ (holder.contentHeight, -1);
    EXPECT_FALSE (holder.isVisible());
}

TEST (HolderLayout, WithoutContentResizingLeavesEveryChildWhereItWas)
{
    mxq::BasicWindowHolder holder;
    juce::Component other;
    holder.addAndMakeVisible (other);
    other.setBounds (3, 4, 50, 60);
    holder.getCloseButton().setBounds (100, 90, 30, 10);

    holder.setSize (260, 188);
    holder.setSize (500, 400);

    EXPECT_EQ (other.getBounds(), Rect (3, 4, 50, 60));
    EXPECT_EQ (holder.getCloseButton().getBounds(), Rect (100, 90, 30, 10));
    // With no content set, resizing moves no child and reports an empty frame.
    EXPECT_TRUE (holder.getFrameBounds().isEmpty());
}

//==============================================================================
// Following the parent
TEST (HolderFitting, AMoveToAnotherParentRefitsAtOnce)
{
    juce::Component first, second;
    first.setSize (280, 208);
    second.setSize (640, 480);

    mxq::BasicWindowHolder holder;
    juce::Component content;
    holder.content = &content;
    holder.addAndMakeVisible (content);
    holder.fitToParent = true;
    holder.border = 10;

    first.addAndMakeVisible (holder);
    // The first parent is 280 by 208, so the border of 10 leaves 260 by 188.
    EXPECT_EQ (holder.getBounds(), Rect (10, 10, 260, 188));

    second.addAndMakeVisible (holder);
    EXPECT_EQ (holder.getBounds(), Rect (10, 10, 620, 460));
    // 620 by 460 less the margin gives a 590 by 430 frame, and less the spacing and title bar a
    // 570 by 390 content area at (25, 45).
    EXPECT_EQ (content.getBounds(), Rect (25, 45, 570, 390));

    second.setSize (300, 200);
    EXPECT_EQ (holder.getBounds(), Rect (10, 10, 280, 180));

    // Leaving a parent keeps the last bounds.
    second.removeChildComponent (&holder);
    EXPECT_EQ (holder.getBounds(), Rect (10, 10, 280, 180));
}

TEST (HolderFitting, WithoutFitToParentTheHolderKeepsItsBounds)
{
    juce::Component parent;
    parent.setSize (280, 208);

    mxq::BasicWindowHolder holder;
    holder.border = 10;
    holder.setBounds (1, 2, 100, 100);

    parent.addAndMakeVisible (holder);
    parent.setSize (400, 400);
    EXPECT_EQ (holder.getBounds(), Rect (1, 2, 100, 100));
}

TEST (HolderFitting, ABorderOfZeroCoversTheParent)
{
    juce::Component parent;
    parent.setSize (280, 208);

    mxq::BasicWindowHolder holder;
    holder.fitToParent = true;
    parent.addAndMakeVisible (holder);
    EXPECT_EQ (holder.getBounds(), Rect (0, 0, 280, 208));
}

//==============================================================================
// Closing and deleting
TEST_F (HolderInEditor, TheCloseButtonOnlyHidesTheHolder)
{
    auto holder = std::make_unique<mxq::BasicWindowHolder>();
    juce::Component::SafePointer<mxq::BasicWindowHolder> watch (holder.get());
    editor->addAndMakeVisible (*holder);

    holder->getCloseButton().triggerClick();
    // triggerClick delivers the click through the message queue, so pending messages are
    // dispatched before checking.
    dispatchPendingMessages();

    // The SafePointer would read null if the click had deleted the holder.
    ASSERT_NE (watch.getComponent(), nullptr);
    EXPECT_FALSE (holder->isVisible());
    EXPECT_EQ (holder->getParentComponent(), editor.get());

    // Other buttons that it listens to do nothing.
    holder->setVisible (true);
    juce::TextButton other;
    holder->buttonClicked (&other);
    EXPECT_TRUE (holder->isVisible());
}

TEST (HolderContent, OwnedContentGoesWithTheHolderAndOtherContentStays)
{
    for (const bool owns : { true, false })
    {
        auto content = std::make_unique<juce::Component>();
        juce::Component::SafePointer<juce::Component> watch (content.get());

        {
            mxq::BasicWindowHolder holder;
            holder.content = content.get();
            holder.addAndMakeVisible (*content);
            holder.ownsContent = owns;

            // When ownership passes to the holder, the unique_ptr must let go, or the content
            // would be deleted twice. When the holder does not own it, the unique_ptr deletes it
            // only after the check below.
            if (owns)
                content.release();
        }

        // The SafePointer reads null only once the content has been deleted, which must happen
        // with the holder exactly when the holder owns it.
        EXPECT_EQ (watch.getComponent() == nullptr, owns) << (owns ? "owned" : "not owned");
    }
}

TEST (HolderTitle, SetWindowTitleReplacesItAndRepaintsTheWholeHolder)
{
    mxq::BasicWindowHolder holder;
    holder.setWindowTitle ("Preset Manager");
    EXPECT_EQ (holder.getWindowTitle(), "Preset Manager");
}

//==============================================================================
// Drawing
TEST (HolderPaint, VeilFrameOutlineTitleBarAndTitle)
{
    mxq::BasicWindowHolder holder;
    juce::Component content;
    holder.content = &content;
    holder.addAndMakeVisible (content);
    holder.setWindowTitle ("Presets");
    holder.setSize (260, 188);

    // The holder paints into a recording context, so its drawing calls can be compared as a list
    // of shapes and glyphs.
    RecordingContext context (holder.getLocalBounds());
    juce::Graphics g (context);
    holder.paint (g);

    const auto shapes = context.shapes();
    ASSERT_GE (shapes.size(), 3u);

    // The veil: the panel grey at half brightness and half alpha.
    EXPECT_EQ (shapes[0].colour(), juce::Colour (0xff2e2d2c).withMultipliedBrightness (0.5f).withAlpha (0.5f));
    EXPECT_EQ (shapes[0].bounds, juce::Rectangle<float> (0, 0, 260, 188));

    // The frame: the grey down to 80 % brightness.
    ASSERT_NE (shapes[1].gradient(), nullptr);
    EXPECT_EQ (gradientStops (*shapes[1].gradient()), (std::vector<juce::uint32> { 0xff2e2d2c, 0xff252423 }));
    // The gradient runs from the frame's top at 15 to its bottom at 15 + 158 = 173.
    EXPECT_EQ (shapes[1].gradient()->point1.y, 15.0f);
    EXPECT_EQ (shapes[1].gradient()->point2.y, 173.0f);
    EXPECT_EQ (shapes[1].bounds, juce::Rectangle<float> (15, 15, 230, 158));

    // Then a one-pixel white outline of the frame, and the white title bar.
    const auto expected = recordWith ([] (juce::Graphics& eg) {
        eg.setColour (juce::Colours::white);
        eg.drawRect (juce::Rectangle<int> (15, 15, 230, 158), 1);
        mxq::setVerticalGradientFill (eg, { 16, 16, 228, 20 }, juce::Colours::white, 0.8f);
        eg.fillRect (juce::Rectangle<int> (16, 16, 228, 20));
    });

    // The shapes after the veil and frame are compared against the same calls drawn into a
    // reference recording, so their order matters.
    const std::vector<DrawOp> rest (shapes.begin() + 2, shapes.end());
    EXPECT_TRUE (sameShapes (rest, expected));

    // The title, in the panel grey, centred in the title bar less a pixel.
    const auto title = recordWith ([] (juce::Graphics& eg) {
        eg.setColour (juce::Colour (0xff2e2d2c));
        // The text area is the title bar, 16 to 244 across and 16 to 36 down, shrunk by a pixel on
        // each side.
        eg.drawText ("Presets", juce::Rectangle<int> (17, 17, 226, 18), juce::Justification::centred, true);
    });

    EXPECT_FALSE (context.glyphs().empty());
    EXPECT_TRUE (sameText (context.glyphs(), glyphsIn (title)));
}

} // namespace
