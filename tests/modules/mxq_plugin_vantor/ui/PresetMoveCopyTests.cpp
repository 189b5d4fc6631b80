/*
 * Tests how MoveCopyOperation moves library entries or copies outside files into a folder, and
 * which drops a folder item in the tree accepts. The fixture puts one, two and three.preset, each
 * holding "new " plus its name, both in User/Src and in an outside folder. Results are summed up
 * as short strings: destinationState gives new, old or - for each name in Dst, and sourceState
 * gives y or - for each name still at the source. A parameterised suite presses the conflict
 * dialog's buttons in order, for both move and copy. Another checks which dropped paths a folder
 * accepts, and the rest cover refusals, part-way failures and drops that run later on the message
 * loop.
 */
#include "PresetManagerFixture.h"

using namespace mxq;
using namespace mxq::test;

namespace
{

// Plain arrays: juce::StringArray in static storage outlives JUCE's leak checks.
const char* const nameList[] = { "one.preset", "two.preset", "three.preset" };
// Builds a fresh StringArray on every call from the plain array.
const juce::StringArray names() { return juce::StringArray (nameList, 3); }

// Turns a test case's std::string list into the StringArray the fixture helpers take.
juce::StringArray toStringArray (const std::vector<std::string>& items)
{
    juce::StringArray result;

    for (const auto& item : items)
        result.add (item);

    return result;
}

/** User/Src/ and a folder outside the library each hold one, two and three
    (text "new one" and so on); User/Dst/ holds "old" files under the names
    a case asks for. */
class PresetMoveCopy : public PresetManagerTest
{
public:
    void buildLibrary() override
    {
        for (const auto& name : names())
        {
            write ("Src/" + name, "new " + name);
            temp.write ("outside/" + name, "new " + name);
        }

        // Dst starts empty. Each case fills it through putInDestination, so conflicts arise only
        // for the names that case picks.
        makeFolder ("Dst");
    }

    // Old files hold just "old", which destinationState tells apart from "new …" by its prefix.
    void putInDestination (const juce::StringArray& existing)
    {
        for (const auto& name : existing)
            write ("Dst/" + name, "old");
    }

    // Library entries inside Src, used for moves.
    juce::Array<LibraryFile::Ptr> sources (const juce::StringArray& which = names())
    {
        juce::Array<LibraryFile::Ptr> entries;

        for (const auto& name : which)
            entries.add (at ("Src/" + name));

        return entries;
    }

    // Absolute paths into the outside folder, used for copies.
    juce::StringArray outsidePaths (const juce::StringArray& which = names())
    {
        juce::StringArray paths;

        for (const auto& name : which)
            paths.add (temp.getRoot().getChildFile ("outside/" + name).getFullPathName());

        return paths;
    }

    /** Starts the move or copy of one, two and three into Dst as a drop would. */
    ManagerPimpl::MoveCopyOperation* start (bool copy)
    {
        // The path-list form copies from outside and leaves the originals in place. The entry-list
        // form moves Src's entries.
        auto* operation = copy ? new ManagerPimpl::MoveCopyOperation (list(), outsidePaths(), at ("Dst"))
                               : new ManagerPimpl::MoveCopyOperation (list(), sources(), at ("Dst"));
        // addOperation starts the work at once. On a conflict it leaves a dialog showing and the
        // operation waiting for an answer.
        list().addOperation (operation);
        return operation;
    }

    /** "new", "old" or "-" for each name in Dst. */
    juce::String destinationState()
    {
        juce::StringArray states;

        for (const auto& name : names())
        {
            const auto file = fileAt ("Dst/" + name);
            // For example, if two.preset was skipped and the others were transferred, the result
            // reads "new old new".
            states.add (! file.existsAsFile() ? "-" : file.loadFileAsString().startsWith ("new") ? "new" : "old");
        }

        return states.joinIntoString (" ");
    }

