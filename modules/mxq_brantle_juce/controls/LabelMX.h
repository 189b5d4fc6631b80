#pragma once

namespace mxq
{

/** The framework's caption label.

    Attached to a component (juce::Label::attachToComponent), it sits just
    below it, overlapping its bottom edge by 3 pixels. It can own a child
    component that it keeps stretched to its own size, and a slider base lights
    it up while the mouse is over the slider (see SliderBase).
*/
class LabelMX : public juce::Label
{
public:
    explicit LabelMX (const juce::String& name = {}, const juce::String& labelText = {});
    ~LabelMX() override;

    /** Takes ownership of a child, makes it visible and sizes it to the label. */
    void setChildComponent (std::unique_ptr<juce::Component> newChild);

    void lookAndFeelChanged() override;
    void resized() override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    std::unique_ptr<juce::Component> childComponent;

    /** Set by a slider base while the mouse is over it; the label does not read it. */
    bool hovered = false;

    /** When set, a slider base leaves the text colour alone on hover. */
    bool keepTextColour = false;

    /** Anything the owner wants kept alive as long as the label. */
    juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> sharedObject;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelMX)
};

} // namespace mxq
