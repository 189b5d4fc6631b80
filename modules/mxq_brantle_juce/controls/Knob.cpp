namespace mxq
{

Knob::Knob()
    : knobLookAndFeel (std::make_unique<KnobLaf>())
{
    setLookAndFeel (knobLookAndFeel.get());
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
}

Knob::~Knob()
{
    // Let go of the look-and-feel before deleting it: JUCE counts deleting a
    // look-and-feel that a component still uses as a fault, and the slider
    // would tear itself down, text box and all, without its drawing.
    setLookAndFeel (nullptr);
    knobLookAndFeel.reset();
}

} // namespace mxq