    /** "y" or "-" for each name still in the source folder. */
    juce::String sourceState (bool copy)
    {
        juce::StringArray states;

        for (const auto& name : names())
            states.add ((copy ? temp.getRoot().getChildFile ("outside/" + name) : fileAt ("Src/" + name)).existsAsFile() ? "y" : "-");

        return states.joinIntoString (" ");
    }
};

//==============================================================================
struct ConflictCase
{
    const char* name;
    std::vector<std::string> existing;   // in Dst before the drop
    std::vector<std::string> answers;    // conflict dialog buttons, in order
    const char* destination;             // Dst afterwards
    const char* movedSources;            // what is left in Src after a move
    // Whether the operation reports itself finished after the last answer. Only "abort" leaves it
    // unfinished.
    bool finished;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo (const ConflictCase& c, std::ostream* os) { *os << c.name; }

class PresetConflicts : public PresetMoveCopy,
                        public ::testing::WithParamInterface<std::tuple<ConflictCase, bool>> {};

TEST_P (PresetConflicts, EachAnswerTransfersWhatItSays)
{
    // Each case runs twice, once moving and once copying.
    const auto& [c, copy] = GetParam();
    putInDestination (toStringArray (c.existing));

    auto* operation = start (copy);

    for (const auto& answerText : c.answers)
    {
        // Every answer must be preceded by a shown conflict dialog.
        auto* dialog = shownDialog();
        const juce::String button (answerText);
        ASSERT_NE (dialog, nullptr) << "no question before " << button;
        EXPECT_EQ (dialog->getBody().getText().getText(),
                   "A file with the same name was found in the target location. What do you want to do?");
        ASSERT_EQ (dialog->getNumButtons(), 5);
        EXPECT_EQ (dialog->getButton (0)->getButtonText(), "Abort");
        EXPECT_EQ (dialog->getButton (4)->getButtonText(), "Skip All");
        // answer presses the dialog's button with that text and fails if there is none.
        ASSERT_TRUE (answer (button));
    }

    // Once the answers run out, no further dialog may be left waiting.
    EXPECT_EQ (shownDialog(), nullptr) << "asked once too often";
    EXPECT_EQ (destinationState(), juce::String (c.destination));
    // A copy never removes the outside files, so its source state is always "y y y".
    EXPECT_EQ (sourceState (copy), copy ? juce::String ("y y y") : juce::String (c.movedSources));
    EXPECT_EQ (operation->finished, c.finished);
    EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("\n");
}

// Trace for skipAskesAgain: one goes across, two conflicts and Skip keeps the old two, and three
// conflicts again and Replace brings the new one. Dst reads "new old new", and a move leaves only
// two in Src. With abort, one is already transferred when the conflict on two stops the run, so
// three never is.
const ConflictCase conflictCases[] = {
    { "noConflict",       {},                              {},                           "new new new", "- - -", true },
    { "skip",             { "two.preset" },                { "Skip" },                   "new old new", "- y -", true },
    { "replace",          { "two.preset" },                { "Replace" },                "new new new", "- - -", true },
    { "skipAskesAgain",   { "two.preset", "three.preset" }, { "Skip", "Replace" },       "new old new", "- y -", true },
    { "replaceAsksAgain", { "two.preset", "three.preset" }, { "Replace", "Skip" },       "new new old", "- - y", true },
    { "replaceAll",       { "one.preset", "two.preset", "three.preset" }, { "Replace All" }, "new new new", "- - -", true },
    { "skipAll",          { "one.preset", "two.preset", "three.preset" }, { "Skip All" },    "old old old", "y y y", true },
    { "abort",            { "two.preset" },                { "Abort" },                  "new old -",   "- y y", false },
};

// Pairs every case with copy false and copy true, naming them like skipMove and skipCopy.
INSTANTIATE_TEST_SUITE_P (Answers, PresetConflicts,
                          ::testing::Combine (::testing::ValuesIn (conflictCases), ::testing::Bool()),
                          [] (const auto& info)
                          {
                              return std::string (std::get<0> (info.param).name)
                                   + (std::get<1> (info.param) ? "Copy" : "Move");
                          });

//==============================================================================
TEST_F (PresetMoveCopy, AnAbortedOperationStaysPendingUntilTheViewGoes)
{
    putInDestination ({ "one.preset" });
    auto* operation = start (false);
    // Abort leaves the operation unfinished.
    ASSERT_TRUE (answer ("Abort"));

    // Adding nothing still makes addOperation purge finished operations, but the aborted one
    // survives with all three files.
    list().addOperation (nullptr);
    EXPECT_EQ (list().pendingOperations.getFirst(), operation);
    EXPECT_EQ (operation->files.size(), 3);
}

TEST_F (PresetMoveCopy, MovingIntoTheFolderThatHoldsTheEntriesFailsBeforeAnyQuestion)
{
    // Moving entries into the folder that holds them is refused before any conflict is looked at.
    // No dialog appears, one error is reported, and all three files stay in Src.
    list().addOperation (new ManagerPimpl::MoveCopyOperation (list(), sources(), at ("Src")));

    EXPECT_EQ (shownDialog(), nullptr);
    EXPECT_EQ (errors, juce::StringArray ("Could not move or copy file. (Move destination is the same as, or inside, the source location.)"));
    EXPECT_EQ (sourceState (false), "y y y");
}

TEST_F (PresetMoveCopy, MovingAFolderIntoItselfOrBelowItFails)
{
    makeFolder ("Src/Inner");

    // Both Src itself and a folder inside it are refused, each with its own error, and Inner stays
    // where it was.
    for (auto destination : { "Src", "Src/Inner" })
    {
        list().addOperation (new ManagerPimpl::MoveCopyOperation (list(), { at ("Src") }, at (destination)));
        EXPECT_TRUE (fileAt ("Src/Inner").isDirectory()) << destination;
    }

    EXPECT_EQ (errors, (juce::StringArray { "Could not move or copy file. (Move destination is the same as, or inside, the source location.)",
                                            "Could not move or copy file. (Move destination is the same as, or inside, the source location.)" }));
}

TEST_F (PresetMoveCopy, CopyingAFileOntoItselfFails)
{
    // Copying Src/one.preset into Src names the same file as source and destination. That is
    // refused without a dialog, and the content is untouched.
    const juce::StringArray paths { fileAt ("Src/one.preset").getFullPathName() };
    list().addOperation (new ManagerPimpl::MoveCopyOperation (list(), paths, at ("Src")));

    EXPECT_EQ (shownDialog(), nullptr);
    EXPECT_EQ (errors, juce::StringArray ("Could not move or copy file. (Source and destination are the same file.)"));
    EXPECT_EQ (fileAt ("Src/one.preset").loadFileAsString(), "new one.preset");
}

TEST_F (PresetMoveCopy, AFailurePartWayKeepsWhatWasDoneStopsThereAndShowsIt)
{
    auto paths = outsidePaths();
    // The second of three paths does not exist. one is copied, the run stops with one error so
    // three is never tried, and the operation still counts as finished.
    paths.set (1, temp.getRoot().getChildFile ("outside/missing.preset").getFullPathName());

    auto* operation = new ManagerPimpl::MoveCopyOperation (list(), paths, at ("Dst"));
    list().addOperation (operation);

    EXPECT_EQ (errors, juce::StringArray ("Could not move or copy file. (File not found)"));
    EXPECT_EQ (destinationState(), "new - -");
    EXPECT_TRUE (operation->finished);

    // The list shows the copy that was made.
    list().setFolder (at ("Src"));
    // Switching to Src and back to Dst re-lists Dst and shows the copy.
    treeItem ("Dst")->setSelected (true, true);
    EXPECT_EQ (listedNames(), juce::StringArray ("one.preset"));
}

TEST_F (PresetMoveCopy, ADestinationThatIsNoFolderIsLoggedAndNothingMoves)
{
    ScopedLogService log;
    // With no destination at all, the failure goes to the log service as an ERROR entry rather
    // than into the user-facing errors list.
    list().addOperation (new ManagerPimpl::MoveCopyOperation (list(), sources(), nullptr));

    const auto entries = log.entriesAt ("ERROR");
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].sourceFile, "mxq_plugin_vantor/ui/preset_manager");
    EXPECT_EQ (entries[0].sourceLine, 334);
    EXPECT_EQ (entries[0].message, "Error with destination.");
    EXPECT_TRUE (errors.isEmpty());
    EXPECT_EQ (sourceState (false), "y y y");
}

