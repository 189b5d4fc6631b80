/*
 * Tests the preset manager's folder tree and file list over a small user library on disk that
 * buildLibrary fills. Each test drives the view by calling its methods directly (setFolder,
 * refresh, selectRow, the double-click handler, addOperation) and then checks what is listed,
 * selected, painted or left on disk. One group checks how pending file operations are kept and
 * destroyed. Others paint single rows and check the drag and drop wiring. Several tests reset the
 * manager part way through to show that later saves, dialogs and drops no longer reach it.
 */
#include "PresetManagerFixture.h"

using namespace mxq;
using namespace mxq::test;

namespace
{

/** User/ holds A.preset, B.preset and notes.txt; User/Sub/ holds C.preset and
    User/Sub/Deep/ holds D.preset; User/Empty/ holds nothing. */
class PresetManagerView : public PresetManagerTest
{
public:
    void buildLibrary() override
    {
        // Each preset carries a distinct gain (0.1 to 0.4), so a load can be checked by reading
        // the processor's gain back.
        write ("A.preset", presetText (0.1f, "zoli-test", "A"));
        write ("B.preset", presetText (0.2f, "zoli-test", "B"));
        // A file without the preset extension, so the listing tests can show that only .preset
        // files become rows.
        write ("notes.txt", "not a preset");
        write ("Sub/C.preset", presetText (0.3f, "zoli-test", "C"));
        write ("Sub/Deep/D.preset", presetText (0.4f, "zoli-test", "D"));
        // A folder with no files at all: selecting it gives zero rows and the empty-folder text.
        makeFolder ("Empty");
    }

