// The first use of a key file by several processes at once: exactly one of
// them makes the file, and every one of them ends up with the key on disk.

#include "ChildProcesses.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>
#include <TempFolder.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
    const juce::uint8 extraKeyBytes[mxq::LocalKeyData::extraBytes] = {
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24
    };

    juce::String hex (const void* data, size_t size)
    {
        return juce::String::toHexString (data, (int) size, 0);
    }
}

// Arguments: the key file, this child's ready file, the start file. Prints
// the key file's part of the key it was given.
WINDOWS_TEST_CHILD_ENTRY (loadKeyWhenStarted)
{
    if (arguments.size() != 3)
        return 2;

    // Every racer waits at the line until all have started.
    juce::File (arguments[1]).create();

    if (! windows_test::waitForFile (juce::File (arguments[2])))
        return 3;

    mxq::LocalKeyData keyData (juce::File (arguments[0]), extraKeyBytes);
    int size = 0;
    const auto* key = keyData.getKey (&size);

    if (key == nullptr || size <= mxq::LocalKeyData::extraBytes)
    {
        std::printf ("no key: %s\n", keyData.getLastError().toRawUTF8());
        return 4;
    }

    std::printf ("key=%s\n", hex (key, (size_t) (size - mxq::LocalKeyData::extraBytes)).toRawUTF8());
    std::fflush (stdout);
    return 0;
}

TEST (WindowsKeyRace, ProcessesMakingTheKeyFileAtOnceAllHoldTheKeyOnDisk)
{
    constexpr int rounds = 4, racers = 6;

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));

        const mxq::test::TempFolder temp ("zoli-key-race");
        const auto keyFile = temp.getChildFile ("keys/local.key");
        const auto start = temp.getChildFile ("start");

        std::vector<std::unique_ptr<juce::ChildProcess>> children;

        for (int i = 0; i < racers; ++i)
        {
            const auto ready = temp.getChildFile ("ready-" + juce::String (i));
            children.push_back (windows_test::startChild ("loadKeyWhenStarted",
                                                          { keyFile.getFullPathName(), ready.getFullPathName(),
                                                            start.getFullPathName() }));
            ASSERT_NE (children.back(), nullptr);
        }

        for (int i = 0; i < racers; ++i)
            ASSERT_TRUE (windows_test::waitForFile (temp.getChildFile ("ready-" + juce::String (i))));

        ASSERT_TRUE (start.create());

        std::set<juce::String> keys;

        for (auto& child : children)
        {
            const auto output = child->readAllProcessOutput();
            ASSERT_TRUE (child->waitForProcessToFinish (60000));
            EXPECT_EQ (child->getExitCode(), 0u) << output;
            keys.insert (output.fromFirstOccurrenceOf ("key=", false, false).trim());
        }

        juce::MemoryBlock onDisk;
        ASSERT_TRUE (keyFile.loadFileAsData (onDisk));
        EXPECT_EQ (onDisk.getSize(), (size_t) mxq::LocalKeyData::randomBytes);

        // One key for all, the one in the file.
        EXPECT_EQ (keys, std::set<juce::String> { hex (onDisk.getData(), onDisk.getSize()) });

        // No temporary file left beside it.
        EXPECT_EQ (keyFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    }
}