TEST_F (PresetMoveCopy, AReadOnlyDestinationIsRefusedAsAWhole)
{
    // Permissions hold only for a user other than root.
    if (isRoot() && getChildRole().isEmpty())
    {
        TempLibraryFolder::makeWritableForAll (temp.getRoot());
        const auto run = runCurrentTestInChild ("unprivileged", {}, true);
        EXPECT_TRUE (run.passed()) << run.output;
        return;
    }

    ::chmod (fileAt ("Dst").getFullPathName().toRawUTF8(), 0555);
    // Rebuilds the tree over the now read-only folder before the operations run.
    list().refresh();

    list().addOperation (new ManagerPimpl::MoveCopyOperation (list(), sources(), at ("Dst")));
    list().addOperation (new ManagerPimpl::MoveCopyOperation (list(), outsidePaths(), at ("Dst")));

    // Both the move and the copy are refused whole, so no file goes across and Src keeps all
    // three.
    EXPECT_EQ (errors, (juce::StringArray { "Destination folder is read-only", "Destination folder is read-only" }));
    EXPECT_EQ (destinationState(), "- - -");
    EXPECT_EQ (sourceState (false), "y y y");

    // Nor does the folder take an interest in drops.
    auto* dst = treeItem ("Dst");
    ASSERT_NE (dst, nullptr);
    // A read-only folder refuses outside files and list drags alike.
    EXPECT_FALSE (dst->isInterestedInFileDrag (outsidePaths()));
    EXPECT_FALSE (dst->isInterestedInDragSource ({ "FileItem", &list().listBox, {} }));

    ::chmod (fileAt ("Dst").getFullPathName().toRawUTF8(), 0755);
}

