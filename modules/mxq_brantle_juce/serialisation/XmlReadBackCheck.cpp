namespace mxq
{

namespace xmlreadbackcheck
{
    bool holdsNaN (const juce::var& value)
    {
        if (value.isDouble())
            return std::isnan ((double) value);

        if (const auto* array = value.getArray())
            for (const auto& element : *array)
                if (holdsNaN (element))
                    return true;

        return false;
    }

    // Values are compared as the text they are written as: a number reads
    // back as a string, and JUCE's own comparison of two empty binary values
    // hands null pointers to memcmp.
    juce::Result compare (const juce::ValueTree& written, const juce::ValueTree& read)
    {
        if (written.getType() != read.getType())
            return juce::Result::fail ("the name \"" + written.getType().toString() + "\" does not read back");

        if (written.getNumProperties() != read.getNumProperties())
            return juce::Result::fail ("a property name of \"" + written.getType().toString() + "\" does not read back");

        for (int i = 0; i < written.getNumProperties(); ++i)
        {
            const auto name = written.getPropertyName (i);

            if (name != read.getPropertyName (i))
                return juce::Result::fail ("the property name \"" + name.toString() + "\" does not read back");

            if (written[name].toString() != read[name].toString())
                return juce::Result::fail ("the value of \"" + name.toString() + "\" does not read back");
        }

        if (written.getNumChildren() != read.getNumChildren())
            return juce::Result::fail ("the children of \"" + written.getType().toString() + "\" do not read back");

        for (int i = 0; i < written.getNumChildren(); ++i)
        {
            auto r = compare (written.getChild (i), read.getChild (i));

            if (r.failed())
                return r;
        }

        return juce::Result::ok();
    }

    // For a valid tree that holds no NaN, which JUCE cannot write.
    juce::Result readsBack (const juce::ValueTree& tree, const juce::String& text, const XmlTextLimits& limits)
    {
        juce::String error;
        const auto element = parseCheckedXml (text, limits, &error);

        if (element == nullptr)
            return juce::Result::fail (error);

        // The check has bounded the depth of both walks.
        return compare (tree, juce::ValueTree::fromXml (*element));
    }
}

juce::Result checkXmlReadsBack (const juce::ValueTree& tree, const juce::String& text, const XmlTextLimits& limits)
{
    if (! tree.isValid())
        return juce::Result::fail ("no tree to write");

    // The comparison turns values into text too.
    const auto writable = checkXmlCanWrite (tree);

    return writable.failed() ? writable : xmlreadbackcheck::readsBack (tree, text, limits);
}

juce::Result checkXmlCanWrite (const juce::ValueTree& tree)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);

        if (xmlreadbackcheck::holdsNaN (tree[name]))
            return juce::Result::fail ("the value of \"" + name.toString() + "\" is not a number");
    }

    for (const auto& child : tree)
    {
        const auto result = checkXmlCanWrite (child);

        if (result.failed())
            return result;
    }

    return juce::Result::ok();
}

juce::Result makeXmlTextThatReadsBack (const juce::ValueTree& tree, const XmlTextLimits& limits, juce::String& text)
{
    text.clear();

    if (! tree.isValid())
        return juce::Result::fail ("no tree to write");

    auto result = checkXmlCanWrite (tree);

    if (result.failed())
        return result;

    auto written = tree.toXmlString();
    result = xmlreadbackcheck::readsBack (tree, written, limits);

    if (result.wasOk())
        text = std::move (written);

    return result;
}

} // namespace mxq
