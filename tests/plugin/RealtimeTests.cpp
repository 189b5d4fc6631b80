/*
 * Checks that processBlock neither allocates nor takes a mutex on an audio thread, using
 * AudioThreadProbe's counters between startWatching and stopWatching. A first suite calibrates the
 * probe: each known action must show exactly the allocations, releases and locks its row claims.
 * The second suite builds a processor per row, prepares it, then runs half a second of blocks on a
 * fresh thread, changing parameters between blocks outside the watch, and sums the counts. Rows
 * cover block sizes, channel counts, switch transitions, moving levels and blocks larger than
 * announced.
 */
#include "AudioThreadProbe.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    // Keeps the compiler from removing an allocation whose result is unused.
    void* volatile escape = nullptr;

    // One calibration action and whether the probe must report allocations (and their matching
    // releases) and mutex locks for it.
    struct ProbeRow
    {
        const char* name;
        std::function<void()> action;
        bool allocates, locks;
    };

    class ProbeSees : public ::testing::TestWithParam<ProbeRow> {};

    AudioThreadProbe::Counts watch (const std::function<void()>& action)
    {
        AudioThreadProbe::startWatching();
        action();
        return AudioThreadProbe::stopWatching();
    }
}

// Without these, a probe that lost its hooks would let every test below pass.
TEST_P (ProbeSees, TheFaultItIsThereToCatch)
{
    if (! AudioThreadProbe::isAvailable())
        GTEST_SKIP() << "the allocator cannot be replaced in a sanitizer build";

    const auto& row = GetParam();
    const auto counts = watch (row.action);

    // Each allocating action frees what it got before returning, so allocations and releases are
    // expected together.
    EXPECT_EQ (counts.allocations > 0, row.allocates);
    EXPECT_EQ (counts.releases > 0, row.allocates);
    EXPECT_EQ (counts.mutexLocks > 0, row.locks);
}

// The SpinLock row must show no mutex lock, so the probe is shown to count real mutexes only.
INSTANTIATE_TEST_SUITE_P (
    AudioThreadProbe, ProbeSees,
    ::testing::Values (
        ProbeRow { "OperatorNew", [] { auto* p = new int[64]; escape = p; delete[] p; }, true, false },
        ProbeRow { "Malloc", [] { auto* p = std::malloc (100); escape = p; std::free (p); }, true, false },
        ProbeRow { "GrowingVector", [] { std::vector<float> v; v.resize (4096); escape = v.data(); }, true, false },
        ProbeRow { "JuceString", [] { juce::String s ("a string long enough for the heap"); s << 42; escape = &s; }, true, false },
        ProbeRow { "StdMutex", [] { std::mutex m; const std::lock_guard<std::mutex> lock (m); }, false, true },
        ProbeRow { "CriticalSection", [] { juce::CriticalSection c; const juce::ScopedLock lock (c); }, false, true },
        ProbeRow { "SpinLock", [] { juce::SpinLock s; const juce::SpinLock::ScopedLockType lock (s); }, false, false }),
    [] (const auto& test) { return std::string (test.param.name); });

namespace
{
    // on and off keep the switch fixed for the whole run; turningOff starts on and turningOn
    // starts off, and each is flipped after the first block.
    enum class Switch { on, off, turningOff, turningOn };

    struct RealtimeRow
    {
        // The same count is used for inputs and outputs.
        int channels, blockSize;
        Switch state;
        bool changeLevels;  // move both levels between the blocks, so their ramps run
        int preparedBlockSize;  // what prepareToPlay was told; hosts may send more
    };

    // States are looked up by the enum's value, so this array must follow the enum's order; {2,
    // 4096, on, false, 512} gives "2Channels4096SamplesOnPrepared512".
    std::string describe (const RealtimeRow& row)
    {
        static const char* const states[] = { "On", "Off", "TurningOff", "TurningOn" };
        return std::to_string (row.channels) + "Channels" + std::to_string (row.blockSize) + "Samples"
             + states[(int) row.state] + (row.changeLevels ? "LevelsMoving" : "")
             + (row.preparedBlockSize != row.blockSize ? "Prepared" + std::to_string (row.preparedBlockSize) : "");
    }

    class ProcessBlockOnAudioThread : public ::testing::TestWithParam<RealtimeRow>
    {
    protected:
        ZoliAudioProcessor processor;
        juce::MidiBuffer midi;

        void setParameter (const char* id, float value)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        juce::AudioBuffer<float> makeBlock (int channels, int blockSize)
        {
            // A zero-channel row still gets a one-channel buffer; each channel holds a sine of its
            // own frequency at amplitude 0.25.
            juce::AudioBuffer<float> buffer (juce::jmax (1, channels), blockSize);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, 0.25f * std::sin (0.01f * (float) (i * (channel + 1))));

