/*
 * Tests the preset manager's context menu. It checks which items are enabled for read-only and
 * top-level entries, that right-clicks on list rows and tree folders open the menu while
 * left-clicks do not, and what each choice does to the disk, the listed names and the reported
 * errors. The fixture catches menus, so choose runs the stored callback, and dialogs are answered
 * by clicking their buttons. Choices that arrive after a refresh, or after the manager has been
 * destroyed, are covered too.
 */
#include "PresetManagerFixture.h"

using namespace mxq;
using namespace mxq::test;

namespace
{

/** An entry that is not on disk, with the flags a test wants. */
class StubEntry : public ReadOnlyLibraryFile
{
public:
    // This lets menu building be tested with any combination of the read-only and top-level flags.
    // The entry reports itself as a folder, and no file stands behind it.
    StubEntry (bool readOnlyFlag, bool topLevelFlag) : readOnly (readOnlyFlag), topLevel (topLevelFlag) {}

    bool isReadOnly() const override                                   { return readOnly; }
    bool isFolder() const override                                     { return true; }
    bool isTopLevelFolder() const override                             { return topLevel; }
    juce::String getName() const override                              { return "stub"; }
    LibraryFile::Ptr withDisplayName (const juce::String&) const override  { return nullptr; }
    void getSubFolders (juce::Array<LibraryFile::Ptr>&) const override {}
    void getFiles (juce::Array<LibraryFile::Ptr>&, const juce::String&) const override {}
    LibraryFile::Ptr getChild (const juce::String&) const override     { return nullptr; }
    juce::String getLocationDescription() const override               { return {}; }
    LibraryFile::Ptr withExtension (const juce::String&) const override  { return nullptr; }
    // Equality is by object identity: only the same stub counts as the same entry.
    bool isSameAs (const LibraryFile::Ptr& other) const override       { return other.get() == this; }

private:
    bool readOnly, topLevel;
};

/** The menu's items as "id text" or "id text (off)", separators as "-". */
juce::StringArray describe (const juce::PopupMenu& menu)
{
    // For example, a disabled item 3 named Rename is listed as "3 Rename (off)", and a separator
    // as "-".
    juce::StringArray items;
    juce::PopupMenu::MenuItemIterator it (menu);

    while (it.next())
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            items.add ("-");
        else
            items.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)"));
    }

    return items;
}

struct MenuCase
{
    const char* name;
    bool readOnly, topLevel;
    std::vector<std::string> expected;
};

// googletest prints a parameter this way in failure messages, showing only the case's name.
void PrintTo (const MenuCase& c, std::ostream* os) { *os << c.name; }

class ContextMenuItems : public ::testing::TestWithParam<MenuCase> {};

// The menu is built straight from the entry, with no manager, so only the entry's flags decide
// which items are enabled.
TEST_P (ContextMenuItems, AreEnabledByTheEntrysReadOnlyAndTopLevelState)
{
    const auto& c = GetParam();
    LibraryFile::Ptr entry (new StubEntry (c.readOnly, c.topLevel));

    juce::StringArray expected;

    for (const auto& item : c.expected)
        expected.add (item);

    EXPECT_EQ (describe (ManagerPimpl::LibraryFileOperations::buildContextMenu (entry)), expected);
}

