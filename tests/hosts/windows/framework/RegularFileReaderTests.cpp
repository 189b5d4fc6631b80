// The reader of outside files on Windows: only files on disk are read, never
// past the cap; pipes and devices are refused before a byte is read.

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

#include "TestLayouts.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>
#include <TempFolder.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{
    namespace RegularFileReader = mxq::RegularFileReader;
    using Outcome = RegularFileReader::Outcome;

    // Gives each outcome a readable name so a failed comparison prints words, not enumerator
    // numbers; a value outside the listed ones leaves the switch and gets "?".
    const char* nameOf (Outcome outcome)
    {
        switch (outcome)
        {
            case Outcome::read:           return "read";
            case Outcome::missing:        return "missing";
            case Outcome::notRegularFile: return "not a regular file";
            case Outcome::tooLarge:       return "too large";
            case Outcome::unreadable:     return "unreadable";
        }

        return "?";
    }

    // Owns one Win32 handle for a scope and closes it on destruction, so the pipe and the lock
    // stay open through every case and are still released when an ASSERT returns early;
    // INVALID_HANDLE_VALUE is never passed to CloseHandle.
    struct Handle
    {
        explicit Handle (HANDLE h) : handle (h) {}
        ~Handle() { if (handle != INVALID_HANDLE_VALUE) ::CloseHandle (handle); }
        const HANDLE handle;
    };
}

TEST (WindowsRegularFileReader, ReadsOnlyFilesOnDiskAndNeverPastTheCap)
{
    const mxq::test::TempFolder temp ("zoli-reader");
    // The files sit exactly at the cap, one byte past it and at zero, so both sides of the limit
    // and the empty case are read.
    constexpr size_t cap = 100;

    mxq::test::writeFileOfSize (temp.getChildFile ("cap.txt"), (juce::int64) cap);
    mxq::test::writeFileOfSize (temp.getChildFile ("over.txt"), (juce::int64) cap + 1);
    mxq::test::writeFileOfSize (temp.getChildFile ("empty.txt"), 0);
    mxq::test::writeFileOfSize (temp.getChildFile ("locked.txt"), 10);
    ASSERT_TRUE (temp.getChildFile ("folder").createDirectory());

    // A pipe that nobody will ever write to: a reader that waited for data
    // would wait for ever.
    const auto pipeName = "\\\\?\\pipe\\zoli-reader-" + juce::Uuid().toString();
    // One instance with 4096-byte buffers and no client ever connecting: a reader that blocked on
    // it would never return.
    const Handle pipe (::CreateNamedPipeW (pipeName.toWideCharPointer(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                           1, 4096, 4096, 0, nullptr));
    ASSERT_NE (pipe.handle, INVALID_HANDLE_VALUE);

    // Opened by another program that shares it with nobody.
    const Handle locked (::CreateFileW (temp.getChildFile ("locked.txt").getFullPathName().toWideCharPointer(),
                                        GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Share mode 0 on this handle makes any further open of locked.txt fail, which the cases
    // expect as unreadable, not missing.
    ASSERT_NE (locked.handle, INVALID_HANDLE_VALUE);

    struct Case
    {
        const char* what;
        juce::File file;
        Outcome expected;
        size_t bytes;
    };

    // Only the first two cases read anything; every refusal must leave zero bytes behind.
    const Case cases[] = {
        { "as large as the cap",          temp.getChildFile ("cap.txt"),        Outcome::read,           cap },
        { "empty",                        temp.getChildFile ("empty.txt"),      Outcome::read,           0 },
        { "one byte over the cap",        temp.getChildFile ("over.txt"),       Outcome::tooLarge,       0 },
        { "a folder",                     temp.getChildFile ("folder"),         Outcome::notRegularFile, 0 },
        { "missing",                      temp.getChildFile ("none.txt"),       Outcome::missing,        0 },
        { "missing, in a missing folder", temp.getChildFile ("none/none.txt"),  Outcome::missing,        0 },
        { "a named pipe",                 juce::File (pipeName),                Outcome::notRegularFile, 0 },
        { "the null device",              juce::File ("\\\\?\\NUL"),            Outcome::notRegularFile, 0 },
        { "the null device in a folder",  temp.getChildFile ("NUL"),            Outcome::notRegularFile, 0 },
        { "a FIFO of the Linux side",     windows_test::linkLayouts().getChildFile ("special/fifo.preset"), Outcome::notRegularFile, 0 },
        { "locked by another program",    temp.getChildFile ("locked.txt"),     Outcome::unreadable,     0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Preloaded with nine bytes, so each case shows the reader replaces the buffer rather than
        // appending: cap.txt must end at 100 bytes, not 109, and a refusal must empty it.
        juce::MemoryBlock bytes ("left over", 9);
        const auto started = juce::Time::getMillisecondCounter();
        const auto outcome = RegularFileReader::read (c.file, cap, bytes);

        EXPECT_STREQ (nameOf (outcome), nameOf (c.expected)) << c.file.getFullPathName();
        EXPECT_EQ (bytes.getSize(), c.bytes);
        // Each case must return within five seconds; unsigned subtraction of the millisecond
        // counter stays right across a wrap.
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 5000u);
    }

    // Nothing was touched.
    EXPECT_EQ (temp.getChildFile ("over.txt").getSize(), (juce::int64) cap + 1);
    // The refused files keep their sizes, 101 and 10 bytes, so refusing neither truncates nor
    // writes.
    EXPECT_EQ (temp.getChildFile ("locked.txt").getSize(), 10);
}