//==============================================================================
struct DropPathCase
{
    const char* name;
    // Paths are joined to the temp root, except those starting with "=", which are passed on
    // without the "=".
    std::vector<std::string> relativePaths;   // below the temp root; "=path" taken as it is
    bool accepted;
};

void PrintTo (const DropPathCase& c, std::ostream* os) { *os << c.name; }

class PresetDropFilter : public PresetMoveCopy, public ::testing::WithParamInterface<DropPathCase> {};

TEST_P (PresetDropFilter, TakesOnlyExistingFilesOfExactlyThePresetExtension)
{
    const auto& c = GetParam();
    // Near-misses for the extension check: a longer extension, a trailing .txt, a name that is
    // only the extension, and a folder that ends in .preset.
    temp.write ("outside/other.xpreset", "x");
    temp.write ("outside/other.preset.txt", "x");
    temp.write ("outside/.preset", "x");
    temp.makeFolder ("outside/folder.preset");

    juce::StringArray paths;

    for (const auto& relativePath : c.relativePaths)
    {
        const juce::String relative (relativePath);
        paths.add (relative.startsWith ("=") ? relative.substring (1)
                                             : temp.getRoot().getChildFile (relative).getFullPathName());
    }

    // Every path must be an existing file with exactly the preset extension. One bad path refuses
    // the whole drop, and an empty list is accepted.
    EXPECT_EQ (treeItem ("Dst")->isInterestedInFileDrag (paths), c.accepted);
}