            return buffer;
        }

        /** Runs the blocks on a thread of their own, as a host's audio
            thread would, counting from its very first call.
        */
        AudioThreadProbe::Counts processOnNewThread (juce::AudioBuffer<float>& buffer, int blocks,
                                                     const std::function<void (int)>& betweenBlocks)
        {
            // Summed over every block; the thread writes it by reference, and join below finishes
            // before it is returned.
            AudioThreadProbe::Counts total;

            std::thread audioThread ([&]
            {
                for (int block = 0; block < blocks; ++block)
                {
                    AudioThreadProbe::startWatching();
                    // The same buffer goes into every block, so each block processes the previous
                    // block's output.
                    processor.processBlock (buffer, midi);
                    const auto counts = AudioThreadProbe::stopWatching();

                    total.allocations += counts.allocations;
                    total.releases += counts.releases;
                    total.mutexLocks += counts.mutexLocks;

                    // Parameter changes come from another thread in a host; here
                    // they happen between blocks, outside the watch.
                    betweenBlocks (block);
                }
            });

            audioThread.join();
            return total;
        }
    };
}

TEST_P (ProcessBlockOnAudioThread, NeitherAllocatesNorLocks)
{
    if (! AudioThreadProbe::isAvailable())
        GTEST_SKIP() << "the allocator cannot be replaced in a sanitizer build";

    const auto row = GetParam();
    constexpr double sampleRate = 48000.0;

    // The layout and prepareToPlay get preparedBlockSize, while the blocks sent may be larger.
    processor.setPlayConfigDetails (row.channels, row.channels, sampleRate, row.preparedBlockSize);
    ASSERT_EQ (processor.getTotalNumInputChannels(), row.channels);

    processor.prepareToPlay (sampleRate, row.preparedBlockSize);

    const bool startsOn = row.state == Switch::on || row.state == Switch::turningOff;
    setParameter (ParameterTable::enable.id, startsOn ? 1.0f : 0.0f);

    auto buffer = makeBlock (row.channels, row.blockSize);

    // Half a second of audio: every ramp starts, runs and ends inside it.
    const int blocks = (int) std::ceil (sampleRate * 0.5 / row.blockSize);
    const auto counts = processOnNewThread (buffer, blocks, [&] (int block)
    {
        // Flipping after block 0 puts the switch's whole ramp inside later, watched blocks.
        if (block == 0 && (row.state == Switch::turningOff || row.state == Switch::turningOn))
            setParameter (ParameterTable::enable.id, row.state == Switch::turningOn ? 1.0f : 0.0f);

        // Every fourth block alternates the levels: blocks 0, 8, 16 get 1.5 and 0.9, blocks 4, 12,
        // 20 get 0.2 and 0.3.
        if (row.changeLevels && block % 4 == 0)
        {
            setParameter (ParameterTable::noiseLevel.id, block % 8 == 0 ? 1.5f : 0.2f);
            setParameter (ParameterTable::master.id, block % 8 == 0 ? 0.9f : 0.3f);
        }
    });

    // A single allocation, release or lock in any block fails the row.
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.releases, 0);
    EXPECT_EQ (counts.mutexLocks, 0);
}

namespace
{
    // Three block sizes by two channel counts by four states give 24 fixed-level rows, then eight
    // special rows follow, 32 in all.
    std::vector<RealtimeRow> realtimeRows()
    {
        std::vector<RealtimeRow> rows;

        for (const int blockSize : { 32, 256, 2048 })
            for (const int channels : { 2, 8 })
                for (const auto state : { Switch::on, Switch::off, Switch::turningOff, Switch::turningOn })
                    rows.push_back ({ channels, blockSize, state, false, blockSize });

        // Moving levels, odd widths, no input at all, more than the noise path
        // serves, a block larger than announced and one that is not a multiple
        // of the noise chunk.
        rows.push_back ({ 2, 256, Switch::on, true, 256 });
        rows.push_back ({ 8, 2048, Switch::turningOn, true, 2048 });
        rows.push_back ({ 1, 256, Switch::on, false, 256 });
        rows.push_back ({ 0, 256, Switch::on, false, 256 });
        rows.push_back ({ 9, 256, Switch::on, false, 256 });
        rows.push_back ({ 2, 4096, Switch::on, false, 512 });
        rows.push_back ({ 8, 1000, Switch::on, true, 1000 });
        rows.push_back ({ 2, 1, Switch::turningOff, false, 1 });
        return rows;
    }
}

// Each instance is named by describe, so the row's settings appear in the test's name.
INSTANTIATE_TEST_SUITE_P (Processor, ProcessBlockOnAudioThread, ::testing::ValuesIn (realtimeRows()),
                          [] (const auto& test) { return describe (test.param); });
