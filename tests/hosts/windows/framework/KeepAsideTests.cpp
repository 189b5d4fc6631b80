// Keeping a file aside on Windows: a move that neither replaces nor copies,
// to the first free name, by processes racing over the same files.

#include "ChildProcesses.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>
#include <TempFolder.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <vector>

namespace
{
    using Kept = mxq::KeepAside::Result::Outcome;

    // Four processes race over each of 60 files.
    constexpr int racers = 4;
    constexpr int files = 60;

    juce::File fileAt (const juce::File& folder, int i)    { return folder.getChildFile ("file-" + juce::String (i)); }
    // Even files have no kept names already taken; odd files have kept names 1 and 2 taken, so
    // file 3 must be kept under name 3 and file 4 under name 1.
    int takenAt (int i)                                    { return i % 2 == 0 ? 0 : 2; }

    /** A counter in memory that the racers share, by name. */
    struct SharedCounter
    {
        // Creates, or opens when the name already exists, a 64-byte mapping backed by the paging
        // file; each process using the same name sees the same memory, and a new mapping starts
        // zeroed.
        explicit SharedCounter (const juce::String& name)
        {
            mapping = ::CreateFileMappingW (INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, name.toWideCharPointer());

            if (mapping != nullptr)
                view = ::MapViewOfFile (mapping, FILE_MAP_ALL_ACCESS, 0, 0, 64);
        }

        ~SharedCounter()
        {
            if (view != nullptr)
                ::UnmapViewOfFile (view);

            if (mapping != nullptr)
                ::CloseHandle (mapping);
        }

        // Null when the mapping or view failed; callers check this before use.
        std::atomic<long>* get() const    { return static_cast<std::atomic<long>*> (view); }

        HANDLE mapping = nullptr;
        void* view = nullptr;
    };
}

// Arguments: the folder, the shared counter's name. Before each file the
// racers wait for one another on the counter, so that they meet at every
// file. Prints one line per file.
WINDOWS_TEST_CHILD_ENTRY (keepAsideInStep)
{
    // Exit codes: 2 for wrong arguments, 3 when the counter cannot be opened, 4 when the racers
    // fail to meet in time.
    if (arguments.size() != 2)
        return 2;

    const juce::File folder (arguments[0]);
    const SharedCounter counter (arguments[1]);

    if (counter.get() == nullptr)
        return 3;

    auto& arrived = *counter.get();
    // One 60 s deadline covers every file, not each one.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;

    for (int i = 0; i < files; ++i)
    {
        // The counter is never reset: each racer adds one per file and, for file i, waits until
        // all racers have arrived, e.g. 4 for file 0 and 8 for file 1, so that all call moveAside
        // on a file at nearly the same moment.
        arrived.fetch_add (1);

        while (arrived.load() < racers * (i + 1))
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return 4;

            ::SwitchToThread();
        }

        const auto result = mxq::KeepAside::moveAside (fileAt (folder, i));

        // Exactly one line per file, in file order, so the parent reads racer output by index.
        switch (result.outcome)
        {
            case Kept::keptAside:   std::printf ("kept %s\n", result.keptAs.getFileName().toRawUTF8()); break;
            case Kept::gone:        std::printf ("gone\n"); break;
            case Kept::failed:      std::printf ("failed %s\n", result.error.toRawUTF8()); break;
        }
    }

    std::fflush (stdout);
    return 0;
}

