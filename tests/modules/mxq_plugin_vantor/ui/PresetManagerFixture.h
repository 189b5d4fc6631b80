#pragma once

#include "../presets/PresetTargetFixture.h"

#include <MessagePump.h>

#include <sys/stat.h>

namespace mxq::test
{

using ManagerPimpl = ConfigurationManagerView::Pimpl;

/** The editor the manager lives in, as in the plug-in: dialogs lay
    themselves over it. */
class ManagerTestEditor : public juce::AudioProcessorEditor
{
public:
    explicit ManagerTestEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)  { setSize (600, 400); }
    void paint (juce::Graphics& g) override   { g.fillAll (Palette::backgroundDark); }
};

/** Remembers the files it was asked to show instead of opening a file manager. */
struct RecordingOpener : public DesktopOpener
{
    bool openWebPage (const juce::URL&) override     { return false; }
    void revealFile (const juce::File& file) override { revealed.add (file); }

    juce::Array<juce::File> revealed;
};

/** A manager over a real temporary library, inside an editor, with the
    errors it posts recorded from a real router, its menus caught and its
    reveals recorded. */
class PresetManagerTest : public PresetTargetTest
{
public:
    void SetUp() override
    {
        PresetTargetTest::SetUp();
        buildLibrary();

        recorder = std::make_unique<AutoMessageHandler<MessageRouter>> (router);
        recorder->addCallback ("errors", "msg/show_error",
                               [this] (const Message& m) { errors.add (m.payload.toString()); });

        editor = std::make_unique<ManagerTestEditor> (*processor);
        makeManager();
    }

    void TearDown() override
    {
        manager.reset();
        editor.reset();
        recorder.reset();
        zoli_test::dispatchPendingMessages();
        PresetTargetTest::TearDown();
    }

    /** Fills the library before the manager reads it. */
    virtual void buildLibrary() {}

    void makeManager()
    {
        manager = std::make_unique<ConfigurationManagerView> (*target, proxy);
        manager->setDesktopOpener (opener);

        if (catchMenus)
            manager->setMenuPresenter ([this] (const juce::PopupMenu& menu, std::function<void (int)> onChoice)
        {
            shownMenus.push_back (menu);
            pendingChoice = std::move (onChoice);
        });
        editor->addAndMakeVisible (*manager);
        manager->setBounds (0, 0, 300, 200);
    }

    ManagerPimpl::ListView& list()   { return manager->getPimpl().getListView(); }
    ManagerPimpl::FolderTree& tree() { return list().folderTree; }

    /** The preset names the list shows. */
    juce::StringArray listedNames()
    {
        juce::StringArray names;

        for (int i = 0; i < list().getNumRows(); ++i)
            names.add (list().getFile (i)->getName());

        return names;
    }

    /** The tree item for a folder below "User" ("" for "User" itself). */
    ManagerPimpl::LibraryFileTreeItem* treeItem (const juce::String& relativePath)
    {
        auto* item = dynamic_cast<ManagerPimpl::LibraryFileTreeItem*> (tree().getItemOnRow (0));

        for (const auto& part : juce::StringArray::fromTokens (relativePath, "/", {}))
        {
            if (item == nullptr)
                return nullptr;

            item->setOpen (true);
            ManagerPimpl::LibraryFileTreeItem* next = nullptr;

            for (int i = 0; i < item->getNumSubItems() && next == nullptr; ++i)
                if (auto* sub = dynamic_cast<ManagerPimpl::LibraryFileTreeItem*> (item->getSubItem (i)))
                    if (sub->file->getName() == part)
                        next = sub;

            item = next;
        }

        return item;
    }

    /** The dialog shown over the editor, or null. */
    GenericDialog* shownDialog() const
    {
        for (auto* child : editor->getChildren())
            if (auto* dialog = dynamic_cast<GenericDialog*> (child))
                if (dialog->isVisible())
                    return dialog;

        return nullptr;
    }

    /** Clicks the dialog's button with this text, as the user would. */
    ::testing::AssertionResult answer (const juce::String& buttonText, const juce::String& typedText = {})
    {
        auto* dialog = shownDialog();

        if (dialog == nullptr)
            return ::testing::AssertionFailure() << "no dialog is shown";

        if (typedText.isNotEmpty())
        {
            if (dialog->getTextEditor() == nullptr)
                return ::testing::AssertionFailure() << "the dialog has no text field";

            dialog->getTextEditor()->setText (typedText);
        }

        for (int i = 0; i < dialog->getNumButtons(); ++i)
        {
            if (dialog->getButton (i)->getButtonText() == buttonText)
            {
                dialog->getButton (i)->triggerClick();
                zoli_test::dispatchPendingMessages();
                return ::testing::AssertionSuccess();
            }
        }

        return ::testing::AssertionFailure() << "no button " << buttonText;
    }

    /** Chooses an item of the menu shown last. */
    void choose (int itemId)
    {
        ASSERT_TRUE (pendingChoice != nullptr) << "no menu is shown";
        auto choice = std::move (pendingChoice);
        pendingChoice = nullptr;
        choice (itemId);
        zoli_test::dispatchPendingMessages();
    }

    MessageRouterProxy proxy { &router };
    std::unique_ptr<AutoMessageHandler<MessageRouter>> recorder;
    juce::StringArray errors;
    RecordingOpener opener;
    std::unique_ptr<ManagerTestEditor> editor;
    std::unique_ptr<ConfigurationManagerView> manager;
    std::vector<juce::PopupMenu> shownMenus;
    std::function<void (int)> pendingChoice;

    /** Off: menus are shown for real. */
    bool catchMenus = true;
};

} // namespace mxq::test
