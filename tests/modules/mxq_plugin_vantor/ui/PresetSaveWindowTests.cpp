/*
 * Tests the preset save window the way a user meets it: a parameterised table checks the static
 * name rule, and fixture tests open the window from the header bar, type into its name dialog and
 * click its buttons. Outcomes are read from three places: the files in the user folder, the error
 * messages the router proxy recorded, and the log entries. After a save, a cancel or either
 * overwrite answer, the bar no longer holds a window, so each round reopens it with
 * showSaveWindow. Two tests build a PresetSaveWindow directly and call save, skipping the dialogs.
 */
#include "TopBarTestSupport.h"

namespace
{
    using namespace mxq::test;

    // One row of the name table: the candidate name and whether isValidPresetName should accept
    // it.
    struct NameRow
    {
        const char* name;
        bool valid;
    };

    class PresetName : public ::testing::TestWithParam<NameRow> {};

    TEST_P (PresetName, IsJudgedWhole)
    {
        // The name is streamed into the failure text so a failing row can be told apart, since
        // parameterised cases are otherwise reported only by index.
        EXPECT_EQ (mxq::PresetSaveWindow::isValidPresetName (GetParam().name), GetParam().valid) << GetParam().name;
    }

    // Whitespace-only names pass, and so does one longer than the dialog's 48-letter limit, so
    // length is not judged here; empty names, any slash wherever it sits, a dot and the
    // escaped-byte row fail.
    INSTANTIATE_TEST_SUITE_P (Names, PresetName, ::testing::Values (
        NameRow { "Warm Pad", true },
        NameRow { "   ", true },
        NameRow { "a_b-c 09", true },
        NameRow { "Longer than the forty-eight letters one can type in the box", true },
        NameRow { "", false },
        NameRow { "../x", false },
        NameRow { "/x", false },
        NameRow { "~/x", false },
        NameRow { "abc/", false },
        NameRow { "/", false },
        NameRow { "a/b", false },
        NameRow { "caf\xc3\xa9", false },
        NameRow { "a.b", false }));

    // Adds helpers to HeaderTest, whose target, editor, proxy, messages and user folder the tests
    // below use.
    class SaveWindowTest : public HeaderTest
    {
    public:
        /** A header bar over the editor, with the editor as the save window's parent. */
        std::unique_ptr<mxq::TopBar> makeBar()
        {
            // The editor is passed as the parent of the save window, which is why tests compare
            // the window's bounds with the editor's local bounds.
            auto bar = std::make_unique<mxq::TopBar> (*target, *editor, *proxy, juce::URL ("https://havrelaudio.com"));
            editor->addAndMakeVisible (*bar);
            bar->setBounds (0, 0, 280, 24);
            return bar;
        }

        /** Answers the name dialog of the open save window. */
        void answerName (mxq::TopBar& bar, const juce::String& name, const juce::String& button = "Ok")
        {
            auto* window = bar.getSaveWindow();
            // ASSERT_NE inside a void helper only returns from the helper; the calling test keeps
            // running and reports the failure afterwards.
            ASSERT_NE (window, nullptr);
            auto* dialog = window->getNameDialog();
            ASSERT_NE (dialog, nullptr);
            // The false argument sends no text-change message, so only the button click below acts
            // on the typed name.
            dialog->getTextEditor()->setText (name, false);
            click (buttonOf (dialog, button));
        }
    };

    TEST_F (SaveWindowTest, SavesIntoTheFirstTopLevelFolderUnderTheTypedName)
    {
        // A preset inside a sub-folder checks that the save does not follow it down into that
        // folder.
        write ("Sub/keep.preset", presetText (0.5f, "zoli-test"));
        auto bar = makeBar();

        bar->showSaveWindow();
        auto* window = bar->getSaveWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getBounds(), editor->getLocalBounds());
        // With no preset loaded, the dialog offers "Untitled".
        EXPECT_EQ (window->getNameDialog()->getText(), "Untitled");

        processor->setGain (0.7f);
        answerName (*bar, "Bright");

