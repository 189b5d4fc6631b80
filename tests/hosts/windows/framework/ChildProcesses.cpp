/*
 * Lets a test run as several real processes: a test starts this same executable again with
 * "--child" and an entry name through startChild, and main hands the command line to
 * runChildEntryIfAsked, which runs the registered entry instead of the tests. Entries are
 * registered into one shared map before main runs. waitForFile lets parent and child signal each
 * other through files they create.
 */
#include "ChildProcesses.h"

namespace windows_test
{
    namespace
    {
        constexpr const char* childFlag = "--child";
    }

    // A function-local static is built on first use, so registrations from static objects in other
    // files can run before main without depending on initialisation order.
    std::map<std::string, ChildEntry>& childEntries()
    {
        static std::map<std::string, ChildEntry> entries;
        return entries;
    }

    std::optional<int> runChildEntryIfAsked (int argc, char** argv)
    {
        // A child's command line is "<exe> --child <entry> [arguments...]", so at least three
        // arguments are needed.
        if (argc < 3 || std::string (argv[1]) != childFlag)
            return std::nullopt;

        const auto found = childEntries().find (argv[2]);

        // 125 marks an unknown entry name, apart from the codes the entries themselves return.
        if (found == childEntries().end())
            return 125;

        juce::StringArray arguments;

        for (int i = 3; i < argc; ++i)
            arguments.add (juce::String::fromUTF8 (argv[i]));

        return found->second (arguments);
    }

    std::unique_ptr<juce::ChildProcess> startChild (const char* entry, const juce::StringArray& arguments)
    {
        // Built in the order runChildEntryIfAsked reads it: the executable, the flag, the entry,
        // then the arguments.
        juce::StringArray command { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                    childFlag, entry };
        command.addArray (arguments);

        auto child = std::make_unique<juce::ChildProcess>();
        return child->start (command) ? std::move (child) : nullptr;
    }

    bool waitForFile (const juce::File& file, int timeoutMs)
    {
        // Polls every millisecond until the file exists, and returns false once the deadline
        // passes.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! file.exists())
        {
            if (juce::Time::getMillisecondCounter() >= deadline)
                return false;

            juce::Thread::sleep (1);
        }

        return true;
    }
}
