#include "ProcessorFixture.h"

namespace
{
    struct LayoutRow
    {
        int inputs, outputs;
    };

    void PrintTo (const LayoutRow& row, std::ostream* os) { *os << row.inputs << " in, " << row.outputs << " out"; }

    class ChannelLayout : public ProcessorFixture, public ::testing::WithParamInterface<LayoutRow> {};
}

TEST_P (ChannelLayout, ProcessesInputsClearsExtraOutputsAndKeepsTime)
{
    const auto row = GetParam();
    setLayout (row.inputs, row.outputs);
    prepare (48000.0);

    for (int size : { 480, 2000, 31 })
    {
        auto buffer = makeBlock (size);
        auto expected = toVectors (buffer);
        processor.processBlock (buffer, midi);
        model.process (expected, (size_t) size, numInputs, numOutputs, raw (ParameterTable::enable.id), raw (ParameterTable::noiseLevel.id), raw (ParameterTable::master.id));
        expectSameBits (buffer, expected);

        if (row.inputs > ZoliAudioProcessor::maxChannels)
        {
            // Too wide: the block comes back exactly as it went in, extra
            // outputs' contents included.
            EXPECT_EQ (buffer.getSample (row.outputs - 1, 0), 7.0f);
        }
        else
        {
            for (int channel = row.inputs; channel < row.outputs; ++channel)
                EXPECT_EQ (buffer.getMagnitude (channel, 0, size), 0.0f) << "channel " << channel;
        }
    }

    // Back to stereo: the ramps moved on per sample even without inputs, so
    // the model and the processor still agree.
    setLayout (2, 2);
    processAndCompare (4096);
}

INSTANTIATE_TEST_SUITE_P (AudioPath, ChannelLayout,
                          ::testing::Values (LayoutRow { 0, 2 }, LayoutRow { 1, 2 }, LayoutRow { 2, 4 },
                                             LayoutRow { 8, 10 }, LayoutRow { 9, 10 }),
                          [] (const auto& row) { return std::to_string (row.param.inputs) + "In" + std::to_string (row.param.outputs) + "Out"; });
