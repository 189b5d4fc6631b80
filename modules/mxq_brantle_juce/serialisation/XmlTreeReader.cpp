/*
 * Reads XML into a ValueTree. It runs the text check with an XmlTreeAssembler as the visitor and
 * builds the tree only if the whole check passed. The file reader first gets the bytes within
 * limits.maxBytes, then turns each outcome into a message naming the file.
 */
namespace mxq
{

juce::Result readXmlTree (const char* utf8, size_t numBytes, const XmlTextLimits& limits, juce::ValueTree& result)
{
    XmlTreeAssembler assembler;
    const auto checked = checkXmlText (utf8, numBytes, limits, assembler);

    return checked.failed() ? checked : assembler.build (result);
}

juce::Result readXmlTree (const juce::String& text, const XmlTextLimits& limits, juce::ValueTree& result)
{
    return readXmlTree (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits, result);
}

XmlTreeFile readXmlTreeFile (const juce::File& file, const XmlTextLimits& limits)
{
    using Outcome = RegularFileReader::Outcome;

    XmlTreeFile result;
    juce::MemoryBlock data;
    result.outcome = RegularFileReader::read (file, limits.maxBytes, data);

    switch (result.outcome)
    {
        case Outcome::read:
        {
            // Bytes that were read but refused as XML keep the outcome read; the reason goes in
            // error and the tree stays invalid.
            const auto r = readXmlTree (static_cast<const char*> (data.getData()), data.getSize(), limits, result.tree);

            if (r.failed())
                result.error = r.getErrorMessage();

            break;
        }

        case Outcome::missing:          result.error = "No such file: " + file.getFullPathName(); break;
        case Outcome::notRegularFile:   result.error = "Not a regular file: " + file.getFullPathName(); break;
        case Outcome::tooLarge:         result.error = "File too large: " + file.getFullPathName(); break;
        case Outcome::unreadable:       result.error = "Could not read " + file.getFullPathName(); break;
    }

    return result;
}

} // namespace mxq