TEST (WindowsKeepAside, RacingProcessesKeepEachFileOnceUnderTheFirstFreeName)
{
    // The race is repeated three times, each in a fresh folder, since one pass may not hit the
    // contended case.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        const mxq::test::TempFolder temp ("zoli-keep-aside");
        const auto folder = temp.getChildFile ("files");
        ASSERT_TRUE (folder.createDirectory());

        auto original = [&] (int i) { return "bad bytes of file " + juce::String (i) + " in round " + juce::String (round); };

        for (int i = 0; i < files; ++i)
        {
            ASSERT_TRUE (fileAt (folder, i).replaceWithText (original (i)));

            // Fills the taken kept names 1..takenAt(i) so the first free name is takenAt(i) + 1.
            for (int n = 1; n <= takenAt (i); ++n)
                ASSERT_TRUE (mxq::KeepAside::keptName (fileAt (folder, i), n).replaceWithText ("taken " + juce::String (n)));
        }

        // Held here so that it is there, zeroed, before any racer opens it.
        const auto counterName = "Local\\zoli-keep-aside-" + juce::Uuid().toString();
        // Made before any racer starts, so the counter exists and is zero when they open it;
        // holding it here keeps it alive for the whole round.
        const SharedCounter counter (counterName);
        ASSERT_NE (counter.get(), nullptr);

        std::vector<std::unique_ptr<juce::ChildProcess>> children;

        for (int r = 0; r < racers; ++r)
        {
            children.push_back (windows_test::startChild ("keepAsideInStep", { folder.getFullPathName(), counterName }));
            ASSERT_NE (children.back(), nullptr);
        }

        std::vector<juce::StringArray> lines;

        for (auto& child : children)
        {
            // The output is read before waiting, while the child is still writing.
            const auto output = child->readAllProcessOutput();
            ASSERT_TRUE (child->waitForProcessToFinish (120000));
            ASSERT_EQ (child->getExitCode(), 0u) << output;
            lines.emplace_back();
            lines.back().addLines (output.trim());
            ASSERT_EQ (lines.back().size(), files) << output;
        }

        for (int i = 0; i < files; ++i)
        {
            SCOPED_TRACE ("file " + std::to_string (i));
            // The first free name: 1 for even files, 3 for odd ones.
            const auto keptName = mxq::KeepAside::keptName (fileAt (folder, i), takenAt (i) + 1);

            // Exactly one racer keeps the file and every other one finds it gone; which racer wins
            // is unknown, so both lists are sorted before comparing.
            juce::StringArray outcomes, expected ("kept " + keptName.getFileName());

            for (const auto& l : lines)
                outcomes.add (l[i].trim());

            while (expected.size() < racers)
                expected.add ("gone");

            outcomes.sort (false);
            expected.sort (false);
            EXPECT_EQ (outcomes.joinIntoString (" | "), expected.joinIntoString (" | "));

            // The bytes once, the taken names as they were, nothing copied.
            EXPECT_EQ (keptName.loadFileAsString(), original (i));
            EXPECT_FALSE (fileAt (folder, i).exists());

            for (int n = 1; n <= takenAt (i); ++n)
                EXPECT_EQ (mxq::KeepAside::keptName (fileAt (folder, i), n).loadFileAsString(), "taken " + juce::String (n));
        }

        // 60 kept files plus the two taken names of each of the 30 odd files gives 120 entries,
        // with no original left.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), files + 2 * (files / 2));
    }
}

TEST (WindowsKeepAside, RenamesNeverReplaceNorCopy)
{
    const mxq::test::TempFolder temp ("zoli-keep-aside");
    const auto file = temp.getChildFile ("credentials");
    const auto other = temp.getChildFile ("other");
    juce::String error;

    ASSERT_TRUE (file.replaceWithText ("mine"));
    ASSERT_TRUE (other.replaceWithText ("theirs"));

    // A rename onto an existing name reports nameTaken and leaves both files as they were.
    EXPECT_EQ (mxq::NoReplaceRename::rename (file, other, error), mxq::NoReplaceRename::Outcome::nameTaken);
    EXPECT_EQ (file.loadFileAsString(), "mine");
    EXPECT_EQ (other.loadFileAsString(), "theirs");

    // Another process holding the file open without sharing its deletion
    // stops the move: it fails, and nothing is copied.
    const auto held = ::CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ, FILE_SHARE_READ,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Opened with FILE_SHARE_READ only, without FILE_SHARE_DELETE, so no other open can move or
    // delete the file while this handle exists.
    ASSERT_NE (held, INVALID_HANDLE_VALUE);
    const auto blocked = mxq::KeepAside::moveAside (file);
    ::CloseHandle (held);

    EXPECT_EQ (blocked.outcome, Kept::failed);
    // The error must name the file that could not be moved.
    EXPECT_TRUE (blocked.error.contains (file.getFullPathName())) << blocked.error;
    EXPECT_FALSE (mxq::KeepAside::keptName (file, 1).exists());
    EXPECT_EQ (file.loadFileAsString(), "mine");

    const auto kept = mxq::KeepAside::moveAside (file);
    ASSERT_EQ (kept.outcome, Kept::keptAside) << kept.error;
    // With no kept name taken, the file is kept under the first one.
    EXPECT_EQ (kept.keptAs.getFileName(), "credentials.unreadable");
    EXPECT_EQ (kept.keptAs.loadFileAsString(), "mine");
    // The file has already been moved away, so a second move finds nothing and reports gone.
    EXPECT_EQ (mxq::KeepAside::moveAside (file).outcome, Kept::gone);
}
