#pragma once

namespace mxq
{

/** The framework's rotary control: a SliderBase with a drawing style and a
    KnobLaf of its own that draws it.
*/
class Knob : public SliderBase
{
public:
    Knob();
    ~Knob() override;

    KnobStyle style;

    KnobLaf& getKnobLookAndFeel() noexcept   { return *knobLookAndFeel; }

private:
    std::unique_ptr<KnobLaf> knobLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace mxq