INSTANTIATE_TEST_SUITE_P (Paths, PresetDropFilter, ::testing::Values (
    DropPathCase { "presets",          { "outside/one.preset", "outside/two.preset" }, true },
    DropPathCase { "nothing",          {},                                             true },
    DropPathCase { "suffixOnly",       { "outside/other.xpreset" },                    false },
    DropPathCase { "anotherExtension", { "outside/other.preset.txt" },                 false },
    DropPathCase { "onlyAnExtension",  { "outside/.preset" },                          false },
    DropPathCase { "aFolder",          { "outside/folder.preset" },                    false },
    DropPathCase { "missing",          { "outside/gone.preset" },                      false },
    DropPathCase { "relative",         { "=outside/one.preset" },                      false },
    DropPathCase { "oneBadInMany",     { "outside/one.preset", "outside/other.xpreset" }, false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PresetMoveCopy, TheHiddenRootTakesNoDrops)
{
    ASSERT_NE (tree().rootFolderItem, nullptr);
    // The hidden root never accepts drops, even of valid presets.
    EXPECT_FALSE (tree().rootFolderItem->isInterestedInFileDrag (outsidePaths()));
}

TEST_F (PresetMoveCopy, DroppedFilesAreCopiedOnceTheDropHasReturned)
{
    auto* dst = treeItem ("Dst");
    ASSERT_TRUE (dst->isInterestedInFileDrag (outsidePaths()));

    // The copy refreshes the tree, which deletes the item the drop came to.
    dst->filesDropped (outsidePaths(), 0);
    // Nothing is copied while filesDropped returns.
    EXPECT_EQ (destinationState(), "- - -");

    zoli_test::dispatchPendingMessages();
    // The deferred copy ran on the message loop. Dst has all three, the originals remain, and a
    // fresh Dst item exists after the tree refresh.
    EXPECT_EQ (destinationState(), "new new new");
    EXPECT_EQ (sourceState (true), "y y y");
    EXPECT_NE (treeItem ("Dst"), nullptr);
}

TEST_F (PresetMoveCopy, RowsDraggedFromTheListMoveInRowOrder)
{
    // The list itself selects one row at a time; the drop takes whatever a
    // list box has selected.
    list().setFolder (at ("Src"));
    list().listBox.setMultipleSelectionEnabled (true);
    // Selecting row 2 and then adding row 0 puts the selection in reverse click order.
    list().listBox.selectRow (2);   // two.preset, in natural order
    list().listBox.selectRow (0, false, false);
    // collectListSelection returns the selected rows in row order, not in the order they were
    // selected.
    EXPECT_EQ (namesOf (ManagerPimpl::LibraryFileTreeItem::collectListSelection (list().listBox)),
               (juce::StringArray { "one.preset", "two.preset" }));

    auto* dst = treeItem ("Dst");
    const juce::DragAndDropTarget::SourceDetails details ("FileItem", &list().listBox, {});
    ASSERT_TRUE (dst->isInterestedInDragSource (details));
    dst->itemDropped (details, 0);
    zoli_test::dispatchPendingMessages();

    // one and two were moved, and three stays in Src.
    EXPECT_EQ (destinationState(), "new new -");
    EXPECT_EQ (sourceState (false), "- - y");
}

TEST_F (PresetMoveCopy, FoldersDraggedInTheTreeMove)
{
    makeFolder ("Src/Inner");
    list().refresh();
    auto* inner = treeItem ("Src/Inner");
    ASSERT_NE (inner, nullptr);
    inner->setSelected (true, true);

    // A drag from the tree moves the tree's selected item, here Inner.
    treeItem ("Dst")->itemDropped ({ "FileItem", &tree(), {} }, 0);
    zoli_test::dispatchPendingMessages();

    EXPECT_TRUE (fileAt ("Dst/Inner").isDirectory());
    EXPECT_FALSE (fileAt ("Src/Inner").exists());
}

TEST_F (PresetMoveCopy, DragsOfAnotherKindOrFromElsewhereMoveNothing)
{
    list().setFolder (at ("Src"));
    list().listBox.selectRow (0);
    auto* dst = treeItem ("Dst");

    // A drag with any description other than "FileItem" is refused, and dropping it anyway moves
    // nothing.
    EXPECT_FALSE (dst->isInterestedInDragSource ({ "Other", &list().listBox, {} }));
    dst->itemDropped ({ "Other", &list().listBox, {} }, 0);

    juce::Component stranger;
    // The item is fetched again before the next drop.
    dst = treeItem ("Dst");
    // A FileItem drag that comes from neither the list box nor the tree moves nothing either.
    dst->itemDropped ({ "FileItem", &stranger, {} }, 0);
    zoli_test::dispatchPendingMessages();

    EXPECT_EQ (destinationState(), "- - -");
    EXPECT_EQ (sourceState (false), "y y y");
    EXPECT_TRUE (errors.isEmpty());
}

} // namespace
