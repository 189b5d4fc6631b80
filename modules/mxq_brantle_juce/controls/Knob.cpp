namespace mxq
{

Knob::Knob()
    : knobLookAndFeel (new KnobLaf()),
      knobLookAndFeelAlive (knobLookAndFeel)
{
    setLookAndFeel (knobLookAndFeel);
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
}

Knob::~Knob()
{
    // Let go of the look-and-feel before deleting it: JUCE counts deleting a
    // look-and-feel that a component still uses as a fault, and the slider
    // would tear itself down, text box and all, without its drawing.
    setLookAndFeel (nullptr);

    if (knobLookAndFeelAlive != nullptr)
    {
        // No reference may be left when it goes, not even this one.
        knobLookAndFeelAlive = nullptr;
        delete knobLookAndFeel;
    }
}

KnobLaf& Knob::getKnobLookAndFeel() noexcept
{
    // Gone with JUCE's GUI layer.
    jassert (knobLookAndFeelAlive != nullptr);
    return *knobLookAndFeel;
}

} // namespace mxq
