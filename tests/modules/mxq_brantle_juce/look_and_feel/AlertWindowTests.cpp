/*
 * Tests the alert windows that mxq::LookAndFeelMX creates and draws. It covers which buttons each
 * button count produces, with their results and shortcut keys; which key closes an alert with
 * which result; that an asynchronous alert takes the look-and-feel of its associated component;
 * and how drawAlertBox lays out the shaded background, icon, banner, text and outline. Tests that
 * need a display skip without one. Drawing goes to a RecordingContext, and its shapes and glyphs
 * are compared with paths, images and text laid out the same way here.
 */
#include "WidgetTestSupport.h"

using namespace mxq::test;
using Kind = DrawOp::Kind;

namespace
{

// Returns the first TextButton child whose text matches exactly, or nullptr if there is none.
juce::TextButton* buttonCalled (juce::AlertWindow& alert, const juce::String& text)
{
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            if (button->getButtonText() == text)
                return button;

    return nullptr;
}

// Counts only TextButton children; other child components are left out.
int numTextButtons (juce::AlertWindow& alert)
{
    int n = 0;

    for (auto* child : alert.getChildren())
        if (dynamic_cast<juce::TextButton*> (child) != nullptr)
            ++n;

    return n;
}

//==============================================================================
// Buttons, results and shortcut keys
struct ExpectedButton
{
    const char* text;
    int result;
    std::vector<int> keys;          // key codes
};

struct AlertButtonsCase
{
    const char* name;
    int numButtons;
    const char* b1;
    const char* b2;
    const char* b3;
    // The buttons expected on screen. An empty list means the count produces no buttons.
    std::vector<ExpectedButton> buttons;
};

void PrintTo (const AlertButtonsCase& c, std::ostream* os) { *os << c.name; }

const int escape = juce::KeyPress::escapeKey;
const int enter = juce::KeyPress::returnKey;

// A letter's key code is its character code, so 'y' gives the code a KeyPress for y carries.
int letter (char c) { return c; }

// With one button it takes both escape and return. With two, return goes to the first and escape
// to the second, and each also gets its lowercase first letter unless an earlier button already
// took that letter in either case. With three, no button has return, Cancel has only escape, and
// "skip" loses 's' to "Save". Counts of 0 and 4 create no buttons.
const AlertButtonsCase alertButtonsCases[] = {
    { "one",              1, "OK",   "",        "",       { { "OK", 0, { escape, enter } } } },
    { "two",              2, "Yes",  "No",      "",       { { "Yes", 1, { enter, letter ('y') } },
                                                            { "No", 0, { escape, letter ('n') } } } },
    // The second "y" would clash with the first, whatever its case.
    { "twoSameLetter",    2, "Yes",  "yay",     "",       { { "Yes", 1, { enter, letter ('y') } },
                                                            { "yay", 0, { escape } } } },
    { "three",            3, "Save", "Discard", "Cancel", { { "Save", 1, { letter ('s') } },
                                                            { "Discard", 2, { letter ('d') } },
                                                            { "Cancel", 0, { escape } } } },
    { "threeSameLetter",  3, "Save", "skip",    "Cancel", { { "Save", 1, { letter ('s') } },
                                                            { "skip", 2, {} },
                                                            { "Cancel", 0, { escape } } } },
    { "none",             0, "OK",   "No",      "",       {} },
    { "four",             4, "A",    "B",       "C",      {} },
};

class OnScreenAlertButtons : public ::testing::TestWithParam<AlertButtonsCase> {};

TEST_P (OnScreenAlertButtons, CarryTheirResultsAndShortcuts)
{
    MXQ_SKIP_WITHOUT_DISPLAY();
    const auto& c = GetParam();
    mxq::LookAndFeelMX lf;

    std::unique_ptr<juce::AlertWindow> alert (lf.createAlertWindow ("Title", "Message", c.b1, c.b2, c.b3,
                                                                    juce::MessageBoxIconType::NoIcon,
                                                                    c.numButtons, nullptr));
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (&alert->getLookAndFeel(), &lf);
    EXPECT_EQ (numTextButtons (*alert), (int) c.buttons.size());

    // Each button is checked against escape, return and a to z, so an unexpected shortcut fails
    // just as a missing one does.
    std::vector<int> candidates { escape, enter };

    for (char ch = 'a'; ch <= 'z'; ++ch)
        candidates.push_back (letter (ch));

    for (auto& expected : c.buttons)
    {
        auto* button = buttonCalled (*alert, expected.text);
        ASSERT_NE (button, nullptr) << expected.text;

        // The command ID carries the result the button returns.
        EXPECT_EQ (button->getCommandID(), expected.result) << expected.text;
        // 20 is the height that getAlertWindowButtonHeight reports.
        EXPECT_EQ (button->getHeight(), 20) << expected.text;

        for (auto code : candidates)
        {
            const auto wanted = std::find (expected.keys.begin(), expected.keys.end(), code) != expected.keys.end();
            const juce::KeyPress key (code, 0, 0);
            EXPECT_EQ (button->isRegisteredForShortcut (key), wanted)
                << expected.text << ": " << key.getTextDescription();
        }
    }

    alert->setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Counts, OnScreenAlertButtons, ::testing::ValuesIn (alertButtonsCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (AlertWindowFlags, AppearOnTheTaskbarWithADropShadow)
{
    mxq::LookAndFeelMX lf;
    EXPECT_EQ (lf.getAlertBoxWindowFlags(), 257);
    EXPECT_EQ (lf.getAlertWindowButtonHeight(), 20);
}

//==============================================================================
// Keys close the alert with the right result
struct AlertKeyCase
{
    const char* name;
    int numButtons;
    const char* b1;
    const char* b2;
    int key;
    int result;
};

void PrintTo (const AlertKeyCase& c, std::ostream* os) { *os << c.name; }

// Return picks the first button (result 1) and escape the last (result 0); with one button both
// give 0. 'y' and 'Y' both pick "Yes", which holds the letter.
const AlertKeyCase alertKeyCases[] = {
    { "oneEscape",          1, "OK",  "",    escape,              0 },
    { "oneReturn",          1, "OK",  "",    enter,               0 },
    { "twoReturn",          2, "Yes", "yay", enter,               1 },
    { "twoEscape",          2, "Yes", "yay", escape,              0 },
    { "twoSharedLetter",    2, "Yes", "yay", letter ('y'),        1 },
    { "twoSharedUpperCase", 2, "Yes", "yay", 'Y',                 1 },
};

class OnScreenAlertKeys : public ::testing::TestWithParam<AlertKeyCase> {};

TEST_P (OnScreenAlertKeys, CloseTheAlertWithTheButtonsResult)
{
    MXQ_SKIP_WITHOUT_DISPLAY();
    const auto& c = GetParam();
    mxq::LookAndFeelMX lf;

    auto* alert = lf.createAlertWindow ("Title", "Message", c.b1, c.b2, {}, juce::MessageBoxIconType::NoIcon,
                                        c.numButtons, nullptr);
    int result = -1;
    // The callback records the result. The final true makes the alert delete itself when
    // dismissed, so no owner is kept here.
    alert->enterModalState (false, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }), true);

    // The key must be reported as handled.
    EXPECT_TRUE (static_cast<juce::Component&> (*alert).keyPressed (juce::KeyPress (c.key, 0, 0)));
    // The modal callback runs from the message loop, so pending messages are dispatched before
    // result is read.
    dispatchPendingMessages();

    EXPECT_EQ (result, c.result);
    // No modal component is left, so the alert has been dismissed.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

INSTANTIATE_TEST_SUITE_P (Keys, OnScreenAlertKeys, ::testing::ValuesIn (alertKeyCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (OnScreenAlertAsync, ShowsThroughTheAssociatedComponentsLookAndFeel)
{
    MXQ_SKIP_WITHOUT_DISPLAY();
    mxq::LookAndFeelMX lf;
    juce::Component owner;
    owner.setLookAndFeel (&lf);

    int result = -1;
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                      .withTitle ("Delete preset")
                                      .withMessage ("Delete \"Warm\"?")
                                      .withButton ("Delete")
                                      .withButton ("Keep")
                                      .withAssociatedComponent (&owner),
                                  [&result] (int r) { result = r; });

    // The alert is found as the only modal component.
    auto* alert = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    ASSERT_NE (alert, nullptr);

    // Drawn, and its buttons sized, by the framework's look-and-feel.
    EXPECT_EQ (&alert->getLookAndFeel(), &lf);
    ASSERT_NE (buttonCalled (*alert, "Keep"), nullptr);
    EXPECT_EQ (buttonCalled (*alert, "Keep")->getHeight(), 20);

    EXPECT_TRUE (static_cast<juce::Component&> (*alert).keyPressed (juce::KeyPress (escape)));
    dispatchPendingMessages();

    // Escape picks the second button, whose result is 0.
    EXPECT_EQ (result, 0);
    owner.setLookAndFeel (nullptr);
}

//==============================================================================
// The box
struct AlertBoxCase
{
    const char* name;
    juce::MessageBoxIconType icon;
    int numButtons;
    bool extraComponent;
    int height;
    juce::Rectangle<int> textArea;
    int iconSize;                   // 0: no icon
    // Expected ARGB colour of the icon.
    juce::uint32 iconColour;
    const char* character;
};

void PrintTo (const AlertBoxCase& c, std::ostream* os) { *os << c.name; }

// Each case gives a button count and box height with the expected text area and icon size. With an
// editor added, the text area is 30 tall instead of 40.
const AlertBoxCase alertBoxCases[] = {
    { "noIcon",          juce::MessageBoxIconType::NoIcon,       2, false, 100, { 20, 10, 260, 40 }, 0,   0,          "" },
    { "info",            juce::MessageBoxIconType::InfoIcon,     2, false, 100, { 20, 10, 260, 40 }, 120, 0x33ffffff, "i" },
    { "tallQuestion",    juce::MessageBoxIconType::QuestionIcon, 1, false, 300, { 20, 10, 260, 40 }, 130, 0x33ffffff, "?" },
    // Three buttons or an extra component: the icon is kept near the text.
    { "warningThree",    juce::MessageBoxIconType::WarningIcon,  3, false, 100, { 20, 10, 260, 40 }, 90,  0x55ff5555, "!" },
    { "infoWithEditor",  juce::MessageBoxIconType::InfoIcon,     1, true,  200, { 20, 10, 260, 30 }, 80,  0x33ffffff, "i" },
};

class OnScreenAlertBox : public ::testing::TestWithParam<AlertBoxCase> {};

TEST_P (OnScreenAlertBox, IsAShadedBoxWithIconBannerTextAndOutline)
{
    MXQ_SKIP_WITHOUT_DISPLAY();
    const auto& c = GetParam();
    mxq::LookAndFeelMX lf;
    const int width = 300;

    std::unique_ptr<juce::AlertWindow> alert (lf.createAlertWindow ("Title", "Message", "One", "Two", "Three",
                                                                    c.icon, c.numButtons, nullptr));
    if (c.extraComponent)
        alert->addTextEditor ("name", "Warm pad");

    alert->setSize (width, c.height);

    juce::AttributedString message;
    message.append ("Overwrite the preset?", juce::Font (15.0f), juce::Colours::white);
    juce::TextLayout layout;
    layout.createLayout (message, (float) c.textArea.getWidth());

    // Records each drawing operation within the box's bounds.
    RecordingContext context ({ 0, 0, width, c.height });
    juce::Graphics g (context);
    lf.drawAlertBox (g, *alert, c.textArea, layout);

    auto shapes = context.shapes();
    // There must be at least a background and an outline.
    ASSERT_GE (shapes.size(), 2u);

    // Background: the whole box, shaded across the text area.
    const auto& background = shapes.front();
    EXPECT_EQ (background.bounds, juce::Rectangle<float> (0, 0, (float) width, (float) c.height));
    ASSERT_TRUE (background.fill.isGradient());
    EXPECT_EQ (background.gradient()->point1, juce::Point<float> (0, (float) c.textArea.getY()));
    EXPECT_EQ (background.gradient()->point2, juce::Point<float> (0, (float) c.textArea.getBottom()));
    // The shading runs across the text area only, from 0xff2e2e2e at its top to 0xff252525 at its
    // bottom.
    EXPECT_EQ (gradientStops (*background.gradient()), (std::vector<juce::uint32> { 0xff2e2e2e, 0xff252525 }));

    // Outline: last, white, one pixel round the whole box.
    const auto& outline = shapes.back();
    EXPECT_EQ (outline.rects, outlineRects ({ 0, 0, (float) width, (float) c.height }, 1.0f));
    EXPECT_EQ (outline.colour(), juce::Colours::white);

    // When there is an icon, the text starts 80 pixels further right.
    const auto iconSpace = c.iconSize > 0 ? 80 : 0;

    if (c.iconSize == 0)
    {
        EXPECT_EQ (shapes.size(), 2u) << "no icon and no banner";
    }
    else
    {
        // With an icon the order is background, icon, two banner images, outline.
        ASSERT_EQ (shapes.size(), 5u);
        const auto s = c.iconSize;
        // The icon square begins a tenth of its size above and to the left of the box. For
        // example, s = 120 gives (-12, -12, 120, 120).
        const juce::Rectangle<int> iconRect (s / -10, s / -10, s, s);

        juce::Path expectedIcon;

        if (c.icon == juce::MessageBoxIconType::WarningIcon)
        {
            expectedIcon.addTriangle ((float) iconRect.getX() + (float) s * 0.5f, (float) iconRect.getY(),
                                      (float) iconRect.getRight(), (float) iconRect.getBottom(),
                                      (float) iconRect.getX(), (float) iconRect.getBottom());
            // The warning triangle has its corners rounded by 5.
            expectedIcon = expectedIcon.createPathWithRoundedCorners (5.0f);
        }
        else
        {
            expectedIcon.addEllipse (iconRect.toFloat());
        }

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (juce::Font ((float) s * 0.9f, juce::Font::bold), c.character,
                              (float) iconRect.getX(), (float) iconRect.getY(), (float) s, (float) s,
                              juce::Justification::centred, 1, 0.0f);
        juce::Path character;
        glyphs.createPath (character);
        expectedIcon.addPath (character);
        // Even-odd filling makes the character a hole in the shape.
        expectedIcon.setUsingNonZeroWinding (false);

        const auto& icon = shapes[1];
        EXPECT_EQ (icon.kind, Kind::path);
        EXPECT_TRUE (icon.path == expectedIcon) << describe (icon.bounds);
        EXPECT_FALSE (icon.path.isUsingNonZeroWinding()) << "the character is cut out of the shape";
        EXPECT_EQ (describe (icon.colour()), describe (juce::Colour (c.iconColour)));

        // The banner: right-aligned at its own size, then fitted into the top strip.
        const auto& banner = lf.assets->bannerImage;
        ASSERT_TRUE (banner.isValid());
        EXPECT_EQ (banner.getBounds(), juce::Rectangle<int> (650, 70));

        EXPECT_EQ (shapes[2].kind, Kind::image);
        // The banner is first drawn at its own 650 × 70 size, aligned to the right edge. For a
        // width of 300 that puts x at -350.
        EXPECT_EQ (shapes[2].bounds, juce::Rectangle<float> ((float) (width - 650), 0, 650, 70));

        EXPECT_EQ (shapes[3].kind, Kind::image);
        // Then it is scaled into the strip 10 pixels in from the edges and 50 tall. For a width of
        // 300 the strip is 280 × 50, the scale is min(280/650, 50/70) ≈ 0.431, and the image
        // becomes about 280 × 30.15 at y ≈ 19.92.
        const auto fitted = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                .appliedTo (juce::Rectangle<float> (650, 70),
                                            juce::Rectangle<float> (10, 10, (float) width - 20, 50));
        EXPECT_NEAR (shapes[3].bounds.getX(), fitted.getX(), 1e-3);
        EXPECT_NEAR (shapes[3].bounds.getY(), fitted.getY(), 1e-3);
        EXPECT_NEAR (shapes[3].bounds.getWidth(), fitted.getWidth(), 1e-3);
        EXPECT_NEAR (shapes[3].bounds.getHeight(), fitted.getHeight(), 1e-3);
    }

    // Text: beside the icon, if there is one.
    const auto expectedText = recordWith ([&] (juce::Graphics& eg)
    {
        // The expected text is the same layout drawn into the text area less the icon space.
        layout.draw (eg, c.textArea.withTrimmedLeft (iconSpace).toFloat());
    });

    // Only the glyphs are compared, not the other recorded shapes.
    EXPECT_TRUE (sameText (context.glyphs(), glyphsIn (expectedText)));

    alert->setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Icons, OnScreenAlertBox, ::testing::ValuesIn (alertBoxCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (OnScreenAlertBox, InfoAndQuestionIconsDifferOnlyInTheirCharacter)
{
    MXQ_SKIP_WITHOUT_DISPLAY();
    mxq::LookAndFeelMX lf;

    // Builds a one-button alert of 300 × 100, records drawAlertBox, and returns the second shape,
    // which is the icon.
    const auto iconOf = [&lf] (juce::MessageBoxIconType type)
    {
        std::unique_ptr<juce::AlertWindow> alert (lf.createAlertWindow ("T", "M", "OK", {}, {}, type, 1, nullptr));
        alert->setSize (300, 100);
        juce::TextLayout layout;
        auto shapes = recordWith ([&] (juce::Graphics& g) { lf.drawAlertBox (g, *alert, { 20, 10, 260, 40 }, layout); });
        alert->setLookAndFeel (nullptr);
        return shapes.at (1);
    };

    const auto info = iconOf (juce::MessageBoxIconType::InfoIcon);
    const auto question = iconOf (juce::MessageBoxIconType::QuestionIcon);

    EXPECT_EQ (info.colour(), question.colour());
    EXPECT_EQ (info.bounds, question.bounds);
    // Same colour and place, but a different path, because only the character differs.
    EXPECT_FALSE (info.path == question.path);
}

} // namespace