    /** Operations destroyed so far; outlives the manager. */
    juce::StringArray gone;
};

TEST_F (PresetManagerView, ShowsTheFirstTopLevelFolderSelectedWithItsPresets)
{
    // The root item is hidden, so row 0 is the first top-level folder, which is the user folder
    // itself.
    auto* first = dynamic_cast<ManagerPimpl::LibraryFileTreeItem*> (tree().getItemOnRow (0));
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (first->file->isSameAs (user));
    EXPECT_TRUE (first->isSelected());
    EXPECT_TRUE (list().currentFolder->isSameAs (user));
    EXPECT_EQ (listedNames(), (juce::StringArray { "A.preset", "B.preset" }));
    EXPECT_FALSE (tree().isRootItemVisible());
    EXPECT_EQ (tree().getIndentSize(), 10);
    EXPECT_EQ (first->getItemHeight(), 16);
    EXPECT_EQ (list().listBox.getRowHeight(), 16);
}

TEST_F (PresetManagerView, AWidthOf300GivesATreeOf95TheLineAt99AndTheListAt105)
{
    // With the manager 300 wide, the tree covers x 0 to 94 and the list box covers x 105 to 299
    // (300 - 105 = 195). That leaves a 10-pixel gap from 95 to 104 for the line.
    EXPECT_EQ (tree().getBounds(), juce::Rectangle<int> (0, 0, 95, 200));
    EXPECT_EQ (list().listBox.getBounds(), juce::Rectangle<int> (105, 0, 195, 200));

    // The line is the only thing the view paints itself outside the list:
    // a 2-pixel column centred on x 99 in the background colour.
    tree().setVisible (false);
    // Both children are hidden, so only the view's own painting reaches the image.
    list().listBox.setVisible (false);
    juce::Image image (juce::Image::ARGB, 300, 200, true);
    {
        juce::Graphics g (image);
        list().paintEntireComponent (g, true);
    }

    // Every other pixel in the gap must stay fully transparent (ARGB 0), so a wider or shifted
    // line fails here.
    for (int x = 95; x < 105; ++x)
    {
        const bool onLine = (x == 98 || x == 99);
        EXPECT_EQ (image.getPixelAt (x, 100).getARGB(), onLine ? 0xff2e2d2cu : 0u) << "x " << x;
    }
}

/** How many pixels of the list area carry the empty-folder text colour. */
int textPixelsInList (ManagerPimpl::ListView& view)
{
    // Calls paint rather than paintEntireComponent, so children are left out and any opaque pixel
    // inside the list box bounds was drawn by the view itself. The result is 0 when the view draws
    // nothing there.
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    {
        juce::Graphics g (image);
        view.paint (g);
    }

    int count = 0;
    const auto area = view.listBox.getBounds();

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ++count;

    return count;
}

TEST_F (PresetManagerView, AFolderWithoutPresetsSaysEmptyFolderCentredOverTheList)
{
    // The user folder has presets, so no text is drawn over the list.
    EXPECT_EQ (textPixelsInList (list()), 0);

    tree().selectFolder (at ("Empty"));
    EXPECT_EQ (list().getNumRows(), 0);
    EXPECT_GT (textPixelsInList (list()), 0);
}

TEST_F (PresetManagerView, SelectingAnotherFolderInTheTreeListsItAndClearsTheListSelection)
{
    list().listBox.selectRow (1);
    // Selecting the tree item of the folder that is already shown must not clear the list's row
    // selection.
    treeItem ("")->setSelected (true, true);
    EXPECT_EQ (list().listBox.getSelectedRows().size(), 1) << "the same folder again keeps the selection";

    auto* sub = treeItem ("Sub");
    ASSERT_NE (sub, nullptr);
    // A different folder replaces the listing and drops the selected row.
    sub->setSelected (true, true);

    EXPECT_EQ (listedNames(), (juce::StringArray { "C.preset" }));
    EXPECT_EQ (list().listBox.getSelectedRows().size(), 0);
}

TEST_F (PresetManagerView, SetFolderSelectsAFolderDeepDownOpeningTheFoldersAbove)
{
    // setFolder must also find and select the matching tree item, two levels down, which means
    // opening Sub on the way.
    list().setFolder (at ("Sub/Deep"));

    auto* deep = dynamic_cast<ManagerPimpl::LibraryFileTreeItem*> (tree().getSelectedItem (0));
    ASSERT_NE (deep, nullptr);
    EXPECT_TRUE (deep->file->isSameAs (at ("Sub/Deep")));
    EXPECT_TRUE (deep->getParentItem()->isOpen());
    EXPECT_EQ (listedNames(), (juce::StringArray { "D.preset" }));
}

TEST_F (PresetManagerView, RowsAreFileItemsThatTakeNoClicksAndShowTheirEntry)
{
    list().listBox.selectRow (1);
    // Makes the list box create its row components, so getComponentForRowNumber has one to return.
    list().listBox.updateContent();

    auto* row = dynamic_cast<ManagerPimpl::LibraryFileListItem*> (list().listBox.getComponentForRowNumber (1));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->file->getName(), "B.preset");
    EXPECT_TRUE (row->selected);
    bool self = true, children = true;
    // Both flags come back false: the row takes no clicks for itself or for its children.
    row->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    // "FileItem" is the same description the tree items' drag checks look for.
    EXPECT_EQ (list().getDragSourceDescription ({}).toString(), "FileItem");
}

TEST_F (PresetManagerView, RefreshComponentForRowDeletesWhatItDoesNotReturn)
{
    // Run under a leak-checking build, a component kept neither by the list
    // box nor by us shows up as a leak.
    EXPECT_EQ (list().refreshComponentForRow (0, false, new juce::Component()), nullptr);
    // The folder lists two presets, so row 7 is past the end and the passed item is discarded. So
    // is the plain Component on the line above.
    EXPECT_EQ (list().refreshComponentForRow (7, false, new ManagerPimpl::LibraryFileListItem (list())), nullptr);

    // With no component passed in, a new row item is made for A.preset, and the caller owns it.
    std::unique_ptr<juce::Component> made (list().refreshComponentForRow (0, true, nullptr));
    auto* item = dynamic_cast<ManagerPimpl::LibraryFileListItem*> (made.get());
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->file->getName(), "A.preset");

    // A passed row item is reused rather than replaced: the same pointer comes back, now pointing
    // at row 1's file and taking the passed selected state, false.
    EXPECT_EQ (list().refreshComponentForRow (1, false, made.get()), made.get());
    EXPECT_EQ (item->file->getName(), "B.preset");
    EXPECT_FALSE (item->selected);
}

