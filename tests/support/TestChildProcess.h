#pragma once

// Tests that need a second, real process run this same test program again as
// a child: the child's environment names an entry point registered with
// MXQ_TEST_CHILD_ENTRY, which the test main runs instead of the tests.

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mxq::test
{

constexpr const char* childEntryVariable = "MXQ_TEST_CHILD";

inline std::map<std::string, std::function<int()>>& childEntries()
{
    static std::map<std::string, std::function<int()>> entries;
    return entries;
}

struct ChildEntryRegistration
{
    ChildEntryRegistration (const char* name, std::function<int()> entry)
    {
        childEntries()[name] = std::move (entry);
    }
};

#define MXQ_TEST_CHILD_ENTRY(name)                                                           \
    static int mxqTestChildEntry_##name();                                                  \
    static const mxq::test::ChildEntryRegistration mxqTestChildRegistration_##name          \
        (#name, mxqTestChildEntry_##name);                                                  \
    static int mxqTestChildEntry_##name()

/** Runs the child entry named in the environment, if any. The test main
    calls this; nullopt when this process is no child.
*/
inline std::optional<int> runChildEntryIfAsked()
{
    const auto* name = std::getenv (childEntryVariable);

    if (name == nullptr)
        return std::nullopt;

    const auto found = childEntries().find (name);
    return found == childEntries().end() ? 125 : found->second();
}

/** Caps this process's address space, so that a child reading without end
    fails instead of taking the machine's memory. Sanitizer builds reserve
    terabytes of shadow memory at start, which no such cap allows: there the
    child runs uncapped and only the parent's wait bounds it.
*/
inline void limitAddressSpace (rlim_t bytes)
{
   #if defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
     #define MXQ_TEST_SHADOW_MEMORY 1
    #endif
   #endif
   #if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define MXQ_TEST_SHADOW_MEMORY 1
   #endif

   #ifdef MXQ_TEST_SHADOW_MEMORY
    juce::ignoreUnused (bytes);
   #else
    const rlimit limit { bytes, bytes };
    ::setrlimit (RLIMIT_AS, &limit);
   #endif
}

/** A child process running one entry of this program. */
class TestChild
{
public:
    /** Starts the entry with these extra environment variables; with
        asNobody, as the unprivileged user "nobody" (through setpriv), for
        tests of permissions that root would ignore.
    */
    TestChild (const std::string& entry, const std::map<std::string, std::string>& variables = {},
               bool asNobody = false)
    {
        std::vector<std::string> env;

        for (auto** e = environ; *e != nullptr; ++e)
        {
            const std::string item (*e);
            const auto name = item.substr (0, item.find ('='));

            if (name != childEntryVariable && variables.count (name) == 0)
                env.push_back (item);
        }

        env.push_back (std::string (childEntryVariable) + "=" + entry);

        for (const auto& [name, value] : variables)
            env.push_back (name + "=" + value);

        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                              .getFullPathName().toStdString();

        std::vector<std::string> args;

        if (asNobody)
            args = { "/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", self };
        else
            args = { self };

        std::vector<char*> argv, envp;

        for (auto& a : args) argv.push_back (a.data());
        for (auto& e : env)  envp.push_back (e.data());

        argv.push_back (nullptr);
        envp.push_back (nullptr);

        if (posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
    }

    ~TestChild()
    {
        if (pid > 0 && ! exitCode.has_value())
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    bool started() const noexcept     { return pid > 0; }

    /** The child's exit code, or -1 when it did not end in time (it is then
        killed) or ended through a signal.
    */
    int waitForExit (int timeoutMs = 30000)
    {
        if (exitCode.has_value())
            return *exitCode;

        if (pid <= 0)
            return -1;

        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            int status = 0;
            const auto r = ::waitpid (pid, &status, WNOHANG);

            if (r == pid)
            {
                exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
                return *exitCode;
            }

            if (juce::Time::getMillisecondCounter() >= deadline)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, nullptr, 0);
                exitCode = -1;
                return -1;
            }

            juce::Thread::sleep (5);
        }
    }

private:
    pid_t pid = -1;
    std::optional<int> exitCode;
};

} // namespace mxq::test
