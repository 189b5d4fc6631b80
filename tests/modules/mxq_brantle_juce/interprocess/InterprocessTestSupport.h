#pragma once

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <cstdlib>

#include <sys/stat.h>

namespace juce
{
    // JUCE's own message-loop step (the plug-in wrappers declare it the same way).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace mxq::test
{

/** Points XDG_RUNTIME_DIR at a private temporary folder for the life of the
    object, so the sockets and locks of a test meet only those of the
    processes it starts.
*/
class ScopedRuntimeFolder
{
public:
    ScopedRuntimeFolder()
        : folder (juce::File::createTempFile ("runtime"))
    {
        if (const auto* old = std::getenv ("XDG_RUNTIME_DIR"))
            previous = old;

        folder.createDirectory();
        folder.setExecutePermission (true);
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
        ::setenv ("XDG_RUNTIME_DIR", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedRuntimeFolder()
    {
        if (previous.has_value())
            ::setenv ("XDG_RUNTIME_DIR", previous->c_str(), 1);
        else
            ::unsetenv ("XDG_RUNTIME_DIR");

        folder.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept    { return folder; }

private:
    juce::File folder;
    std::optional<std::string> previous;
};

/** Runs the message loop until the condition holds or the time is up. */
template <typename Condition>
bool pumpMessagesUntil (Condition condition, int timeoutMs = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** Runs the message loop for a while, whatever happens. */
inline void pumpMessagesFor (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}

} // namespace mxq::test
