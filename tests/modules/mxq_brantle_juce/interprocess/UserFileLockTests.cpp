/*
 * Tests mxq::UserFileLock, a named lock held through a file in a private folder under the runtime
 * folder. It covers how a lock name is turned into a safe file name, that the folder has mode 0700
 * and is not reached through a link, that enter and exit nest within one object, and that a lock
 * held by another process keeps this one out. In the cross-process test the child creates a marker
 * file once it holds the lock, and lets go once the test creates a release file.
 */
#include "InterprocessTestSupport.h"
#include "TestChildProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    // The test and the child process use the same name, so they contend for the same lock file.
    constexpr const char* lockName = "options lock";

    // Holds the lock until told to let go: the test creates the release file.
    MXQ_TEST_CHILD_ENTRY (holdUserFileLock)
    {
        const juce::File marker (std::getenv ("MXQ_LOCK_MARKER"));
        const juce::File release (std::getenv ("MXQ_LOCK_RELEASE"));

        mxq::UserFileLock lock (lockName);

        // Exit code 2 tells the parent that the child never got the lock within five seconds.
        if (! lock.enter (5000))
            return 2;

        marker.create();

        // Waits for the release file for up to 3000 × 10 ms, which is 30 s, and then lets go
        // anyway.
        for (int i = 0; i < 3000 && ! release.exists(); ++i)
            juce::Thread::sleep (10);

        lock.exit();
        return 0;
    }

    TEST (UserFileLock, FileNamesAreSafeAndDistinct)
    {
        struct Row { const char* name; const char* prefix; };

        // Spaces and slashes become underscores, and so does a leading dot. For example,
        // "../../etc/passwd" gives "_._.._etc_passwd-". Something follows the dash before ".lock".
        for (const auto& row : { Row { "options", "options-" },
                                 Row { "../../etc/passwd", "_._.._etc_passwd-" },
                                 Row { ".hidden", "_hidden-" },
                                 Row { "a b/c", "a_b_c-" } })
        {
            const auto fileName = mxq::UserFileLock::fileNameFor (row.name);
            EXPECT_TRUE (fileName.startsWith (row.prefix)) << fileName;
            EXPECT_TRUE (fileName.endsWith (".lock"));
            EXPECT_FALSE (fileName.containsAnyOf ("/\\"));
        }

        // "a b" and "a_b" clean to the same prefix but must still give different file names.
        EXPECT_NE (mxq::UserFileLock::fileNameFor ("a b"), mxq::UserFileLock::fileNameFor ("a_b"));
        // A 1000-character name yields a file name of at most 130 characters.
        EXPECT_LE (mxq::UserFileLock::fileNameFor (juce::String::repeatedString ("x", 1000)).length(), 130);
    }

    TEST (UserFileLock, LivesInAPrivateFolderAndNests)
    {
        const mxq::test::ScopedRuntimeFolder runtime;
        mxq::UserFileLock lock (lockName);

        ASSERT_TRUE (lock.getLockFile().isAChildOf (runtime.getFolder()));

        struct stat info {};
        ASSERT_EQ (::stat (lock.getLockFile().getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
        // Only the owner may have access to the folder holding the lock file.
        EXPECT_EQ (info.st_mode & 0777, 0700u);

        // A second enter on the same object succeeds at once and nests, so one exit still leaves
        // the lock held.
        EXPECT_TRUE (lock.enter (0));
        EXPECT_TRUE (lock.enter (0));
        lock.exit();

        // Still held once: another lock object of the same name is refused.
        mxq::UserFileLock other (lockName);
        EXPECT_FALSE (other.enter (20));

        lock.exit();
        EXPECT_TRUE (other.enter (0));
        other.exit();

        // Once the count has reached zero, a further exit is ignored.
        lock.exit();   // one exit too many does nothing
    }

    TEST (UserFileLock, RefusesAFolderOthersCanReplace)
    {
        const mxq::test::ScopedRuntimeFolder runtime;
        const auto outside = runtime.getFolder().getSiblingFile ("mxq-elsewhere-" + juce::String (juce::Random().nextInt64()));
        ASSERT_TRUE (outside.createDirectory());

        // A link where the private folder should be is never followed.
        ASSERT_TRUE (outside.createSymbolicLink (runtime.getFolder().getChildFile ("mxq"), true));
        mxq::UserFileLock lock (lockName);
        EXPECT_EQ (lock.getLockFile(), juce::File());
        EXPECT_FALSE (lock.enter (0));

        outside.deleteRecursively();
    }

    TEST (UserFileLock, ExcludesAnotherProcess)
    {
        const mxq::test::ScopedRuntimeFolder runtime;
        const auto marker = runtime.getFolder().getChildFile ("held");
        const auto release = runtime.getFolder().getChildFile ("release");

        mxq::test::TestChild child ("holdUserFileLock",
                                    { { "MXQ_LOCK_MARKER", marker.getFullPathName().toStdString() },
                                      { "MXQ_LOCK_RELEASE", release.getFullPathName().toStdString() } });
        ASSERT_TRUE (child.started());

        // Waits up to 30 s for the child to signal that it holds the lock.
        for (int i = 0; i < 3000 && ! marker.exists(); ++i)
            juce::Thread::sleep (10);

        ASSERT_TRUE (marker.exists());

        mxq::UserFileLock lock (lockName);
        // While the child holds the lock, a 50 ms attempt fails.
        EXPECT_FALSE (lock.enter (50));

        release.create();
        EXPECT_EQ (child.waitForExit(), 0);
        // Once the child has exited, the lock can be taken.
        EXPECT_TRUE (lock.enter (5000));
        lock.exit();
    }
}