// A top-level entry disables Rename and Move to Trash but keeps New Folder. A read-only entry also
// disables New Folder. Reveal (id 8) and Refresh (id 9) stay enabled in all four cases.
INSTANTIATE_TEST_SUITE_P (Entries, ContextMenuItems, ::testing::Values (
    MenuCase { "normal", false, false,
               { "3 Rename", "4 New Folder", "-", "5 Move to Trash", "-", "8 Show in Explorer", "9 Refresh" } },
    MenuCase { "topLevel", false, true,
               { "3 Rename (off)", "4 New Folder", "-", "5 Move to Trash (off)", "-", "8 Show in Explorer", "9 Refresh" } },
    MenuCase { "readOnly", true, false,
               { "3 Rename (off)", "4 New Folder (off)", "-", "5 Move to Trash (off)", "-", "8 Show in Explorer", "9 Refresh" } },
    MenuCase { "readOnlyTopLevel", true, true,
               { "3 Rename (off)", "4 New Folder (off)", "-", "5 Move to Trash (off)", "-", "8 Show in Explorer", "9 Refresh" } }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
/** User/ holds A.preset and B.preset, User/Sub/ holds C.preset. */
class PresetContextMenu : public PresetManagerTest
{
public:
    // A.preset and B.preset go in the user folder and C.preset in Sub, so that rows and a nested
    // tree folder are available.
    void buildLibrary() override
    {
        write ("A.preset", presetText (0.1f, "zoli-test", "A"));
        write ("B.preset", presetText (0.2f, "zoli-test", "B"));
        write ("Sub/C.preset", presetText (0.3f, "zoli-test", "C"));
    }

    juce::MouseEvent rightClickOn (juce::Component& c)
    {
        // The right-button modifier is what makes the handlers treat this event as a right-click.
        return zoli_test::mouseEventFor (c, {}, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    }

    /** Opens the menu of a list row with a right-click. */
    void rightClickRow (int row)
    {
        // The click goes through the list's own click handler, as a mouse click on the row would.
        list().listBoxItemClicked (row, rightClickOn (list().listBox));
    }
};

TEST_F (PresetContextMenu, ARightClickOnARowOpensThatEntrysMenuAndALeftClickDoesNot)
{
    // A plain left click on a row must not open a menu.
    list().listBoxItemClicked (1, zoli_test::mouseEventFor (list().listBox));
    EXPECT_TRUE (shownMenus.empty());

    rightClickRow (1);
    ASSERT_EQ (shownMenus.size(), 1u);
    // Row 1 is B.preset, an ordinary file, so Rename is enabled.
    EXPECT_EQ (describe (shownMenus[0])[0], "3 Rename");

    choose (ManagerPimpl::LibraryFileOperations::revealItem);
    // Reveal goes to the fixture's recording opener, which records the file instead of opening a
    // file manager.
    EXPECT_EQ (opener.revealed, juce::Array<juce::File> { fileAt ("B.preset") });
}

TEST_F (PresetContextMenu, ARightClickOnATreeFolderOpensItsMenu)
{
    // An empty path returns the top tree item, which is the user folder itself.
    auto* top = treeItem ("");
    top->itemClicked (zoli_test::mouseEventFor (tree()));
    EXPECT_TRUE (shownMenus.empty());

    top->itemClicked (rightClickOn (tree()));
    ASSERT_EQ (shownMenus.size(), 1u);
    EXPECT_EQ (describe (shownMenus[0])[0], "3 Rename (off)") << "a top-level folder";

    choose (ManagerPimpl::LibraryFileOperations::revealItem);
    EXPECT_EQ (opener.revealed, juce::Array<juce::File> { userFolder });
}

// Refreshing rebuilds the tree items, so the menu's callback must keep hold of the entry rather
// than the item it was opened from.
TEST_F (PresetContextMenu, AChoiceArrivingAfterARefreshDeletedTheTreeItemStillActsOnItsEntry)
{
    treeItem ("Sub")->itemClicked (rightClickOn (tree()));
    list().refresh();   // every tree item is new now

    choose (ManagerPimpl::LibraryFileOperations::revealItem);
    EXPECT_EQ (opener.revealed, juce::Array<juce::File> { fileAt ("Sub") });
}

// The manager is destroyed between showing the menu and choosing, so a late Move to Trash must
// leave A.preset where it is.
TEST_F (PresetContextMenu, AChoiceArrivingAfterTheManagerWentDoesNothing)
{
    rightClickRow (0);
    manager.reset();

    choose (ManagerPimpl::LibraryFileOperations::trashItem);
    EXPECT_TRUE (fileAt ("A.preset").existsAsFile());
}

TEST_F (PresetContextMenu, DismissingTheMenuDoesNothing)
{
    rightClickRow (0);
    // Choice 0 is what a dismissed menu reports: no operation starts and no dialog opens.
    choose (0);

    EXPECT_TRUE (list().pendingOperations.isEmpty());
    EXPECT_EQ (shownDialog(), nullptr);
}

TEST_F (PresetContextMenu, RenameGivesAPresetTheNewNameWithThePresetExtension)
{
    rightClickRow (0);
    choose (ManagerPimpl::LibraryFileOperations::renameItem);

    auto* dialog = shownDialog();
    ASSERT_NE (dialog, nullptr);
    // The rename dialog starts with the name without its extension.
    EXPECT_EQ (dialog->getText(), "A");

    ASSERT_TRUE (answer ("Ok", "Renamed"));
    EXPECT_FALSE (fileAt ("A.preset").exists());
    EXPECT_TRUE (fileAt ("Renamed.preset").existsAsFile());
    EXPECT_EQ (listedNames(), (juce::StringArray { "B.preset", "Renamed.preset" }));
    EXPECT_TRUE (errors.isEmpty());
    // The finished operation stays in the pending list until the next operation is added.
    EXPECT_TRUE (list().pendingOperations.getFirst()->finished);
}

TEST_F (PresetContextMenu, RenameGivesAFolderExactlyTheNewName)
{
    // For a folder, the typed name is used as it is, and no extension is added.
    treeItem ("Sub")->itemClicked (rightClickOn (tree()));
    choose (ManagerPimpl::LibraryFileOperations::renameItem);
    ASSERT_TRUE (answer ("Ok", "Moved"));

    EXPECT_TRUE (fileAt ("Moved").isDirectory());
    EXPECT_TRUE (fileAt ("Moved/C.preset").existsAsFile());
    EXPECT_FALSE (fileAt ("Sub").exists());
    EXPECT_NE (treeItem ("Moved"), nullptr);
}

struct RefusedRename
{
    const char* name;
    const char* typed;
    const char* error;
};

void PrintTo (const RefusedRename& c, std::ostream* os) { *os << c.name; }

class PresetRenameRefused : public PresetContextMenu, public ::testing::WithParamInterface<RefusedRename> {};

TEST_P (PresetRenameRefused, KeepsBothFilesAndSaysWhy)
{
    const auto& c = GetParam();
    // B.preset's bytes are kept, to prove that a rename clash never overwrites the existing file.
    const auto before = readBytes (fileAt ("B.preset"));

    rightClickRow (0);
    choose (ManagerPimpl::LibraryFileOperations::renameItem);
    ASSERT_NE (shownDialog(), nullptr);
    // The text is set directly because answer types nothing when it is given empty text. Without
    // this, the empty case would submit the pre-filled "A" instead.
    shownDialog()->getTextEditor()->setText (juce::String (c.typed), false);
    ASSERT_TRUE (answer ("Ok"));

    EXPECT_EQ (errors, juce::StringArray (juce::String (c.error)));
    EXPECT_TRUE (fileAt ("A.preset").existsAsFile());
    EXPECT_EQ (readBytes (fileAt ("B.preset")), before);
    EXPECT_EQ (listedNames(), (juce::StringArray { "A.preset", "B.preset" }));
}

// A name that is taken gets its own message. Empty, blank, parent, path-escaping and "~" names all
// share the not-allowed message.
INSTANTIATE_TEST_SUITE_P (Names, PresetRenameRefused, ::testing::Values (
    RefusedRename { "existingName", "B", "Rename Failed A file or folder with this name already exists" },
    RefusedRename { "empty", "", "Rename Failed The name is empty or not allowed." },
    RefusedRename { "blank", "   ", "Rename Failed The name is empty or not allowed." },
    RefusedRename { "parent", "..", "Rename Failed The name is empty or not allowed." },
    RefusedRename { "upAndAway", "../../escaped", "Rename Failed The name is empty or not allowed." },
    RefusedRename { "home", "~", "Rename Failed The name is empty or not allowed." }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PresetContextMenu, RenameToTheSameNameOrCancelChangesNothing)
{
    // Pressing Ok with the unchanged name "A", or pressing Cancel, must leave the files as they
    // are and report no error.
    for (auto button : { "Ok", "Cancel" })
    {
        rightClickRow (0);
        choose (ManagerPimpl::LibraryFileOperations::renameItem);
        ASSERT_TRUE (answer (button, "A")) << button;
    }

    EXPECT_TRUE (errors.isEmpty());
    EXPECT_EQ (listedNames(), (juce::StringArray { "A.preset", "B.preset" }));
}

TEST_F (PresetContextMenu, NewFolderOnAFileMakesItBesideTheFileAndOnAFolderInsideIt)
{
    // Opened on the file A.preset, so the new folder goes into A's folder beside it; the dialog
    // starts with "A".
    rightClickRow (0);
    choose (ManagerPimpl::LibraryFileOperations::newFolderItem);
    ASSERT_NE (shownDialog(), nullptr);
    EXPECT_EQ (shownDialog()->getText(), "A");
    ASSERT_TRUE (answer ("Ok", "Beside"));

    // Opened on the Sub folder, so the new folder goes inside Sub.
    treeItem ("Sub")->itemClicked (rightClickOn (tree()));
    choose (ManagerPimpl::LibraryFileOperations::newFolderItem);
    ASSERT_TRUE (answer ("Ok", "Inside"));

    EXPECT_TRUE (fileAt ("Beside").isDirectory());
    EXPECT_TRUE (fileAt ("Sub/Inside").isDirectory());
    EXPECT_NE (treeItem ("Sub/Inside"), nullptr);
    EXPECT_TRUE (errors.isEmpty());
}

TEST_F (PresetContextMenu, NewFolderWithATakenOrUnusableNameSaysWhy)
{
    // The names are a taken folder, an empty name and "..". Each must be refused with its own
    // message, in the same order.
    for (auto name : { "Sub", "", ".." })
    {
        rightClickRow (0);
        choose (ManagerPimpl::LibraryFileOperations::newFolderItem);
        ASSERT_NE (shownDialog(), nullptr);
        // The text is set directly for the same reason as in the rename cases, so that the empty
        // name really is submitted.
        shownDialog()->getTextEditor()->setText (name, false);
        ASSERT_TRUE (answer ("Ok"));
    }

    EXPECT_EQ (errors, (juce::StringArray { "Create Folder Failed A file or folder with this name already exists",
                                            "Create Folder Failed The name is empty or not allowed.",
                                            "Create Folder Failed The name is empty or not allowed." }));
    EXPECT_TRUE (fileAt ("Sub/C.preset").existsAsFile());
}

TEST_F (PresetContextMenu, MoveToTrashPutsTheFileInTheUsersTrash)
{
    rightClickRow (0);
    choose (ManagerPimpl::LibraryFileOperations::trashItem);

    EXPECT_FALSE (fileAt ("A.preset").exists());
    // The trash lies under the fixture's data folder, so the test never touches a real user's
    // trash.
    EXPECT_TRUE (temp.getTrash().getChildFile ("files/A.preset").existsAsFile());
    EXPECT_EQ (listedNames(), (juce::StringArray { "B.preset" }));
    EXPECT_TRUE (errors.isEmpty());

    // Finished in its constructor, it goes with the next operation.
    ASSERT_EQ (list().pendingOperations.size(), 1);
    EXPECT_TRUE (list().pendingOperations.getFirst()->finished);
    // A null operation adds nothing, but the call still removes the finished one, leaving the list
    // empty.
    list().addOperation (nullptr);
    EXPECT_TRUE (list().pendingOperations.isEmpty());
}

TEST_F (PresetContextMenu, AFailedMoveToTrashSaysTheTrashMayBeFullWhateverTheReason)
{
    // This calls performMenuChoice directly on the top-level user folder, bypassing the menu that
    // would have disabled trashing it. The failure is expected to report only the fixed trash-full
    // message.
    ManagerPimpl::LibraryFileOperations::performMenuChoice (user, list(),
                                                            ManagerPimpl::LibraryFileOperations::trashItem);

    EXPECT_EQ (errors, juce::StringArray ("Delete failed. Trash full?"));
    EXPECT_TRUE (userFolder.isDirectory());
}

TEST_F (PresetContextMenu, ShowInExplorerOnAnEntryNotOnDiskSaysSo)
{
    // The stub entry has no file on disk, so reveal must report an error and reveal nothing.
    ManagerPimpl::LibraryFileOperations::performMenuChoice (new StubEntry (true, false), list(),
                                                            ManagerPimpl::LibraryFileOperations::revealItem);

    EXPECT_EQ (errors, juce::StringArray ("This isn't a real disk file so you can't reveal it in the finder/explorer"));
    EXPECT_TRUE (opener.revealed.isEmpty());
}

TEST_F (PresetContextMenu, RefreshReadsTheLibraryAgain)
{
    // This file is written after the manager has read the library, so the list does not show it
    // until a Refresh.
    write ("Late.preset", "x");
    EXPECT_EQ (listedNames(), (juce::StringArray { "A.preset", "B.preset" }));

    rightClickRow (0);
    choose (ManagerPimpl::LibraryFileOperations::refreshItem);
    EXPECT_EQ (listedNames(), (juce::StringArray { "A.preset", "B.preset", "Late.preset" }));
}

} // namespace