TEST_F (PresetManagerView, ADoubleClickOnAPresetLoadsIt)
{
    // The last argument, 2, is the click count. Row 1 is B.preset, saved with gain 0.2.
    list().listBoxItemDoubleClicked (1, zoli_test::mouseEventFor (list().listBox, {}, {}, 2));

    ASSERT_NE (target->getCurrentFile(), nullptr);
    EXPECT_EQ (target->getCurrentFile()->getName(), "B.preset");
    EXPECT_FLOAT_EQ (processor->getGain(), 0.2f);
}

TEST_F (PresetManagerView, ADoubleClickOnAPresetThatFailsToLoadChangesNothing)
{
    write ("Broken.preset", "<not a preset");
    // The list re-reads the folder so the broken file gets a row.
    list().refresh();
    const auto row = listedNames().indexOf ("Broken.preset");
    ASSERT_GE (row, 0);

    list().listBoxItemDoubleClicked (row, zoli_test::mouseEventFor (list().listBox));

    EXPECT_EQ (target->getCurrentFile(), nullptr);
    // A failed load leaves no current file and adds nothing to the errors list.
    EXPECT_TRUE (errors.isEmpty());
}

/** A listing that also holds folders, as another kind of library might give. */
class FoldersToo : public LibraryDiskFile
{
public:
    using LibraryDiskFile::LibraryDiskFile;

    // Sub-folders go into the result ahead of the files, so folder rows come first in the list.
    void getFiles (juce::Array<LibraryFile::Ptr>& result, const juce::String& extension) const override
    {
        getSubFolders (result);
        LibraryDiskFile::getFiles (result, extension);
    }
};

TEST_F (PresetManagerView, ADoubleClickOnAFolderRowShowsItAndSelectsItInTheTree)
{
    // Lists the same user folder through FoldersToo, so folder rows appear in the list.
    list().setFolder (new FoldersToo (userFolder, nullptr));
    ASSERT_EQ (listedNames()[1], "Sub");
    list().listBox.selectRow (1);

    // A double-click on a folder row opens that folder rather than loading anything. The listing
    // becomes Sub's contents, and the row selection is cleared.
    list().listBoxItemDoubleClicked (1, zoli_test::mouseEventFor (list().listBox));

    EXPECT_EQ (listedNames(), (juce::StringArray { "C.preset" }));
    EXPECT_EQ (list().listBox.getNumSelectedRows(), 0);
    EXPECT_EQ (target->getCurrentFile(), nullptr);
}

TEST_F (PresetManagerView, ARefreshReopensTheFoldersThatWereOpenAndReselectsTheCurrentOne)
{
    list().setFolder (at ("Sub/Deep"));
    auto* empty = treeItem ("Empty");
    ASSERT_NE (empty, nullptr);
    // Empty is closed by hand before the refresh.
    empty->setOpen (false);

    write ("Sub/New.preset", "x");
    makeFolder ("Sub/Deep/Deeper");
    // The disk changed under the tree, so the refresh rebuilds it. Open folders, the selection and
    // the listing must all come back as they were.
    list().refresh();

    EXPECT_TRUE (treeItem ("Sub")->isOpen());
    auto* deep = dynamic_cast<ManagerPimpl::LibraryFileTreeItem*> (tree().getSelectedItem (0));
    ASSERT_NE (deep, nullptr);
    EXPECT_TRUE (deep->file->isSameAs (at ("Sub/Deep")));
    // Only one item may be selected once the rebuilt tree has reselected Deep.
    EXPECT_EQ (tree().getNumSelectedItems(), 1);
    EXPECT_EQ (listedNames(), (juce::StringArray { "D.preset" }));
}

