/*
 * Checks LibrarySuperRoot, the entry that sits above the top-level folders. Built here from a
 * factory folder and a user folder, it refuses every change with fixed texts, lists the top
 * folders as its sub-folders and its only children, and is itself a read-only top-level folder
 * with no parent. Copies made through withDisplayName or withExtension share the same folders and
 * compare as the same root, and withExtension also logs one warning. The root and its folders hold
 * references to each other, so whoever owns a root or a copy has to call releaseTopLevelFolders to
 * break that cycle.
 */
#include "LibraryTestFixture.h"

namespace mxq::test
{
namespace
{

// Replaces the fixture's one-folder library with a two-folder one, Factory first and User second,
// and puts one loose preset in User.
class LibrarySuperRootTest : public LibraryTest
{
public:
    void SetUp() override
    {
        // Runs the base setup first so that temp exists; its one-folder library is then released
        // and replaced.
        LibraryTest::SetUp();

        factoryFolder = temp.makeFolder ("lib/Factory");
        userFolder = temp.makeFolder ("lib/User");
        temp.write ("lib/User/loose.preset", "x");

        // The base library is released before it is dropped; otherwise its root and folder would
        // keep each other alive.
        library->releaseTopLevelFolders();
        // Only the first folder gets a display name, and the root's display name is set to
        // "Presets".
        library = LibrarySuperRoot::build ({ factoryFolder, userFolder }, { "Factory presets" }, "Presets");
        // Looked up by exact folder name; the base TearDown clears it before releasing the
        // library.
        user = library->getChild ("User");
    }

