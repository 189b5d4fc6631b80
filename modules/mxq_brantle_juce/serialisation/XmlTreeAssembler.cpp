/*
 * Rebuilds a juce::ValueTree from what the text check reports, in one pass over the text. Each
 * start tag, attribute and end tag is written again into skeleton. A value that fits between one
 * kind of quote without a reference is written as it is. Any other value becomes an empty
 * attribute plus a Placeholder that holds the element's ordinal, the attribute's index and the
 * value fromXml would give. build lets JUCE parse the skeleton, which holds no references, then
 * walks the tree in document order to set each placeholder; the visitor calls come in the check's
 * order, and build comes last.
 */
namespace mxq
{

namespace xmltreeassembler
{
    constexpr std::string_view binaryPrefix ("base64:");

    bool isBinary (std::string_view attributeName) noexcept
    {
        // A name shorter than the prefix gives a shorter substr, so it never compares equal.
        return attributeName.substr (0, binaryPrefix.size()) == binaryPrefix;
    }

    juce::String toString (std::string_view utf8)
    {
        return juce::String (juce::CharPointer_UTF8 (utf8.data()), juce::CharPointer_UTF8 (utf8.data() + utf8.size()));
    }
}

std::string_view XmlTreeAssembler::propertyName (std::string_view attributeName) noexcept
{
    return xmltreeassembler::isBinary (attributeName) ? attributeName.substr (xmltreeassembler::binaryPrefix.size())
                                                      : attributeName;
}

juce::var XmlTreeAssembler::propertyValue (std::string_view attributeName, std::string_view decodedValue)
{
    const auto text = xmltreeassembler::toString (decodedValue);

    if (xmltreeassembler::isBinary (attributeName))
    {
        // The check lets through only values this decodes.
        juce::MemoryBlock block;
        block.fromBase64Encoding (text);
        return block;
    }

    return text;
}

juce::Result XmlTreeAssembler::startElement (std::string_view name)
{
    skeleton += '<';
    skeleton += name;
    ++elementCount;
    // Attribute indexes count from zero in each element, which matches the order in which fromXml
    // adds the element's properties.
    propertyCount = 0;
    return juce::Result::ok();
}

juce::Result XmlTreeAssembler::attribute (std::string_view name, std::string_view decodedValue)
{
    skeleton += ' ';
    skeleton += name;

    const bool needsReference = decodedValue.find ('&') != std::string_view::npos;
    const bool hasDouble = decodedValue.find ('"') != std::string_view::npos;
    const bool hasSingle = decodedValue.find ('\'') != std::string_view::npos;

    // For example, say "hi" goes between single quotes and it's goes between double ones. A value
    // with both quotes, or with an ampersand that would need escaping, becomes a placeholder.
    if (! needsReference && ! (hasDouble && hasSingle))
    {
        const char quote = hasDouble ? '\'' : '"';
        skeleton += '=';
        skeleton += quote;
        skeleton += decodedValue;
        skeleton += quote;
    }
    else
    {
        // An empty block keeps the binary property's name as fromXml gives it.
        skeleton += xmltreeassembler::isBinary (name) ? "=\"0.\"" : "=\"\"";
        // elementCount - 1 is the open element's ordinal, counted in start-tag order, which is the
        // order in which the tree walk meets nodes.
        placeholders.push_back ({ elementCount - 1, propertyCount, propertyValue (name, decodedValue) });
    }

    ++propertyCount;
    return juce::Result::ok();
}

void XmlTreeAssembler::addProperty (const juce::Identifier& name, juce::var value)
{
    // An empty text: JUCE keeps even a "base64:" name as it is for it.
    skeleton += ' ';
    skeleton += name.getCharPointer().getAddress();
    skeleton += "=\"\"";
    placeholders.push_back ({ elementCount - 1, propertyCount++, std::move (value) });
}

juce::Result XmlTreeAssembler::endOfAttributes (bool elementIsEmpty)
{
    skeleton += elementIsEmpty ? "/>" : ">";
    closedByStartTag = elementIsEmpty;
    return juce::Result::ok();
}

juce::Result XmlTreeAssembler::endElement (std::string_view name)
{
    // The end of an empty element follows its start tag at once.
    if (! std::exchange (closedByStartTag, false))
    {
        skeleton += "</";
        skeleton += name;
        skeleton += '>';
    }

    return juce::Result::ok();
}

juce::Result XmlTreeAssembler::build (juce::ValueTree& result)
{
    const auto failed = juce::Result::fail ("Unsafe or malformed XML: the tree could not be made");

    juce::XmlDocument document (xmltreeassembler::toString (skeleton));
    auto element = document.getDocumentElement();

    if (element == nullptr)
        return failed;

    auto tree = juce::ValueTree::fromXml (*element);
    // The parsed XML is not needed once the tree exists, so it is freed before the values are
    // placed.
    element.reset();

    if (! tree.isValid())
        return failed;

    // The placeholders are in document order: walk the tree in that order.
    size_t next = 0, ordinal = 0;

    auto fill = [&] (const juce::ValueTree& node)
    {
        // For skeleton <a><b x=""/><c/></a> with one placeholder {1, 0}, a takes ordinal 0 and
        // gets nothing. b takes ordinal 1, and its property 0 gets the value.
        if (next < placeholders.size() && placeholders[next].element == ordinal)
        {
            TreePropertyValues values (node);

            for (; next < placeholders.size() && placeholders[next].element == ordinal; ++next)
            {
                // An index the node does not have fails the build rather than setting some other
                // property.
                if (placeholders[next].property >= values.size())
                    return false;

                values.setInFreshTree (placeholders[next].property, std::move (placeholders[next].value));
            }
        }

        ++ordinal;
        return true;
    };

    if (! fill (tree))
        return failed;

    // Each entry is an open node and the next child to visit, kept on a vector instead of
    // recursion, so deep trees cost no call stack. The walk stops as soon as every placeholder is
    // placed.
    std::vector<std::pair<juce::ValueTree, int>> path { { tree, 0 } };

    while (! path.empty() && next < placeholders.size())
    {
        auto& [node, childIndex] = path.back();

        if (childIndex >= node.getNumChildren())
        {
            path.pop_back();
            continue;
        }

        auto child = node.getChild (childIndex++);

        if (! fill (child))
            return failed;

        path.emplace_back (std::move (child), 0);
    }

    // Placeholders left over name an ordinal the walk never reached, so the tree is refused.
    if (next != placeholders.size())
        return failed;

    // result changes only here, so every failure leaves it as it was.
    result = tree;
    return juce::Result::ok();
}

} // namespace mxq
