#pragma once

#include <string_view>
#include <vector>

namespace mxq
{

/** Makes the juce::ValueTree that JUCE's XmlDocument and ValueTree::fromXml
    would make of checked XML text, from what the check finds in its pass,
    in time linear in the text.

    JUCE's reader appends each character reference to a value with a copy
    of the value so far, which is quadratic; text without references it
    reads in one go, and fromXml adds the attributes of an element in one
    pass. So this writes out the structure again as XML without a single
    reference (each value as it is where a quote allows, otherwise a
    placeholder), lets JUCE make the tree of that, and then puts each
    placeholder's real value in its place by index.
*/
class XmlTreeAssembler : public XmlTextVisitor
{
public:
    juce::Result startElement (std::string_view name) override;
    juce::Result attribute (std::string_view name, std::string_view decodedValue) override;
    juce::Result endOfAttributes (bool elementIsEmpty) override;
    juce::Result endElement (std::string_view name) override;

    /** A property given as a name and a value of any kind, for a tree put
        together from other trees rather than read; in place of attribute().
        The name must be a plain XML name (checkXmlCanWriteProperty).
    */
    void addProperty (const juce::Identifier& name, juce::var value);

    /** The tree, once the check has passed over the whole text. */
    juce::Result build (juce::ValueTree& result);

    /** What fromXml makes of an attribute: "base64:x" is the binary
        property "x", decoded by JUCE's own decoder; any other attribute is
        a text property of its own name.
    */
    static std::string_view propertyName (std::string_view attributeName) noexcept;
    static juce::var propertyValue (std::string_view attributeName, std::string_view decodedValue);

private:
    struct Placeholder
    {
        size_t element;
        int property;
        juce::var value;
    };

    std::string skeleton;
    std::vector<Placeholder> placeholders;
    size_t elementCount = 0;
    int propertyCount = 0;
    bool closedByStartTag = false;
};

} // namespace mxq
