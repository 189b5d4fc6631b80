#pragma once

#include <mxq_brantle_juce/mxq_brantle_juce.h>
#include <MessagePump.h>

#include <cstdlib>

#include <sys/stat.h>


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

using zoli_test::pumpMessagesUntil;
using zoli_test::pumpMessagesFor;

} // namespace mxq::test
