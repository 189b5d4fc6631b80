// Private files replaced on Windows: the new content in place at once, or
// the old file as it was, and nothing left beside it either way.

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>
#include <TempFolder.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{
    juce::Result replace (const juce::File& file, const char* text)
    {
        return mxq::PrivateFile::replace (file, text, std::strlen (text));
    }

    juce::StringArray everythingIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getRelativePathFrom (folder).replaceCharacter ('\\', '/'));

        names.sort (true);
        return names;
    }
}

namespace
{
    struct ReplaceCase
    {
        const char* what;
        std::function<void (const juce::File&)> prepare;
        bool holdTargetOpen;
        bool replaces;
        juce::StringArray after;
        const char* textAfter;   // of keys/k.bin, when it is a file
    };

    void writeOld (const juce::File& target)
    {
        ASSERT_TRUE (target.getParentDirectory().createDirectory());
        ASSERT_TRUE (target.replaceWithText ("old"));
    }

    void runReplaceCase (const ReplaceCase& c)
    {
        SCOPED_TRACE (c.what);
        const mxq::test::TempFolder temp ("zoli-private");
        const auto target = temp.getChildFile ("keys/k.bin");
        c.prepare (target);

        auto holder = INVALID_HANDLE_VALUE;

        if (c.holdTargetOpen)
        {
            holder = ::CreateFileW (target.getFullPathName().toWideCharPointer(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE (holder, INVALID_HANDLE_VALUE);
        }

        const auto result = replace (target, "new");

        if (holder != INVALID_HANDLE_VALUE)
            ::CloseHandle (holder);

        EXPECT_EQ (result.wasOk(), c.replaces) << result.getErrorMessage();
        EXPECT_EQ (everythingIn (temp.folder).joinIntoString (", "), c.after.joinIntoString (", "));

        if (c.textAfter != nullptr)
            EXPECT_EQ (target.loadFileAsString(), c.textAfter);
    }
}

TEST (WindowsPrivateFile, ReplaceWritesTheWholeFileOrNothing)
{
    const ReplaceCase cases[] = {
        { "a new file, its folder made",  [] (const juce::File&) {}, false, true,
          { "keys", "keys/k.bin" }, "new" },
        { "over an existing file",         writeOld, false, true,
          { "keys", "keys/k.bin" }, "new" },
        { "below a file that is no folder", [] (const juce::File& t) { ASSERT_TRUE (t.getParentDirectory().replaceWithText ("file")); }, false, false,
          { "keys" }, nullptr },
    };

    for (const auto& c : cases)
        runReplaceCase (c);
}

// Through ReplaceFileW (how JUCE's TemporaryFile replaces its target) a
// backup "rf*.tmp" was left beside a target held open, once for each of
// JUCE's five attempts, and a folder in the way was moved aside to such a
// name with success reported.
TEST (WindowsPrivateFile, ReplaceThatCannotBeDoneLeavesEverythingAsItWas)
{
    const ReplaceCase cases[] = {
        { "over a file another program holds open", writeOld, true, false,
          { "keys", "keys/k.bin" }, "old" },
        { "over a folder", [] (const juce::File& t) { ASSERT_TRUE (t.getChildFile ("inside").createDirectory()); }, false, false,
          { "keys", "keys/k.bin", "keys/k.bin/inside" }, nullptr },
    };

    for (const auto& c : cases)
        runReplaceCase (c);
}
