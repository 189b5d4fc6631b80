/*
 * TempLibraryFolder claims a fresh folder under the system temp folder and points HOME and the XDG
 * variables into it. On destruction it restores those variables and deletes the tree. The small
 * helpers write, read and name files for tests. runCurrentTestInChild forks and re-runs only the
 * current test in a new process, optionally as an unprivileged user. It marks the child with an
 * environment variable that getChildRole reads back, and returns the child's merged output and
 * exit code.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The whole environment is read here so it can be copied into the child's execve call.
extern char** environ;

namespace mxq::test
{

// The constructor saves these variables and the destructor restores them, so both use this one
// list.
static const char* const redirectedVariables[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS" };

TempLibraryFolder::TempLibraryFolder()
{
    // Test programs run side by side: a name that merely did not exist a
    // moment ago may be another's by now, so the folder is claimed with
    // mkdir, which fails for a folder that exists.
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    juce::Random random;

    for (;;)
    {
        // The process id keeps the names of separate test programs apart. Each retry draws a new
        // random suffix.
        root = temp.getChildFile ("zoli-presets-test-" + juce::String (::getpid()) + "-"
                                  + juce::String::toHexString (random.nextInt64()));

        if (::mkdir (root.getFullPathName().toRawUTF8(), 0755) == 0)
            break;
    }

    ::chmod (root.getFullPathName().toRawUTF8(), 0755);

    // These folders exist before the variables below point at them.
    getConfigHome().createDirectory();
    getDataHome().createDirectory();
    root.getChildFile ("system").createDirectory();

    // Only variables that were set are saved, so the destructor can unset the ones that were
    // absent.
    for (auto* name : redirectedVariables)
        if (const char* value = std::getenv (name))
            savedEnvironment[name] = value;

    ::setenv ("HOME", getHome().getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", getConfigHome().getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_HOME", getDataHome().getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_DIRS", root.getChildFile ("system").getFullPathName().toRawUTF8(), 1);
}

// Gives each folder its owner write access again, recursing without following links, so folders
// that tests made read-only can still be deleted.
void TempLibraryFolder::makeRemovable (const juce::File& folder)
{
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);

    for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false, "*",
                                                    juce::File::FollowSymlinks::no))
        if (! child.isSymbolicLink())
            makeRemovable (child);
}

TempLibraryFolder::~TempLibraryFolder()
{
    for (auto* name : redirectedVariables)
    {
        const auto saved = savedEnvironment.find (name);

        if (saved != savedEnvironment.end())
            ::setenv (name, saved->second.c_str(), 1);
        else
            ::unsetenv (name);
    }

    makeRemovable (root);
    // Passing false means symbolic links are not followed, so link targets outside the root stay
    // untouched.
    root.deleteRecursively (false);
}

// Creates any missing parent folders and replaces the file with the exact UTF-8 bytes of the text.
juce::File TempLibraryFolder::write (const juce::String& relativePath, const juce::String& text) const
{
    const auto file = root.getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return file;
}

juce::File TempLibraryFolder::makeFolder (const juce::String& relativePath) const
{
    const auto folder = root.getChildFile (relativePath);
    folder.createDirectory();
    return folder;
}

// Sets mode 0777 on the folder and on every sub-folder found recursively, without following links.
void TempLibraryFolder::makeWritableForAll (const juce::File& folder)
{
    ::chmod (folder.getFullPathName().toRawUTF8(), 0777);

    for (const auto& child : folder.findChildFiles (juce::File::findDirectories, true, "*",
                                                    juce::File::FollowSymlinks::no))
        ::chmod (child.getFullPathName().toRawUTF8(), 0777);
}

std::string readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// Null entries appear as "<null>", so a failed comparison shows them instead of dereferencing
// null.
juce::StringArray namesOf (const juce::Array<LibraryFile::Ptr>& entries)
{
    juce::StringArray names;

    for (const auto& entry : entries)
        names.add (entry != nullptr ? entry->getName() : "<null>");

    return names;
}

juce::String getChildRole()
{
    return juce::SystemStats::getEnvironmentVariable (childMarker, {});
}

bool isRoot()
{
    return ::geteuid() == 0;
}

ChildRun runCurrentTestInChild (const juce::String& role,
                                const juce::StringPairArray& environment,
                                bool asUnprivilegedUser)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string ("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    std::vector<std::string> arguments;

    // When the test already runs unprivileged, the child runs directly as the current user.
    if (asUnprivilegedUser && isRoot())
        arguments = { "/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups" };

    arguments.push_back (executable.toStdString());
    arguments.push_back (filter);

    std::vector<std::string> variables;

    for (char** v = environ; *v != nullptr; ++v)
    {
        const juce::String entry (*v);
        const auto name = entry.upToFirstOccurrenceOf ("=", false, false);

        // Drops the marker and any overridden name, so that each name appears once after the
        // appends below.
        if (name != childMarker && ! environment.containsKey (name))
            variables.push_back (*v);
    }

    variables.push_back (std::string (childMarker) + "=" + role.toStdString());

    for (const auto& key : environment.getAllKeys())
        variables.push_back ((key + "=" + environment[key]).toStdString());

    std::vector<char*> argv, envp;

    for (auto& a : arguments) argv.push_back (a.data());
    for (auto& v : variables) envp.push_back (v.data());

    argv.push_back (nullptr);
    envp.push_back (nullptr);

    int pipeEnds[2];

    // The pipe ends close on exec, but the copies that dup2 makes on 1 and 2 survive. EOF
    // therefore comes when the child exits. If the pipe cannot be made, an empty ChildRun is
    // returned.
    if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
        return {};

    const auto pid = ::fork();

    // In the child, stdout and stderr both go into the pipe. Exit code 127 signals that execve
    // failed.
    if (pid == 0)
    {
        ::dup2 (pipeEnds[1], 1);
        ::dup2 (pipeEnds[1], 2);
        ::execve (argv[0], argv.data(), envp.data());
        ::_exit (127);
    }

    ::close (pipeEnds[1]);

    ChildRun run;
    juce::MemoryOutputStream output;
    char buffer[4096];

    // The parent closed its write end above, so read returns 0 once the child's ends close.
    for (;;)
    {
        const auto n = ::read (pipeEnds[0], buffer, sizeof (buffer));

        if (n > 0)
            output.write (buffer, (size_t) n);
        else if (n == 0 || errno != EINTR)
            break;
    }

    ::close (pipeEnds[0]);

    int status = 0;

    // An interrupted wait is retried until the child has been reaped.
    while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}

    // A child killed by a signal reports 128 plus that signal's number. For example, SIGKILL (9)
    // gives 137.
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    run.output = output.toString();
    return run;
}

} // namespace mxq::test
