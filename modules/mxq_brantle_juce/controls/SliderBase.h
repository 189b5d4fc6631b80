#pragma once

namespace mxq
{

/** The framework's slider: decides how its value reads as text and how typed
    text becomes a value, lights up an attached caption while the mouse is over
    it, and can show a value pop-up while it is dragged.

    Owners set the public members after construction.

    Value to text, first rule that applies:
      - offAtZero (without percent) and a value of 0: "OFF";
      - decibels: "-inf" for 0, else the gain in dB with one decimal and "db";
      - noteMode: the note name when the value lies on a note, else a number;
      - percent: "OFF" at the minimum with offAtZero, else a whole percentage;
      - otherwise a number with decimalPlaces decimals (0: rounded to a whole
        number) and the suffix.
    Text to value tests percent before decibels, then note names, then reads a
    plain number. Typed text that would give a value that is not finite leaves
    the value as it was.
*/
class SliderBase : public juce::Slider
{
public:
    SliderBase();
    ~SliderBase() override;

    /** Takes ownership of a pop-up and adds it, hidden, as a child. */
    void setValuePopup (std::unique_ptr<ValuePopup> newPopup);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

    bool decibels = false;      // the value is a linear gain, shown in dB
    bool percent = false;       // shown as a percentage of the range
    bool offAtZero = false;     // zero (or the minimum, in percent) reads "OFF"
    bool noteMode = false;      // the value is a frequency, shown as a note name when on one
    juce::String suffix;        // appended to plain numbers
    int decimalPlaces = 1;      // of plain numbers; 0 rounds to a whole number
    bool bipolar = false;       // drawn from the middle of the range

    /** The caption lit up on hover. Not owned; it clears itself if the label goes first. */
    juce::Component::SafePointer<LabelMX> attachedLabel;

    std::unique_ptr<ValuePopup> valuePopup;

private:
    void setAttachedLabelHovered (bool isHovered, juce::Colour textColour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderBase)
};

} // namespace mxq
