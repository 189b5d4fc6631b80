/*
 * Writes a juce::ValueTree as XML text into a std::string, with attributes made of properties as
 * JUCE makes them, and stops once the text passes a byte limit. Writer holds the output and keeps
 * its attribute buffer and name table from element to element. writeDocument adds the declaration
 * and calls writeElement, which writes the tree depth first with a stack of open elements. The
 * outcome tells whether the text was written, ran past the limit, or met a NaN, in which case the
 * property's name is given back.
 */
#include <cstdint>

namespace mxq
{

namespace xmltreewriter
{
    // The characters JUCE's writer keeps as they are; every other one
    // becomes a reference.
    struct PlainCharacters
    {
        // Zero-initialised, so every character not set below becomes a reference.
        bool table[128] {};

        PlainCharacters()
        {
            for (int c = 'a'; c <= 'z'; ++c)   table[c] = true;
            for (int c = 'A'; c <= 'Z'; ++c)   table[c] = true;
            for (int c = '0'; c <= '9'; ++c)   table[c] = true;

            // The apostrophe is plain, but the double quote is not; values are always written
            // between double quotes.
            for (const char c : std::string_view (" .,;:-()_+=?!$#@[]/|*%~{}'\\"))
                table[(unsigned char) c] = true;
        }
    };

    bool isPlain (uint32_t c) noexcept
    {
        static const PlainCharacters plain;
        // The range check comes first, so a code point of 128 or more never indexes the table.
        return c < 128 && plain.table[c];
    }

    bool isNaN (const juce::var& value)
    {
        return value.isDouble() && std::isnan ((double) value);
    }

