/*
 * Keeps one attributed string, left-justified and word-wrapped from construction, and draws it
 * across the whole component; setText swaps it and repaints.
 */
namespace mxq
{

GenericDialogText::GenericDialogText()
{
    text.setJustification (juce::Justification::left);
    text.setWordWrap (juce::AttributedString::byWord);
}

GenericDialogText::~GenericDialogText() = default;

void GenericDialogText::setText (const juce::AttributedString& newText)
{
    text = newText;
    repaint();
}

void GenericDialogText::paint (juce::Graphics& g)
{
    text.draw (g, getLocalBounds().toFloat());
}

} // namespace mxq