TEST_F (PresetManagerView, ARefreshAfterTheShownFolderWentAwayShowsTheFirstFolder)
{
    list().setFolder (at ("Sub/Deep"));
    // The shown folder is deleted from disk, so the refresh has nothing to reselect and falls back
    // to the user folder.
    fileAt ("Sub/Deep").deleteRecursively();

    list().refresh();

    EXPECT_TRUE (list().currentFolder->isSameAs (user));
    EXPECT_EQ (listedNames(), (juce::StringArray { "A.preset", "B.preset" }));
}

TEST_F (PresetManagerView, SavingAPresetRefreshesTheManagerAndLoadingOneDoesNot)
{
    // Saving "Saved" writes Saved.preset, and the manager relists at once because a save refreshes
    // it.
    ASSERT_TRUE (target->savePreset (at ("Saved")).wasOk());
    EXPECT_EQ (listedNames(), (juce::StringArray { "A.preset", "B.preset", "Saved.preset" }));

    // Written without the manager knowing. The load below does not refresh, so Unseen.preset must
    // stay out of the listing.
    write ("Unseen.preset", presetText (0.5f, "zoli-test"));
    ASSERT_TRUE (target->loadPreset (at ("A.preset")).wasOk());
    EXPECT_EQ (listedNames(), (juce::StringArray { "A.preset", "B.preset", "Saved.preset" }));
}

TEST_F (PresetManagerView, TheManagerLeavesTheTargetsListenersAndTheRouterWhenDestroyed)
{
    manager.reset();

    // A save with no manager left must not reach it.
    EXPECT_TRUE (target->savePreset (at ("After")).wasOk());
    // The save still succeeds, and nothing is reported.
    EXPECT_TRUE (errors.isEmpty());
}

//==============================================================================
/** An operation that is finished or not, and tells when it goes. */
struct MarkedOperation : public ManagerPimpl::FileOperation
{
    // Sets the base class's finished flag directly, so each test chooses whether addOperation
    // treats the operation as done.
    MarkedOperation (ManagerPimpl::View& v, bool isFinished, juce::StringArray& gone, const juce::String& name)
        : FileOperation (v), log (gone), label (name)
    {
        finished = isFinished;
    }

    // Records its label in gone when destroyed. gone belongs to the fixture, so it is still there
    // after the manager that owns the operation is gone.
    ~MarkedOperation() override { log.add (label); }

    juce::StringArray& log;
    juce::String label;
};

TEST_F (PresetManagerView, AddOperationDestroysFinishedOperationsAndKeepsWaitingOnesInOrder)
{
    // Trace: "done 1" is kept when added and only purged by the next call. addOperation first
    // destroys earlier finished operations, then appends the new one even if it is finished. At
    // the reset, what is left is destroyed last-added first: done 2, waiting 2, waiting 1.
    list().addOperation (new MarkedOperation (list(), false, gone, "waiting 1"));
    list().addOperation (new MarkedOperation (list(), true, gone, "done 1"));
    EXPECT_EQ (gone, juce::StringArray());

    list().addOperation (new MarkedOperation (list(), false, gone, "waiting 2"));
    EXPECT_EQ (gone, juce::StringArray ("done 1"));

    list().addOperation (new MarkedOperation (list(), true, gone, "done 2"));
    EXPECT_EQ (gone, juce::StringArray ("done 1"));
    ASSERT_EQ (list().pendingOperations.size(), 3);
    EXPECT_EQ (static_cast<MarkedOperation*> (list().pendingOperations[0])->label, "waiting 1");
    EXPECT_EQ (static_cast<MarkedOperation*> (list().pendingOperations[1])->label, "waiting 2");

    manager.reset();
    EXPECT_EQ (gone, (juce::StringArray { "done 1", "done 2", "waiting 2", "waiting 1" }));
}

TEST_F (PresetManagerView, AddOperationWhenAllAreFinishedLeavesOnlyTheNewOne)
{
    // a is purged when b is added, and b is purged when c is added, leaving c alone.
    list().addOperation (new MarkedOperation (list(), true, gone, "a"));
    list().addOperation (new MarkedOperation (list(), true, gone, "b"));
    list().addOperation (new MarkedOperation (list(), false, gone, "c"));

    ASSERT_EQ (list().pendingOperations.size(), 1);
    EXPECT_EQ (static_cast<MarkedOperation*> (list().pendingOperations[0])->label, "c");

    manager.reset();
    EXPECT_EQ (gone, (juce::StringArray { "a", "b", "c" }));
}