    void appendUtf8 (std::string& out, const juce::String& text)
    {
        out.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    struct Attribute
    {
        juce::Identifier name;
        juce::String value;
    };

    /** Writes into one string; keeps its buffers from element to element. */
    class Writer
    {
    public:
        Writer (std::string& outputToUse, size_t maxBytesToUse)
            : out (outputToUse), maxBytes (maxBytesToUse) {}

        XmlTreeWriter::Outcome writeDocument (const juce::ValueTree& tree)
        {
            // Written as the declaration, an empty line, the element, and then a final newline.
            out += XmlTreeWriter::declaration;
            out += XmlTreeWriter::newLine;
            out += XmlTreeWriter::newLine;

            const auto outcome = writeElement (tree, 0);

            if (outcome == XmlTreeWriter::Outcome::written)
                out += XmlTreeWriter::newLine;

            // The size is checked once more after the final newline; an earlier failure keeps its
            // own outcome.
            return out.size() > maxBytes && outcome == XmlTreeWriter::Outcome::written ? XmlTreeWriter::Outcome::tooLarge
                                                                                      : outcome;
        }

        // Without recursion, so that no tree is too deep to write.
        XmlTreeWriter::Outcome writeElement (const juce::ValueTree& tree, int indent)
        {
            struct Open { juce::ValueTree node; int nextChild; int indent; };
            std::vector<Open> path;

            bool hasChildren = false;
            auto outcome = startElement (tree, indent, hasChildren);

            // An element without children is already closed by "/>" and needs no stack.
            if (outcome != XmlTreeWriter::Outcome::written || ! hasChildren)
                return outcome;

            path.push_back ({ tree, 0, indent });

            while (! path.empty())
            {
                auto& top = path.back();

                if (top.nextChild < top.node.getNumChildren())
                {
                    auto child = top.node.getChild (top.nextChild++);
                    // Each level is indented two spaces further than its parent.
                    const auto childIndent = top.indent + 2;
                    out += XmlTreeWriter::newLine;
                    outcome = startElement (child, childIndent, hasChildren);

                    if (outcome != XmlTreeWriter::Outcome::written)
                        return outcome;

                    if (hasChildren)
                        path.push_back ({ std::move (child), 0, childIndent });

                    continue;
                }

                // All children are written, so the element is closed on its own line at its own
                // indent.
                out += XmlTreeWriter::newLine;
                out.append ((size_t) top.indent, ' ');
                out += "</";
                appendUtf8 (out, top.node.getType().toString());
                out += '>';
                path.pop_back();
            }

            return out.size() > maxBytes ? XmlTreeWriter::Outcome::tooLarge : XmlTreeWriter::Outcome::written;
        }

        /** The attribute as JUCE makes it of a property; false for a NaN. */
        static bool makeAttribute (const juce::Identifier& name, const juce::var& value, Attribute& attribute)
        {
            // Binary data becomes the attribute "base64:" plus the name, with the block's base64
            // text as its value, so that fromXml reads it back as binary.
            if (const auto* block = value.getBinaryData())
            {
                attribute = { juce::Identifier ("base64:" + name.toString()), block->toBase64Encoding() };
                return true;
            }

            if (isNaN (value))
                return false;

            attribute = { name, value.toString() };
            return true;
        }

        void writeAttribute (const Attribute& attribute)
        {
            out += ' ';
            appendUtf8 (out, attribute.name.toString());
            out += "=\"";
            escape (attribute.value);
            out += '"';
        }

        juce::String problemName;

    private:
        std::string& out;
        const size_t maxBytes;
        std::vector<Attribute> attributes;
        KeyPositionTable namePositions;

        XmlTreeWriter::Outcome startElement (const juce::ValueTree& node, int indent, bool& hasChildren)
        {
            if (! collectAttributes (node))
                return XmlTreeWriter::Outcome::notANumber;

            const auto type = node.getType().toString();
            out.append ((size_t) indent, ' ');
            out += '<';
            appendUtf8 (out, type);

            // Wrapped attributes line up under the first one. For indent 2 and type PARAM this is
            // 2 + 5 + 1 = 8 spaces, followed by the attribute's own leading space.
            const auto attributeIndent = (size_t) indent + (size_t) type.length() + 1;
            // Counts only attribute bytes since the tag began or the last wrap; a new line starts
            // before an attribute once more than 60 have been written.
            size_t lineLength = 0;

            for (const auto& attribute : attributes)
            {
                if (lineLength > 60)
                {
                    out += XmlTreeWriter::newLine;
                    out.append (attributeIndent, ' ');
                    lineLength = 0;
                }

                const auto start = out.size();
                writeAttribute (attribute);
                lineLength += out.size() - start;

                // Checked after each attribute, so that a huge element stops early.
                if (out.size() > maxBytes)
                    return XmlTreeWriter::Outcome::tooLarge;
            }

            hasChildren = node.getNumChildren() > 0;
            out += hasChildren ? ">" : "/>";
            return out.size() > maxBytes ? XmlTreeWriter::Outcome::tooLarge : XmlTreeWriter::Outcome::written;
        }

        // As XmlElement::setAttribute has them: a name met again (a text
        // "base64:x" beside binary "x", or a name a tree holds twice) takes
        // the later value in the earlier place.
        bool collectAttributes (const juce::ValueTree& node)
        {
            attributes.clear();

            const TreePropertyValues values (node);
            const auto count = values.size();
            // Up to eight names, a linear scan is enough; past that, the table keeps the duplicate
            // search from growing quadratic.
            const bool useMap = count > 8;

            if (useMap)
                namePositions.reset ((size_t) count);

            for (int i = 0; i < count; ++i)
            {
                Attribute attribute;
                const auto name = node.getPropertyName (i);

                if (! makeAttribute (name, values[i], attribute))
                {
                    problemName = name.toString();
                    return false;
                }

                // For a binary property this is the prefixed name, so "base64:x" from a text
                // property and from binary "x" find each other.
                const auto* key = attribute.name.getCharPointer().getAddress();
                size_t existing = attributes.size();

                if (useMap)
                {
                    // Names are pooled: one name, one address.
                    const auto found = namePositions.findOrAdd ((size_t) reinterpret_cast<std::uintptr_t> (key),
                                                                attributes.size(), [&] (size_t at)
                                                                {
                                                                    return attributes[at].name.getCharPointer().getAddress() == key;
                                                                });

                    if (found != KeyPositionTable::none)
                        existing = found;
                }
                else
                {
                    for (size_t a = 0; a < attributes.size(); ++a)
                        if (attributes[a].name == attribute.name)
                            existing = a;
                }

                if (existing < attributes.size())
                    attributes[existing].value = std::move (attribute.value);
                else
                    attributes.push_back (std::move (attribute));
            }

            return true;
        }

        void escape (const juce::String& text)
        {
            auto t = text.getCharPointer();

            for (;;)
            {
                // getAndAdvance decodes one whole character, so a character beyond ASCII gives its
                // code point, not its bytes.
                const auto c = (uint32_t) t.getAndAdvance();

                // The text ends at its terminating zero.
                if (c == 0)
                    break;

                if (isPlain (c))
                {
                    out += (char) c;
                    continue;
                }

                switch (c)
                {
                    case '&':   out += "&amp;"; break;
                    case '"':   out += "&quot;"; break;
                    case '>':   out += "&gt;"; break;
                    case '<':   out += "&lt;"; break;
                    default:
                        // Any other character becomes a decimal reference: é is 233 and is written
                        // &#233;, and a newline becomes &#10;.
                        out += "&#";
                        out += std::to_string ((int) c);
                        out += ';';
                        break;
                }

                // A value far beyond the limit is not written out whole.
                if (out.size() > maxBytes + 16)
                    return;
            }
        }
    };
}

XmlTreeWriter::Outcome XmlTreeWriter::write (const juce::ValueTree& tree, size_t maxBytes, std::string& text, juce::String& problemName)
{
    // text is cleared first, so anything it held never counts toward the limit.
    text.clear();
    xmltreewriter::Writer writer (text, maxBytes);
    const auto outcome = writer.writeDocument (tree);
    // problemName is set only when a NaN stopped the writing; otherwise it stays empty.
    problemName = writer.problemName;
    return outcome;
}

juce::String XmlTreeWriter::toText (const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return {};

    std::string text;
    juce::String problem;

    // A limit 64 below the largest size_t keeps the maxBytes + 16 in escape from overflowing, and
    // no real text reaches that limit.
    if (write (tree, std::numeric_limits<size_t>::max() - 64, text, problem) != Outcome::written)
        return {};

    return juce::String (juce::CharPointer_UTF8 (text.data()), juce::CharPointer_UTF8 (text.data() + text.size()));
}

size_t XmlTreeWriter::measureAttribute (const juce::Identifier& name, const juce::var& value)
{
    xmltreewriter::Attribute attribute;

    if (! xmltreewriter::Writer::makeAttribute (name, value, attribute))
        return 0;

    std::string text;
    xmltreewriter::Writer writer (text, std::numeric_limits<size_t>::max() - 64);
    // The count covers the leading space, the name, the equals sign, both quotes and the escaped
    // value, as the attribute stands in a tag.
    writer.writeAttribute (attribute);
    return text.size();
}

size_t XmlTreeWriter::measureChildOfRoot (const juce::ValueTree& child)
{
    std::string text;
    xmltreewriter::Writer writer (text, std::numeric_limits<size_t>::max() - 64);

    // Indent 2 is the depth of a child of the root. The newline that writeElement puts before such
    // a child is added below; a NaN anywhere in the child gives 0.
    if (writer.writeElement (child, 2) != Outcome::written)
        return 0;

    return text.size() + std::strlen (newLine);
}

} // namespace mxq
