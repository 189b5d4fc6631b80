namespace mxq
{

namespace
{
    // A field may come from anywhere (file names, error texts): it must not
    // be able to end the entry's line and start a forged one.
    juce::String oneLine (const juce::String& field)
    {
        if (! field.containsAnyOf ("\r\n"))
            return field;

        return field.replace ("\r", "\\r").replace ("\n", "\\n");
    }
}

juce::String LogEntry::toString() const
{
    juce::String text;
    text << "timestamp=" << oneLine (timestamp)
         << ";; criticality=" << AnalyticsManager::getLevelName (criticality)
         << ";; userData=" << oneLine (userData)
         << ";; sourceFile=" << oneLine (sourceFile)
         << ";; sourceLine=" << sourceLine
         << ";; message=" << oneLine (message);
    return text;
}

} // namespace mxq