    juce::File factoryFolder;
};

TEST_F (LibrarySuperRootTest, EveryOperationAnswersAsTheRootOfTheLibrary)
{
    struct Case { const char* operation; std::function<juce::Result()> call; const char* text; };

    // A sentinel value, so the loadText row can be checked to leave its output unchanged.
    juce::String text ("untouched");

    const Case refusals[] = {
        { "createFolder",          [&] { return library->createFolder(); },              "Unknown Error" },
        { "loadText",              [&] { return library->loadText (text); },             "Unexpected" },
        { "saveText",              [&] { return library->saveText ("x"); },              "Read-only location cannot have things written to it" },
        { "moveTo",                [&] { return library->moveTo (user); },               "Read-only location cannot be moved" },
        { "moveToTrash",           [&] { return library->moveToTrash(); },               "Read-only location cannot be erased" },
        { "createFolderStructure", [&] { return library->createFolderStructure(); },     "Read-only location cannot have folder structure created" },
    };

    for (const auto& c : refusals)
    {
        const auto result = c.call();
        EXPECT_TRUE (result.failed()) << c.operation;
        EXPECT_EQ (result.getErrorMessage(), c.text) << c.operation;
    }

    EXPECT_EQ (text, "untouched");

    EXPECT_TRUE (library->isFolder());
    EXPECT_TRUE (library->isReadOnly());
    EXPECT_TRUE (library->isTopLevelFolder());
    EXPECT_TRUE (library->exists());
    EXPECT_EQ (library->getName(), "root");
    EXPECT_EQ (library->getDisplayName(), "Presets");
    EXPECT_EQ (library->getParent(), nullptr);
    EXPECT_EQ (library->getLocationDescription(), "SuperRoot - internal location");

    // The array starts with one entry and still has one afterwards, so the root neither adds files
    // of its own nor clears what the caller passed.
    juce::Array<LibraryFile::Ptr> files { user };
    library->getFiles (files, "preset");
    EXPECT_EQ (files.size(), 1);

    // Nothing on disk changed.
    EXPECT_EQ (temp.getRoot().getChildFile ("lib").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (LibrarySuperRootTest, SubFoldersAreTheTopLevelFoldersThemselves)
{
    const auto factory = library->getFirstFolder();

    // Pre-filled with three entries but ending with exactly two, so getSubFolders replaces the
    // contents rather than appending to them.
    juce::Array<LibraryFile::Ptr> folders { user, user, user };
    library->getSubFolders (folders);

    ASSERT_EQ (folders.size(), 2);
    EXPECT_TRUE (folders[0] == factory);
    EXPECT_TRUE (folders[1] == user);

    // User was given no display name, so it shows its folder name.
    EXPECT_EQ (factory->getDisplayName(), "Factory presets");
    EXPECT_EQ (user->getDisplayName(), "User");

    for (const auto& folder : folders)
    {
        EXPECT_TRUE (folder->isTopLevelFolder());
        // Each top folder names the root as its parent; that is one half of the reference cycle
        // released in TearDown.
        EXPECT_TRUE (folder->getParent().get() == library.get());
    }

    struct Case { const char* name; LibraryFile::Ptr expected; };

    // Names match exactly and case-sensitively; the empty name and the root's own name both give
    // null.
    const Case children[] = {
        { "Factory", factory },
        { "User",    user },
        { "user",    nullptr },
        { "USER",    nullptr },
        { "",        nullptr },
        { "root",    nullptr },
    };

    for (const auto& c : children)
        EXPECT_TRUE (library->getChild (c.name) == c.expected) << c.name;
}

TEST_F (LibrarySuperRootTest, CopiesShareTheFoldersAndAreTheSameRoot)
{
    // renamed changes only the display name; extended keeps "root" as both its name and its
    // display name.
    const auto renamed = library->withDisplayName ("Other");
    const auto extended = library->withExtension ("preset");

    EXPECT_EQ (renamed->getDisplayName(), "Other");
    EXPECT_EQ (extended->getDisplayName(), "root");
    EXPECT_EQ (extended->getName(), "root");

    for (const auto& copy : { renamed, extended })
    {
        juce::Array<LibraryFile::Ptr> folders;
        copy->getSubFolders (folders);
        ASSERT_EQ (folders.size(), 2);
        EXPECT_TRUE (folders[1] == user);
        EXPECT_EQ (copy->getParent(), nullptr);

        // The folders still name the original as their parent.
        EXPECT_TRUE (folders[1]->getParent().get() == library.get());
        // isSameAs holds in both directions between the original and each copy.
        EXPECT_TRUE (copy->isSameAs (library));
        EXPECT_TRUE (library->isSameAs (copy));
    }

    struct Case { const char* what; LibraryFile::Ptr entry; LibraryFile::Ptr other; bool same; bool inside; };

    // isSameOrInside asks whether entry is the same as, or inside, other. A top folder, or a file
    // below one, counts as inside the root or a copy of it; the root is not inside its own folder,
    // and null matches nothing.
    const Case cases[] = {
        { "root and a top folder",  library,              user,    false, false },
        { "top folder and root",    user,                 library, false, true },
        { "file and root",          user->getChild ("loose.preset"), renamed, false, true },
        { "root and null",          library,              nullptr, false, false },
        { "root and itself",        library,              library, true,  true },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.entry->isSameAs (c.other), c.same) << c.what;
        EXPECT_EQ (c.entry->isSameOrInside (c.other), c.inside) << c.what;
    }

    // Copies hold the folders too: the owner empties them all.
    dynamic_cast<LibrarySuperRoot&> (*renamed).releaseTopLevelFolders();
    dynamic_cast<LibrarySuperRoot&> (*extended).releaseTopLevelFolders();
}

TEST_F (LibrarySuperRootTest, FirstFolderAndReadOnlyFolders)
{
    // Factory was listed first when the library was built.
    EXPECT_EQ (library->getFirstFolder()->getName(), "Factory");
    EXPECT_FALSE (library->areAllFoldersReadOnly());

    // A root over no folders has no first folder, counts as all read-only because it has no
    // writable folder, and keeps the default display name "root".
    LibrarySuperRoot::Ptr empty = new LibrarySuperRoot ({});
    EXPECT_EQ (empty->getFirstFolder(), nullptr);
    EXPECT_TRUE (empty->areAllFoldersReadOnly());
    EXPECT_EQ (empty->getDisplayName(), "root");

    // A root over other roots, which are read-only.
    juce::Array<LibraryFile::Ptr> roots;
    roots.add (empty);
    roots.add (new LibrarySuperRoot ({}));
    // Roots can sit under a root. Both inner roots are read-only, so the outer root is all
    // read-only, and its first folder is the first root added.
    LibrarySuperRoot::Ptr ofRoots = new LibrarySuperRoot (roots);
    EXPECT_TRUE (ofRoots->areAllFoldersReadOnly());
    EXPECT_TRUE (ofRoots->getFirstFolder().get() == empty.get());
}

TEST_F (LibrarySuperRootTest, TheOwnerBreaksTheCycleBetweenRootAndFolders)
{
    // The test holds the root once, each folder holds it once more.
    EXPECT_EQ (library->getReferenceCount(), 3);

    // Keeps one folder alive outside the library while the fixture's own handle is dropped.
    const LibraryFile::Ptr keptFolder = user;
    user = nullptr;
    // Releasing empties the root's folder list, but keptFolder still names the root as its parent,
    // which is why the root's count falls only to 2.
    library->releaseTopLevelFolders();

    juce::Array<LibraryFile::Ptr> folders;
    library->getSubFolders (folders);
    EXPECT_TRUE (folders.isEmpty());

    // Only the folder still held outside keeps the root alive now.
    EXPECT_EQ (library->getReferenceCount(), 2);
    // The root no longer holds the folder, so keptFolder is its only owner.
    EXPECT_EQ (keptFolder->getReferenceCount(), 1);
}

TEST_F (LibrarySuperRootTest, AskingTheRootForAnotherExtensionLogsAWarning)
{
    // Captures log entries for the length of the test.
    ScopedLogService log;

    const auto copy = library->withExtension ("preset");
    // The copy holds the folders too, so it is released here; the count check below shows this
    // logs nothing more.
    dynamic_cast<LibrarySuperRoot&> (*copy).releaseTopLevelFolders();

    const auto entries = log.entries();
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].criticality, "WARNING");
    EXPECT_EQ (entries[0].sourceFile, "mxq_plugin_vantor/presets/config_library_file");
    EXPECT_EQ (entries[0].sourceLine, 529);
    EXPECT_EQ (entries[0].message, "A function (withExtension) was called unexpectedly.  "
                                   "This isn't a problem but please report this error. ");
    // The warning raises no alert.
    EXPECT_TRUE (log.alerts().empty());
}

} // namespace
} // namespace mxq::test
