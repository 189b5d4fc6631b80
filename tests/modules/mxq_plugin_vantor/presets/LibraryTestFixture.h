/*
 * Gives each library test a temporary folder and a one-folder library over lib/User, with helpers
 * that reach entries through getChild or files directly on disk. SetUp builds the root and keeps
 * its first folder as user. TearDown drops user, then releases the root's top folders before
 * dropping the root, because the root and its folders refer to each other.
 */
#pragma once

#include "PresetTestSupport.h"

#include <gtest/gtest.h>

namespace mxq::test
{

/** A library whose one top-level folder, "User", lives in a temporary folder. */
class LibraryTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        userFolder = temp.makeFolder ("lib/User");
        library = LibrarySuperRoot::build ({ userFolder }, { "User presets" });
        user = library->getFirstFolder();
    }

    void TearDown() override
    {
        user = nullptr;

        if (library != nullptr)
            library->releaseTopLevelFolders();

        library = nullptr;
    }

    /** The entry at a path below "User", reached through getChild. */
    LibraryFile::Ptr at (const juce::String& relativePath) const
    {
        auto entry = user;

        for (const auto& part : juce::StringArray::fromTokens (relativePath, "/", {}))
            entry = entry != nullptr ? entry->getChild (part) : nullptr;

        return entry;
    }

    juce::File fileAt (const juce::String& relativePath) const
    {
        return userFolder.getChildFile (relativePath);
    }

    juce::File write (const juce::String& relativePath, const juce::String& text) const
    {
        return temp.write ("lib/User/" + relativePath, text);
    }

    juce::File makeFolder (const juce::String& relativePath) const
    {
        return temp.makeFolder ("lib/User/" + relativePath);
    }

    TempLibraryFolder temp;
    juce::File userFolder;
    LibrarySuperRoot::Ptr library;
    LibraryFile::Ptr user;
};

} // namespace mxq::test