        EXPECT_TRUE (fileAt ("Bright.preset").existsAsFile());
        EXPECT_FALSE (fileAt ("Sub/Bright.preset").exists());
        // A successful save closes the window, shows the new name in the bar and posts no error.
        EXPECT_EQ (bar->getSaveWindow(), nullptr);
        EXPECT_EQ (bar->getPresetNameDisplay().getText(), "Bright");
        EXPECT_TRUE (messages->received.isEmpty());
    }

    TEST_F (SaveWindowTest, ABadNameIsRefusedWithTheMessage)
    {
        auto bar = makeBar();

        // Each bad name needs the window opened again; each one must add exactly one error, giving
        // the three identical messages below.
        for (const auto* name : { "", "../escape", "~/x" })
        {
            bar->showSaveWindow();
            answerName (*bar, name);
        }

        EXPECT_EQ (messages->received, juce::StringArray ({ "msg/show_error Invalid characters in name, or name too short.",
                                                            "msg/show_error Invalid characters in name, or name too short.",
                                                            "msg/show_error Invalid characters in name, or name too short." }));
        EXPECT_EQ (userFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        // The "../" name must not have written outside the library folder either.
        EXPECT_FALSE (temp.getRoot().getChildFile ("lib/escape.preset").exists());
    }

    TEST_F (SaveWindowTest, APresetWithALongNameIsSavedOverUnderThatName)
    {
        // Typing stops at 48 letters, but a file's name can be longer.
        const auto name = juce::String::repeatedString ("Long name ", 8) + "end";
        // The name is 8 × 10 + 3 = 83 characters, longer than the dialog lets a user type; loading
        // the file makes it the current name, which the dialog offers again.
        write (name + ".preset", presetText (0.1f, "zoli-test", "whatever"));
        ASSERT_TRUE (target->loadPreset (at (name + ".preset")).wasOk());
        auto bar = makeBar();
        processor->setGain (0.75f);

        bar->showSaveWindow();
        EXPECT_EQ (bar->getSaveWindow()->getNameDialog()->getText(), name);
        click (buttonOf (bar->getSaveWindow()->getNameDialog(), "Ok"));
        // If the window closed instead of asking, the recorded messages explain why.
        ASSERT_NE (bar->getSaveWindow(), nullptr) << messages->received.joinIntoString ("; ");
        ASSERT_NE (bar->getSaveWindow()->getOverwriteDialog(), nullptr);
        click (buttonOf (bar->getSaveWindow()->getOverwriteDialog(), "Yes"));

        EXPECT_TRUE (messages->received.isEmpty()) << messages->received.joinIntoString ("; ");
        EXPECT_TRUE (readBytes (fileAt (name + ".preset")).find ("0.75") != std::string::npos);
        // Still one entry: the save replaced the file instead of adding a second one.
        EXPECT_EQ (userFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

        // One the folder cannot hold is refused for what it is.
        bar->showSaveWindow();
        answerName (*bar, juce::String::repeatedString ("x", 300));
        // The list was empty before, so this is the only message; a 300-letter name is refused for
        // its length, a different message from the invalid-name one.
        EXPECT_EQ (messages->received, juce::StringArray ({ "msg/show_error The name is too long." }));
        EXPECT_EQ (userFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }

    TEST_F (SaveWindowTest, AnExistingPresetIsOnlyReplacedAfterYes)
    {
        write ("Taken.preset", presetText (0.1f, "zoli-test", "Taken"));
        auto bar = makeBar();
        processor->setGain (0.75f);

        // "No" runs first, so the check of the old content at the top of the "Yes" round also
        // proves that "No" left the file alone.
        for (const auto* answer : { "No", "Yes" })
        {
            bar->showSaveWindow();
            answerName (*bar, "Taken");

            // The window waits with the question until it is answered.
            auto* window = bar->getSaveWindow();
            ASSERT_NE (window, nullptr);
            auto* question = window->getOverwriteDialog();
            ASSERT_NE (question, nullptr);
            EXPECT_TRUE (question->isVisible());
            EXPECT_TRUE (readBytes (fileAt ("Taken.preset")).find ("0.1") != std::string::npos);

            click (buttonOf (question, answer));
            // The window closes on either answer.
            EXPECT_EQ (bar->getSaveWindow(), nullptr) << answer;
        }

        EXPECT_TRUE (readBytes (fileAt ("Taken.preset")).find ("0.75") != std::string::npos);
    }

    TEST_F (SaveWindowTest, CancelSavesNothingAndASecondRequestReusesTheOpenWindow)
    {
        auto bar = makeBar();
        bar->showSaveWindow();
        auto* first = bar->getSaveWindow();
        bar->showSaveWindow();
        // A second request returns the same window instead of stacking another one.
        EXPECT_EQ (bar->getSaveWindow(), first);
        EXPECT_EQ (editor->getNumChildComponents(), 3);   // bar, window, dialog

        answerName (*bar, "Never", "Cancel");
        // Cancel closes the window and writes nothing; a later request opens a fresh window.
        EXPECT_EQ (bar->getSaveWindow(), nullptr);
        EXPECT_FALSE (fileAt ("Never.preset").exists());

        bar->showSaveWindow();
        EXPECT_NE (bar->getSaveWindow(), nullptr);
    }

    TEST_F (SaveWindowTest, WithoutAWritableFolderOnlyALogEntryIsMade)
    {
        ScopedLogService log;
        juce::Array<mxq::ConfigurationTarget*> others;
        // A super-root built from no folders leaves the save without any place to write.
        TestPresetTarget empty (*processor, new mxq::LibrarySuperRoot ({}), others, router);

        mxq::PresetSaveWindow window (proxy.get(), &empty);
        window.save ("Anything");

        // The failure is only logged, with its source location and text, and nothing is posted for
        // the user.
        const auto entries = log.entriesAt ("ERROR");
        ASSERT_EQ (entries.size(), 1u);
        EXPECT_EQ (entries[0].sourceFile, "mxq_plugin_vantor/ui/preset_saver");
        EXPECT_EQ (entries[0].sourceLine, 110);
        EXPECT_EQ (entries[0].message, "no save location found");
        EXPECT_TRUE (messages->received.isEmpty());
    }

    TEST_F (SaveWindowTest, AFailedSavePostsItsErrorUnchanged)
    {
        // Replacing getData makes the save fail; its error text must reach the user with only the
        // "msg/show_error " prefix added.
        target->getData = [] (juce::ValueTree&) { return juce::Result::fail ("getDataFromPlugin()"); };
        mxq::PresetSaveWindow window (proxy.get(), target.get());
        window.save ("Fails");
        EXPECT_EQ (messages->received, juce::StringArray ("msg/show_error getDataFromPlugin()"));
    }

    // CI runs as root: the read-only first folder needs an unprivileged child.
    TEST_F (SaveWindowTest, AReadOnlyFirstFolderIsPassedOver)
    {
        static constexpr const char* folderVariable = "ZOLI_SAVE_WINDOW_FOLDERS";

        // The test runs twice: in the parent it prepares the folders and starts itself in a child,
        // and the child, which gets its role back from getChildRole, does the save.
        if (getChildRole() != "read-only first folder")
        {
            const auto first = temp.makeFolder ("two/First");
            const auto second = temp.makeFolder ("two/Second");
            ::chmod (first.getFullPathName().toRawUTF8(), 0555);
            ::chmod (second.getFullPathName().toRawUTF8(), 0777);

            juce::StringPairArray environment;
            environment.set (folderVariable, first.getParentDirectory().getFullPathName());
            // The folder's parent path reaches the child through the environment variable.
            const auto run = runCurrentTestInChild ("read-only first folder", environment, true);
            EXPECT_TRUE (run.passed()) << run.output;
            EXPECT_TRUE (second.getChildFile ("Mine.preset").existsAsFile());
            EXPECT_FALSE (first.getChildFile ("Mine.preset").exists());
            // The parent only judges the result; the save itself happens in the child.
            return;
        }

        const juce::File both (juce::SystemStats::getEnvironmentVariable (folderVariable, {}));
        juce::Array<mxq::ConfigurationTarget*> others;
        // First is listed first, so it is the folder the save tries before Second.
        const auto twoFolders = mxq::LibrarySuperRoot::build ({ both.getChildFile ("First"), both.getChildFile ("Second") });
        TestPresetTarget twoTarget (*processor, twoFolders, others, router);

        mxq::PresetSaveWindow window (proxy.get(), &twoTarget);
        window.save ("Mine");
        EXPECT_TRUE (messages->received.isEmpty()) << messages->received.joinIntoString ("; ");
        // The folders taken by build are released, as the fixtures do before they replace a
        // library.
        twoFolders->releaseTopLevelFolders();
    }
}
