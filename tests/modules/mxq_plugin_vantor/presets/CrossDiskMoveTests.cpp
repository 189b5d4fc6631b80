#include "LibraryTestFixture.h"
#include "SpecialFiles.h"
#include "TempFolder.h"

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace mxq::test
{
namespace
{

/** Everything a tree holds that a rename keeps, entry by entry: the path
    from the tree's top (as bytes) and a description of its type, permissions,
    owner, modification time, content or link target, and for files the
    number of hard links. */
using TreeShape = std::map<std::string, std::string>;

void describe (const std::string& path, const std::string& relative, TreeShape& shape)
{
    struct stat info {};

    if (::lstat (path.c_str(), &info) != 0)
        return;

    std::ostringstream text;
    text << std::oct << (info.st_mode & 07777) << std::dec << ' ' << info.st_uid << ':' << info.st_gid
         << " modified " << info.st_mtim.tv_sec << '.' << info.st_mtim.tv_nsec;

    if (S_ISREG (info.st_mode))
    {
        text << " file, " << info.st_nlink << " link(s): " << readBytes (juce::File (juce::String::fromUTF8 (path.c_str())));
    }
    else if (S_ISLNK (info.st_mode))
    {
        char target[4096];
        const auto length = ::readlink (path.c_str(), target, sizeof (target));
        text << " link to " << std::string (target, (size_t) juce::jmax ((ssize_t) 0, length));
    }
    else if (S_ISDIR (info.st_mode))
    {
        text << " folder";
        std::vector<std::string> names;

        if (auto* dir = ::opendir (path.c_str()))
        {
            while (auto* entry = ::readdir (dir))
                if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                    names.emplace_back (entry->d_name);

            ::closedir (dir);
        }

        for (const auto& name : names)
            describe (path + "/" + name, relative + "/" + name, shape);
    }
    else
    {
        text << " special";
    }

    shape[relative] = text.str();
}

TreeShape shapeOf (const juce::File& top)
{
    TreeShape shape;
    describe (top.getFullPathName().toStdString(), ".", shape);
    return shape;
}

/** The shape of what a folder holds, without the folder itself, whose time
    changes whenever something is made in it and removed again. */
TreeShape shapeBelow (const juce::File& folder)
{
    auto shape = shapeOf (folder);
    shape.erase (".");
    return shape;
}

/** The names in a folder, hidden ones included, sorted. */
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;

    if (auto* dir = ::opendir (folder.getFullPathName().toRawUTF8()))
    {
        while (auto* entry = ::readdir (dir))
            if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                names.add (juce::String::fromUTF8 (entry->d_name));

        ::closedir (dir);
    }

    names.sort (false);
    return names;
}

/** Paths as bytes, so that names that are not UTF-8 can be made. */
void makeFile (const std::string& path, const std::string& content, mode_t mode = 0644)
{
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE (fd, 0) << path;
    ASSERT_EQ (::write (fd, content.data(), content.size()), (ssize_t) content.size());
    ::fchmod (fd, mode);
    ::close (fd);
}

void makeLink (const std::string& target, const std::string& path)
{
    ASSERT_EQ (::symlink (target.c_str(), path.c_str()), 0) << path;
}

void setModified (const std::string& path, time_t seconds, long nanoseconds)
{
    const struct timespec times[2] { { seconds, nanoseconds }, { seconds, nanoseconds } };
    ASSERT_EQ (::utimensat (AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

/** Stops a copy that wrongly follows a link to /dev/zero long before the
    memory behind /dev/shm is gone: writes beyond the limit fail. */
void limitFileSize (rlim_t bytes)
{
    ::signal (SIGXFSZ, SIG_IGN);
    struct rlimit limit { bytes, RLIM_INFINITY };
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limit), 0);
}

static constexpr const char* otherFolderVariable = "ZOLI_PRESETS_TEST_OTHER_DISK";
static constexpr const char* userFolderVariable = "ZOLI_PRESETS_TEST_USER";

/** A library whose two top-level folders lie on different file systems: "User"
    on the disk, as the fixture makes it, and "Other" on the memory file
    system at /dev/shm. A move between them cannot be a rename. */
class CrossDiskMoveTest : public LibraryTest
{
public:
    void SetUp() override
    {
        LibraryTest::SetUp();

        struct stat here {}, there {};

        if (::stat ("/dev/shm", &there) != 0
             || ::stat (userFolder.getFullPathName().toRawUTF8(), &here) != 0
             || here.st_dev == there.st_dev || ::access ("/dev/shm", W_OK) != 0)
            GTEST_SKIP() << "no second file system at /dev/shm";

        other = std::make_unique<TempFolder> ("zoli-presets-other-disk", juce::File ("/dev/shm"));
        otherFolder = other->folder;

        // A child run as another user moves into it.
        ::chmod (otherFolder.getFullPathName().toRawUTF8(), 0777);

        // In a child the folders are the parent's.
        const auto parentUser = juce::SystemStats::getEnvironmentVariable (userFolderVariable, {});
        const auto parentOther = juce::SystemStats::getEnvironmentVariable (otherFolderVariable, {});

        twoDisks = LibrarySuperRoot::build ({ parentUser.isNotEmpty() ? juce::File (parentUser) : userFolder,
                                              parentOther.isNotEmpty() ? juce::File (parentOther) : otherFolder },
                                            { "User", "Other" });
    }

    void TearDown() override
    {
        for (auto point = mountPoints.rbegin(); point != mountPoints.rend(); ++point)
            ::umount2 (point->c_str(), MNT_DETACH);

        if (twoDisks != nullptr)
            twoDisks->releaseTopLevelFolders();

        twoDisks = nullptr;

        if (other != nullptr)
            TempLibraryFolder::makeRemovable (otherFolder);

        other.reset();
        LibraryTest::TearDown();
    }

    LibraryFile::Ptr inTop (int index, const juce::String& path) const
    {
        juce::Array<LibraryFile::Ptr> tops;
        twoDisks->getSubFolders (tops);
        auto entry = tops[index];

        for (const auto& part : juce::StringArray::fromTokens (path, "/", {}))
            entry = entry != nullptr ? entry->getChild (part) : nullptr;

        return entry;
    }

    LibraryFile::Ptr onDisk (const juce::String& path) const  { return inTop (0, path); }
    LibraryFile::Ptr onOther (const juce::String& path) const { return inTop (1, path); }

    std::string diskPath (const juce::String& path) const  { return fileAt (path).getFullPathName().toStdString(); }
    std::string otherPath (const juce::String& path) const { return otherFolder.getChildFile (path).getFullPathName().toStdString(); }

    /** The paths of a case's own folders on either side. */
    std::string sourcePath (const juce::String& path) const { return diskPath (caseFolder + "/" + path); }
    std::string targetPath (const juce::String& path) const { return otherPath (caseFolder + "/" + path); }

    juce::Result moveCaseEntry (const juce::String& name) const
    {
        return onDisk (caseFolder + "/" + name)->moveTo (onOther (caseFolder + "/" + name));
    }

    /** The environment a child needs to work on this process's folders. */
    juce::StringPairArray foldersForChild() const
    {
        juce::StringPairArray environment;
        environment.set (userFolderVariable, userFolder.getFullPathName());
        environment.set (otherFolderVariable, otherFolder.getFullPathName());
        return environment;
    }

    /** A folder with all a rename carries along: nested folders, an empty
        one, odd names (one not UTF-8), links of every kind (relative, to a
        device, up the tree, dangling) that must stay links, a hard link,
        permissions, owners and times. */
    void makeFolderWithEverything (const std::string& top)
    {
        for (auto* folder : { "", "/Sub", "/Sub/Deeper", "/Empty", "/Shared" })
            ASSERT_EQ (::mkdir ((top + folder).c_str(), 0755), 0) << folder;

        makeFile (top + "/x.preset", "x");
        makeFile (top + "/empty.preset", "");
        makeFile (top + "/Sub/Deeper/y.preset", "y");
        makeFile (top + "/big.bin", std::string (3 << 20, 'b'));

        for (auto* name : { "new\nline.preset", "-dash.preset", " spaced .preset", "\xc3\xbcn\xc3\xaf.preset",
                            "\xff\xfe.preset", "~tilde.preset", ".hidden.preset", "back\\slash", "*?[].preset" })
            makeFile (top + "/Sub/" + name, name);

        makeLink ("Sub", top + "/rel");
        makeLink ("/dev/zero", top + "/zero.preset");
        makeLink ("..", top + "/up");
        makeLink (".", top + "/Sub/self");
        makeLink ("missing/nowhere", top + "/dangling");
        makeLink ("../../x.preset", top + "/Sub/Deeper/top.preset");

        makeFile (top + "/hard1.preset", "h");
        ASSERT_EQ (::link ((top + "/hard1.preset").c_str(), (top + "/Sub/hard2.preset").c_str()), 0);

        makeFile (top + "/ro.preset", "ro", 0444);
        makeFile (top + "/private.preset", "p", 0600);
        makeFile (top + "/script", "#!/bin/sh\n", 0755);
        makeFile (top + "/theirs.preset", "t", 0640);
        ::chown ((top + "/theirs.preset").c_str(), 65534, 65534);
        ::chmod ((top + "/Shared").c_str(), 01777);
        ::chmod ((top + "/Sub").c_str(), 0750);

        // Anyone else could not take the entries out of it, and would be
        // refused the move before it starts.
        if (isRoot())
            ::chmod ((top + "/Sub/Deeper").c_str(), 0555);

        setModified (top + "/x.preset", 981173106, 123456789);
        setModified (top + "/up", 981173107, 5);

        for (auto* folder : { "/Sub/Deeper", "/Sub", "/Empty", "" })
            setModified (top + folder, 981173108, 42);
    }

    /** Mounts what on where, to be unmounted when the test ends. False
        where this machine allows no mounting. */
    bool mountAt (const std::string& what, const std::string& where, const char* type, unsigned long flags)
    {
        if (::mount (what.c_str(), where.c_str(), type, flags, nullptr) != 0)
            return false;

        mountPoints.push_back (where);
        return true;
    }

    juce::String caseFolder;
    std::vector<std::string> mountPoints;
    std::unique_ptr<TempFolder> other;
    juce::File otherFolder;
    LibrarySuperRoot::Ptr twoDisks;
};

TEST_F (CrossDiskMoveTest, AMoveToAnotherDiskMakesWhatARenameWould)
{
    // Any link followed by mistake would make big files; they stop at 16 MiB.
    if (getChildRole() != "size limit")
    {
        const auto run = runCurrentTestInChild ("size limit", {}, false);
        EXPECT_TRUE (run.passed()) << run.output;
        return;
    }

    limitFileSize (16 << 20);
    makeFolderWithEverything (diskPath ("F"));
    const auto original = shapeOf (fileAt ("F"));

    // A linked folder inside the library that leads to the other disk.
    ASSERT_TRUE (otherFolder.getChildFile ("Landing").createDirectory().wasOk());
    makeLink (otherPath ("Landing"), diskPath ("Elsewhere"));

    struct Step { const char* what; std::function<LibraryFile::Ptr()> from, to; juce::File arrived; };

    const Step steps[] = {
        { "between top-level folders",     [&] { return onDisk ("F"); },            [&] { return onOther ("F2"); },        otherFolder.getChildFile ("F2") },
        { "back again",                    [&] { return onOther ("F2"); },          [&] { return onDisk ("F3"); },         fileAt ("F3") },
        { "into a linked folder",          [&] { return onDisk ("F3"); },           [&] { return onDisk ("Elsewhere/F4"); }, otherFolder.getChildFile ("Landing/F4") },
    };

    juce::File previous = fileAt ("F");

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const auto result = step.from()->moveTo (step.to());
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        EXPECT_EQ (shapeOf (step.arrived), original);
        EXPECT_FALSE (previous.exists() || previous.isSymbolicLink());
        previous = step.arrived;
    }

    // Single entries: a preset that is a link stays a link with the same
    // text; a file keeps its permissions and time; a file is replaced.
    makeFile (diskPath ("a.preset"), "a", 0640);
    setModified (diskPath ("a.preset"), 981173106, 7);
    makeLink ("a.preset", diskPath ("b.preset"));
    makeFile (otherPath ("a.preset"), "replaced");
    const auto fileShape = shapeOf (fileAt ("a.preset"));
    const auto linkShape = shapeOf (fileAt ("b.preset"));

    ASSERT_TRUE (onDisk ("b.preset")->moveTo (onOther ("b.preset")).wasOk());
    ASSERT_TRUE (onDisk ("a.preset")->moveTo (onOther ("a.preset")).wasOk());
    EXPECT_EQ (shapeOf (otherFolder.getChildFile ("b.preset")), linkShape);
    EXPECT_EQ (shapeOf (otherFolder.getChildFile ("a.preset")), fileShape);

    // Nothing half-made is left beside what arrived, and nothing is left of the originals.
    EXPECT_EQ (namesIn (otherFolder), juce::StringArray ({ "Landing", "a.preset", "b.preset" }));
    EXPECT_EQ (namesIn (otherFolder.getChildFile ("Landing")), juce::StringArray ({ "F4" }));
    EXPECT_EQ (namesIn (userFolder), juce::StringArray ({ "Elsewhere" }));
}

TEST_F (CrossDiskMoveTest, AMoveToAnotherDiskThatCannotBeMadeLeavesBothSidesAsTheyWere)
{
    struct Case
    {
        const char* what;
        std::function<void (CrossDiskMoveTest&)> prepare;   // F (or p.preset) on the disk, whatever is on the other side
        const char* source;
        const char* error;
        bool asAnotherUser = false;          // run the move in a child as nobody
        rlim_t fileSizeLimit = 0;            // run the move in a child with this limit
    };

    const auto makeF = [] (CrossDiskMoveTest& t, std::function<void (const std::string&)> more)
    {
        // Folders anyone may change, for the cases run as another user.
        const auto top = t.sourcePath ("F");

        for (const auto& folder : { top, top + "/Sub" })
        {
            ASSERT_EQ (::mkdir (folder.c_str(), 0755), 0);
            ::chmod (folder.c_str(), 0777);
        }

        makeFile (top + "/a.preset", "a");
        makeFile (top + "/Sub/m.preset", "m");
        makeFile (top + "/z.preset", "z");
        more (top);
    };

    const auto folderText = CrossDiskMove::folderHoldsSpecialFileText;
    const auto couldNotMove = "Could not move. Source location read-only?";

    const Case cases[] = {
        { "a pipe deep in the folder",
          [&] (CrossDiskMoveTest& t) { makeF (t, [] (const std::string& top) { ASSERT_EQ (::mkfifo ((top + "/Sub/pipe.preset").c_str(), 0644), 0); }); },
          "F", folderText },

        { "a socket in the folder",
          [&] (CrossDiskMoveTest& t) { makeF (t, [] (const std::string& top)
          {
              ASSERT_TRUE (mxq::test::makeSocketFile (juce::String (top + "/socket")));
          }); },
          "F", folderText },

        { "a device in the folder",
          [&] (CrossDiskMoveTest& t) { makeF (t, [] (const std::string& top)
          {
              // Where devices may not be made, a pipe stands in.
              if (::mknod ((top + "/Sub/zero").c_str(), S_IFCHR | 0666, makedev (1, 5)) != 0)
              {
                  ASSERT_EQ (::mkfifo ((top + "/Sub/zero").c_str(), 0644), 0);
              }
          }); },
          "F", folderText },

        { "a pipe moved on its own",
          [] (CrossDiskMoveTest& t) { ASSERT_EQ (::mkfifo (t.sourcePath ("p.preset").c_str(), 0644), 0); },
          "p.preset", CrossDiskMove::fileIsSpecialText },

        { "a folder nested deeper than a move to another disk goes",
          [&] (CrossDiskMoveTest& t) { makeF (t, [] (const std::string& top)
          {
              auto path = top + "/Sub";

              for (int level = 1; level < CrossDiskMove::maxDepth; ++level)
                  ASSERT_EQ (::mkdir ((path += "/d").c_str(), 0755), 0);

              makeFile (path + "/bottom.preset", "b");
          }); },
          "F", CrossDiskMove::folderTooDeepText },

        { "an unreadable file in the middle",
          [&] (CrossDiskMoveTest& t) { makeF (t, [] (const std::string& top) { ::chmod ((top + "/Sub/m.preset").c_str(), 0); }); },
          "F", couldNotMove, true },

        { "the disk filling up in the middle",
          [&] (CrossDiskMoveTest& t) { makeF (t, [] (const std::string& top) { makeFile (top + "/Sub/big.bin", std::string (1 << 20, 'b')); }); },
          "F", couldNotMove, false, 64 << 10 },

        { "a sub-folder whose entries could not be removed",
          [&] (CrossDiskMoveTest& t) { makeF (t, [] (const std::string& top) { ::chmod ((top + "/Sub").c_str(), 0555); }); },
          "F", couldNotMove, true },

        { "onto a folder that is not empty",
          [&] (CrossDiskMoveTest& t)
          {
              makeF (t, [] (const std::string&) {});
              ASSERT_EQ (::mkdir (t.targetPath ("F").c_str(), 0755), 0);
              makeFile (t.targetPath ("F/kept.preset"), "kept");
          },
          "F", couldNotMove },
    };

    // Each case has a folder of its own on either side, named by its place in the table.
    for (int index = 0; index < (int) std::size (cases); ++index)
    {
        const auto& c = cases[index];
        caseFolder = "case" + juce::String (index);

        if (getChildRole().isNotEmpty())
        {
            if (getChildRole() != c.what)
                continue;

            if (c.fileSizeLimit > 0)
                limitFileSize (c.fileSizeLimit);

            EXPECT_EQ (moveCaseEntry (c.source).getErrorMessage(), c.error);
            continue;
        }

        SCOPED_TRACE (c.what);

        // Anyone may change them, for the cases run as another user.
        for (const auto& folder : { fileAt (caseFolder), otherFolder.getChildFile (caseFolder) })
        {
            ASSERT_TRUE (folder.createDirectory().wasOk());
            ::chmod (folder.getFullPathName().toRawUTF8(), 0777);
        }

        c.prepare (*this);

        const auto source = shapeOf (fileAt (caseFolder));
        const auto target = shapeBelow (otherFolder.getChildFile (caseFolder));

        if (c.asAnotherUser || c.fileSizeLimit > 0)
        {
            const auto run = runCurrentTestInChild (c.what, foldersForChild(), c.asAnotherUser);
            EXPECT_TRUE (run.passed()) << run.output;
        }
        else
        {
            EXPECT_EQ (moveCaseEntry (c.source).getErrorMessage(), c.error);
        }

        EXPECT_EQ (shapeOf (fileAt (caseFolder)), source);
        EXPECT_EQ (shapeBelow (otherFolder.getChildFile (caseFolder)), target);

        // JUCE's deleteRecursively does not see a socket, so the folder
        // that holds one would outlive the test.
        ::unlink (sourcePath ("F/socket").c_str());
    }
}

TEST_F (CrossDiskMoveTest, AMountInsideTheFolderIsRefusedOrLeftBehindWithTheUserTold)
{
    struct Case
    {
        const char* what;
        std::function<bool (CrossDiskMoveTest&, const std::string& top)> mount;   // false where mounting is not allowed
        const char* error;
        bool copied;   // the whole folder arrived; else neither side changed
    };

    const Case cases[] = {
        // Its files would be copied and deleted, and the removal stop at the mount.
        { "a memory disk mounted on a sub-folder",
          [] (CrossDiskMoveTest& t, const std::string& top)
          {
              if (! t.mountAt ("tmpfs", top + "/Sub", "tmpfs", 0))
                  return false;

              makeFile (top + "/Sub/on-the-memory-disk.preset", "d");
              return true;
          },
          CrossDiskMove::folderHoldsAnotherDiskText, false },

        // The same disk, so it is copied; a mount point cannot be removed.
        { "a file of the same disk mounted over one inside",
          [] (CrossDiskMoveTest& t, const std::string& top)
          {
              makeFile (t.sourcePath ("held.preset"), "held");
              return t.mountAt (t.sourcePath ("held.preset"), top + "/Sub/m.preset", nullptr, MS_BIND);
          },
          CrossDiskMove::originalPartlyLeftText, true },
    };

    for (int index = 0; index < (int) std::size (cases); ++index)
    {
        const auto& c = cases[index];
        SCOPED_TRACE (c.what);
        caseFolder = "mount" + juce::String (index);

        for (const auto& folder : { fileAt (caseFolder), otherFolder.getChildFile (caseFolder) })
            ASSERT_TRUE (folder.createDirectory().wasOk());

        const auto top = sourcePath ("F");
        ASSERT_EQ (::mkdir (top.c_str(), 0755), 0);
        ASSERT_EQ (::mkdir ((top + "/Sub").c_str(), 0755), 0);
        makeFile (top + "/a.preset", "a");
        makeFile (top + "/Sub/m.preset", "m");
        makeFile (top + "/z.preset", "z");

        if (! c.mount (*this, top))
            GTEST_SKIP() << "this machine allows no mounting";

        const auto source = shapeOf (fileAt (caseFolder));
        const auto folder = shapeOf (fileAt (caseFolder + "/F"));
        const auto target = shapeBelow (otherFolder.getChildFile (caseFolder));

        EXPECT_EQ (moveCaseEntry ("F").getErrorMessage(), c.error);

        if (c.copied)
        {
            EXPECT_EQ (shapeOf (otherFolder.getChildFile (caseFolder + "/F")), folder);
            EXPECT_EQ (namesIn (otherFolder.getChildFile (caseFolder)), juce::StringArray ({ "F" }));

            // Of the original, only the mount point and the folders that hold it.
            EXPECT_EQ (namesIn (fileAt (caseFolder)), juce::StringArray ({ "F", "held.preset" }));
            EXPECT_EQ (namesIn (fileAt (caseFolder + "/F")), juce::StringArray ({ "Sub" }));
            EXPECT_EQ (namesIn (fileAt (caseFolder + "/F/Sub")), juce::StringArray ({ "m.preset" }));
        }
        else
        {
            EXPECT_EQ (shapeOf (fileAt (caseFolder)), source);
            EXPECT_EQ (shapeBelow (otherFolder.getChildFile (caseFolder)), target);
        }
    }
}

} // namespace
} // namespace mxq::test
