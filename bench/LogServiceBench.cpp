#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
    juce::int64 folderSize (const juce::File& folder)
    {
        juce::int64 total = 0;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
            total += file.getSize();

        return total;
    }

    /** Threads log as fast as they can for ten seconds while this thread,
        standing in for the message thread, runs the log's rotation check
        every 10 ms, as its timer would. What it reports: how long the
        longest and the average check kept "the message thread" waiting,
        the largest the log folder grew (sampled every 10 ms), and how many
        log calls were made. One run per case: a check that waits for the
        writer can wait as long as the loggers run.
    */
    void logServiceUnderRunawayLoggers (benchmark::State& state)
    {
        const auto numLoggers = (int) state.range (0);
        constexpr double runSeconds = 10.0;

        for (auto _ : state)
        {
            const auto folder = juce::File::createTempFile ("zoli-log-bench");
            folder.createDirectory();

            std::atomic<bool> stop { false };
            std::atomic<juce::int64> numCalls { 0 };
            std::atomic<juce::int64> largestFolder { 0 };
            double longestCheckMs = 0, totalCheckMs = 0;
            int numChecks = 0;

            {
                mxq::AnalyticsManager::Settings settings;
                settings.folder = folder;
                settings.pluginName = "Zoli";
                settings.version = "bench";
                settings.rotationCheckIntervalMs = 1 << 30; // checked by hand below
                mxq::AnalyticsManager manager (settings);

                // The loggers keep their own time: a check that waits for the
                // writer can hold this thread until they stop.
                const auto start = juce::Time::getMillisecondCounterHiRes();
                const auto end = start + runSeconds * 1000.0;
                std::vector<std::thread> loggers;

                for (int t = 0; t < numLoggers; ++t)
                    loggers.emplace_back ([&numCalls, t, end]
                    {
                        const auto text = "logger " + juce::String (t) + " says something of ordinary length, again and again";
                        juce::int64 calls = 0;

                        while ((calls & 1023) != 0 || juce::Time::getMillisecondCounterHiRes() < end)
                        {
                            mxq::AnalyticsManager::log (__FILE__, __LINE__, mxq::AnalyticsManager::info, text);
                            ++calls;
                        }

                        numCalls += calls;
                    });

                std::thread sampler ([&stop, &largestFolder, &folder]
                {
                    while (! stop.load())
                    {
                        const auto size = folderSize (folder);

                        if (size > largestFolder.load())
                            largestFolder = size;

                        juce::Thread::sleep (10);
                    }
                });

                while (juce::Time::getMillisecondCounterHiRes() < end)
                {
                    const auto before = juce::Time::getMillisecondCounterHiRes();
                    manager.timerCallback();
                    const auto tookMs = juce::Time::getMillisecondCounterHiRes() - before;

                    longestCheckMs = std::max (longestCheckMs, tookMs);
                    totalCheckMs += tookMs;
                    ++numChecks;
                    juce::Thread::sleep (10);
                }

                for (auto& t : loggers)
                    t.join();

                stop = true;
                sampler.join();
                state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
            }

            folder.deleteRecursively();

            state.counters["longestCheckMs"] = longestCheckMs;
            state.counters["meanCheckMs"] = numChecks > 0 ? totalCheckMs / numChecks : 0.0;
            state.counters["largestFolderKB"] = (double) largestFolder.load() / 1024.0;
            state.counters["logCallsPerSecond"] = (double) numCalls.load() / runSeconds;
        }
    }
}

BENCHMARK (logServiceUnderRunawayLoggers)->Arg (1)->Arg (4)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