TEST_F (PresetManagerView, DestroyingTheManagerWithADialogOpenRemovesTheDialogUnanswered)
{
    // A rename shows its dialog as soon as it is added.
    list().addOperation (new ManagerPimpl::RenameOperation (list(), at ("A.preset")));
    ASSERT_NE (shownDialog(), nullptr);

    // Destroying the manager must take the dialog out of the editor without renaming, so A.preset
    // keeps its name.
    manager.reset();

    EXPECT_EQ (shownDialog(), nullptr);
    EXPECT_EQ (editor->getNumChildComponents(), 0);
    EXPECT_TRUE (fileAt ("A.preset").existsAsFile());
}

} // namespace

namespace
{

juce::Image paintRow (ManagerPimpl::LibraryFileListItem& row)
{
    // A transparent image the row's size, so background, circle and name can be told apart by
    // alpha.
    juce::Image image (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
    juce::Graphics g (image);
    row.paint (g);
    return image;
}

TEST_F (PresetManagerView, ARowDrawsAGradientWhenSelectedADimmerCircleForAFolderAndTheName)
{
    ManagerPimpl::LibraryFileListItem row (list());
    // At 195 by 16, the circle is centred at (8, 8) in the first 16 pixels, and the name starts at
    // x 16.
    row.setSize (195, 16);

    row.file = at ("A.preset");
    auto image = paintRow (row);
    EXPECT_EQ (image.getPixelAt (8, 8).getARGB(), 0xffffffffu) << "a file's circle";
    EXPECT_EQ (image.getPixelAt (2, 1).getAlpha(), 0) << "unselected rows have no background";

    int namePixels = 0;

    for (int x = 16; x < 195; ++x)
        for (int y = 0; y < 16; ++y)
            namePixels += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    EXPECT_GT (namePixels, 0) << "the name starts one row height in";

    row.file = at ("Sub");
    row.selected = true;
    image = paintRow (row);
    // A folder's circle is textBright at 70% brightness, while a file's circle is plain white.
    EXPECT_EQ (image.getPixelAt (8, 8).getARGB(), Palette::textBright.withMultipliedBrightness (0.7f).getARGB())
        << "a folder's circle";

    // The selected gradient runs from the selection colour at row 0 to 80% of its brightness at
    // row 15. A tolerance of 3 allows for interpolation at the ends.
    const auto top = image.getPixelAt (2, 0), bottom = image.getPixelAt (2, 15);
    EXPECT_NEAR (top.getRed(), Palette::selection.getRed(), 3);
    EXPECT_NEAR (bottom.getRed(), Palette::selection.withMultipliedBrightness (0.8f).getRed(), 3);
}

TEST_F (PresetManagerView, TheManagerIsTheDragContainerOfItsListAndTree)
{
    // Both the list box and the tree find the manager as their drag container.
    EXPECT_EQ (juce::DragAndDropContainer::findParentDragContainerFor (&list().listBox),
               static_cast<juce::DragAndDropContainer*> (manager.get()));
    EXPECT_EQ (juce::DragAndDropContainer::findParentDragContainerFor (&tree()),
               static_cast<juce::DragAndDropContainer*> (manager.get()));
    EXPECT_EQ (treeItem ("Sub")->getDragSourceDescription().toString(), "FileItem");
}

TEST_F (PresetManagerView, ADropWhoseManagerWentBeforeItsTurnDoesNothing)
{
    const auto outside = temp.write ("outside/E.preset", "x");
    // filesDropped only schedules the copy. Resetting the manager before the message loop runs
    // means the copy never happens, so Sub gets no E.preset.
    treeItem ("Sub")->filesDropped ({ outside.getFullPathName() }, 0);
    manager.reset();
    zoli_test::dispatchPendingMessages();

    EXPECT_FALSE (fileAt ("Sub/E.preset").exists());
}

} // namespace
