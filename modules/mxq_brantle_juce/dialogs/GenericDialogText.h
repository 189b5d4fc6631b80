#pragma once

namespace mxq
{

/** The body of a GenericDialog: one attributed string drawn across the whole
    component. It starts empty, left-justified and wrapping by word.
*/
class GenericDialogText : public juce::Component
{
public:
    GenericDialogText();
    ~GenericDialogText() override;

    /** Replaces the text and repaints. */
    void setText (const juce::AttributedString& newText);
    const juce::AttributedString& getText() const noexcept   { return text; }

    void paint (juce::Graphics&) override;

private:
    juce::AttributedString text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericDialogText)
};

} // namespace mxq
