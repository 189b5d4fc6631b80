namespace mxq
{

LabelMX::LabelMX (const juce::String& name, const juce::String& labelText)
    : juce::Label (name, labelText)
{
}

// Members go in reverse order: sharedObject, then childComponent, before the
// label itself.
LabelMX::~LabelMX() = default;

void LabelMX::setChildComponent (std::unique_ptr<juce::Component> newChild)
{
    childComponent = std::move (newChild);

    if (childComponent != nullptr)
    {
        addAndMakeVisible (*childComponent);
        resized();
    }
}

void LabelMX::lookAndFeelChanged()
{
}

void LabelMX::resized()
{
    // In place of juce::Label's resizing, which would stretch an open text
    // editor over the label: the editor keeps the size it was given.
    if (childComponent != nullptr)
        childComponent->setSize (getWidth(), getHeight());
}

void LabelMX::componentMovedOrResized (juce::Component& component, bool, bool)
{
    const auto labelFont = getLookAndFeel().getLabelFont (*this);
    const auto height = juce::roundToInt (labelFont.getHeight()) + 8;

    // Below the component, overlapping its bottom edge by 3 pixels.
    setBounds (component.getX(), component.getBottom() - 3, component.getWidth(), height);
}

} // namespace mxq
