#pragma once

// Tests that need other real processes start this same program again: its
// first arguments name a child entry, registered with WINDOWS_TEST_CHILD_ENTRY,
// which main runs instead of the tests.

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace windows_test
{
    using ChildEntry = int (*) (const juce::StringArray& arguments);

    std::map<std::string, ChildEntry>& childEntries();

    struct ChildEntryRegistration
    {
        ChildEntryRegistration (const char* name, ChildEntry entry) { childEntries()[name] = entry; }
    };

    #define WINDOWS_TEST_CHILD_ENTRY(name)                                                          \
        static int windowsTestChild_##name (const juce::StringArray&);                             \
        static const windows_test::ChildEntryRegistration windowsTestChildRegistration_##name      \
            (#name, &windowsTestChild_##name);                                                     \
        static int windowsTestChild_##name (const juce::StringArray& arguments)

    /** Runs the child entry the command line names; nullopt when this
        process is no child.
    */
    std::optional<int> runChildEntryIfAsked (int argc, char** argv);

    /** This program started again to run one entry with these arguments;
        null when it could not be started. Its output is kept for
        readAllProcessOutput.
    */
    std::unique_ptr<juce::ChildProcess> startChild (const char* entry, const juce::StringArray& arguments = {});

    /** Waits up to timeoutMs for the file to appear. */
    bool waitForFile (const juce::File& file, int timeoutMs = 60000);
}
