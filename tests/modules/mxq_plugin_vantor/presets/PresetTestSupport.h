#pragma once

#include <mxq_plugin_vantor/mxq_plugin_vantor.h>

#include "ScopedLogService.h"

#include <map>
#include <string>

namespace juce
{
// Readable test failures.
inline void PrintTo (const String& text, std::ostream* os)       { *os << '"' << text << '"'; }
inline void PrintTo (const StringArray& items, std::ostream* os) { *os << "{ " << items.joinIntoString (", ") << " }"; }
inline void PrintTo (const File& file, std::ostream* os)         { *os << file.getFullPathName(); }
} // namespace juce

namespace mxq::test
{

/** A temporary folder that the tests' library lives in, with HOME,
    XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_DATA_DIRS pointing into it while it
    exists. Removed, with everything in it, when it goes. Readable by every
    user, so that a child process run as another user can reach it. */
class TempLibraryFolder
{
public:
    TempLibraryFolder();
    ~TempLibraryFolder();

    const juce::File& getRoot() const noexcept { return root; }
    juce::File getHome() const               { return root.getChildFile ("home"); }
    juce::File getConfigHome() const         { return root.getChildFile ("home/config"); }
    juce::File getDataHome() const           { return root.getChildFile ("home/data"); }
    juce::File getTrash() const              { return getDataHome().getChildFile ("Trash"); }

    /** Writes a file (making its folders), returns it. */
    juce::File write (const juce::String& relativePath, const juce::String& text) const;
    juce::File makeFolder (const juce::String& relativePath) const;

    /** Makes every folder below the root writable for everybody (for a child
        run as another user). */
    static void makeWritableForAll (const juce::File& folder);

    /** Lets the owner change every folder below this one again, links left
        alone, so that whatever a test made read-only can be deleted. */
    static void makeRemovable (const juce::File& folder);

private:
    juce::File root;
    std::map<std::string, std::string> savedEnvironment;

    JUCE_DECLARE_NON_COPYABLE (TempLibraryFolder)
};

/** Reads a whole file's bytes as a string (no conversion). */
std::string readBytes (const juce::File& file);

/** The entries' names in order. */
juce::StringArray namesOf (const juce::Array<LibraryFile::Ptr>& entries);

/** A preset test that must run in a child process: the child re-runs this
    test program with a filter for the current test and the environment
    variable childMarker set to the given role. */
struct ChildRun
{
    int exitCode = -1;
    juce::String output;

    /** The child ran the test, and it passed. */
    bool passed() const { return exitCode == 0 && output.contains ("[       OK ]"); }
};

static constexpr const char* childMarker = "ZOLI_PRESETS_TEST_CHILD";

/** The role this process was started for, or empty in the parent run. */
juce::String getChildRole();

/** Runs the current test again in a child with the given role and extra
    environment. When asUnprivilegedUser is set and this process runs as
    root, the child runs as nobody:nogroup without supplementary groups, so
    that file permissions hold for it. */
ChildRun runCurrentTestInChild (const juce::String& role,
                                const juce::StringPairArray& environment,
                                bool asUnprivilegedUser);

/** True when this process can only be refused a write by running a child as
    another user. */
bool isRoot();

} // namespace mxq::test
