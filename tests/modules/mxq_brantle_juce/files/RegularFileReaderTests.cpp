/*
 * Tests that mxq::RegularFileReader::read fills a block only from a regular file no larger than
 * the cap, and otherwise returns an Outcome that tells missing, non-regular, oversized and
 * unreadable paths apart. The fixture writes files into a temporary folder. Before each read it
 * puts nine bytes into the shared result block. A failed read must therefore be shown to empty the
 * block, and a successful one to replace its contents rather than append to them. The cases cover
 * sizes on either side of the cap, links, FIFOs, folders, /dev/zero and a file that fails while
 * being read.
 */
#include <mxq_brantle_juce/mxq_brantle_juce.h>
#include <gtest/gtest.h>

#include "TempFolder.h"

#include <sys/stat.h>

namespace
{

using Outcome = mxq::RegularFileReader::Outcome;

class RegularFileReaderTest : public ::testing::Test
{
protected:
    // Fills the file with the lowercase alphabet repeated, so byte i is 'a' + i % 26; for example
    // byte 27 is 'b'. This lets a read result be compared with a known pattern.
    juce::File write (const juce::String& name, size_t size)
    {
        const auto file = temp.getChildFile (name);
        juce::MemoryBlock bytes (size);

        for (size_t i = 0; i < size; ++i)
            static_cast<char*> (bytes.getData())[i] = (char) ('a' + i % 26);

        // JUCE deletes a file that it is asked to replace with 0 bytes.
        EXPECT_TRUE (size == 0 ? file.create().wasOk() : file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    Outcome read (const juce::File& file, size_t cap)
    {
        // Leaves nine stale bytes in result, so each test can see whether read cleared the block
        // on failure and replaced it on success.
        result.append ("left over", 9);
        return mxq::RegularFileReader::read (file, cap, result);
    }

    mxq::test::TempFolder temp;
    juce::MemoryBlock result;
};

TEST_F (RegularFileReaderTest, ReadsRegularFilesUpToTheCap)
{
    struct Case { size_t size, cap; Outcome expected; };

    // A file exactly at the cap is read and one byte over is refused, both at 10 and at 100000. An
    // empty file passes a cap of 10, while a cap of 0 refuses a five-byte file.
    for (const auto& c : { Case { 0, 10, Outcome::read },
                           Case { 10, 10, Outcome::read },
                           Case { 11, 10, Outcome::tooLarge },
                           Case { 100000, 100000, Outcome::read },
                           Case { 100001, 100000, Outcome::tooLarge },
                           Case { 5, 0, Outcome::tooLarge } })
    {
        SCOPED_TRACE (juce::String (c.size) + " bytes, cap " + juce::String (c.cap));
        const auto file = write ("f" + juce::String (c.size), c.size);

        // The result is compared with loadFileAsData only after a successful read, because on
        // failure the file's contents are irrelevant.
        EXPECT_EQ (read (file, c.cap), c.expected);

        if (c.expected == Outcome::read)
        {
            juce::MemoryBlock expected;
            ASSERT_TRUE (file.loadFileAsData (expected));
            // Not as blocks: JUCE compares two empty ones through null pointers.
            EXPECT_EQ (result.toString(), expected.toString());
        }
        else
        {
            // A refused file must leave result empty, not holding the nine leftover bytes.
            EXPECT_EQ (result.getSize(), 0u);
        }
    }
}

TEST_F (RegularFileReaderTest, MissingAndEmptyPathsAreMissing)
{
    EXPECT_EQ (read (temp.getChildFile ("nothing"), 10), Outcome::missing);
    EXPECT_EQ (read (temp.getChildFile ("no-folder/nothing"), 10), Outcome::missing);
    // A default juce::File has an empty path, which also counts as missing rather than as an
    // error.
    EXPECT_EQ (read (juce::File(), 10), Outcome::missing);
    EXPECT_EQ (result.getSize(), 0u);
}

TEST_F (RegularFileReaderTest, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    const auto fifo = temp.getChildFile ("fifo");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto zeroLink = temp.getChildFile ("zero");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zeroLink, true));

    const auto fifoLink = temp.getChildFile ("fifo-link");
    ASSERT_TRUE (fifo.createSymbolicLink (fifoLink, true));

    const auto folder = temp.getChildFile ("folder");
    ASSERT_TRUE (folder.createDirectory());

    // A FIFO opened for reading would wait for a writer; /dev/zero never ends
    // and reports a size of 0.
    for (const auto& file : { fifo, zeroLink, fifoLink, folder })
    {
        SCOPED_TRACE (file.getFileName());
        // The cap of 1 << 20 (1048576 bytes) is far above any size here, so only the kind of file
        // can cause the refusal. Links are judged by their targets.
        EXPECT_EQ (read (file, 1 << 20), Outcome::notRegularFile);
        EXPECT_EQ (result.getSize(), 0u);
    }
}

TEST_F (RegularFileReaderTest, FollowsLinksToRegularFiles)
{
    const auto target = write ("target", 5);
    const auto link = temp.getChildFile ("link");
    ASSERT_TRUE (target.createSymbolicLink (link, true));

    // A cap equal to the target's five bytes shows that the link resolves to the file's real size
    // and contents.
    EXPECT_EQ (read (link, 5), Outcome::read);
    EXPECT_EQ (result.toString(), "abcde");
}

TEST_F (RegularFileReaderTest, AReadErrorIsUnreadable)
{
    // A regular file whose first byte maps to no memory: reading it fails.
    EXPECT_EQ (read (juce::File ("/proc/self/mem"), 10), Outcome::unreadable);
    EXPECT_EQ (result.getSize(), 0u);
}

} // namespace
