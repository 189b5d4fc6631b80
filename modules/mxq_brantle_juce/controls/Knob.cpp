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
    // The knob and its text box must let go of the look-and-feel before it is
    // deleted: they would otherwise be left pointing at a dead object while
    // the slider tears itself down.
    setLookAndFeel (nullptr);
    knobLookAndFeel.reset();
}

} // namespace mxq
