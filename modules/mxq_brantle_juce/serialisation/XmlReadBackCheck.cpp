/*
 * Checks, before a tree is saved as XML, that the file would read back as the same tree.
 * checkXmlCanWrite walks the tree with an explicit stack and refuses names and values that XML
 * cannot carry as themselves. checkXmlReadsBack then runs the text through checkXmlText with a
 * Comparison visitor. The visitor steps through the tree in document order alongside the scanner's
 * callbacks and fails on the first type, property name, value or child count that differs.
 * makeXmlTextThatReadsBack chains both around XmlTreeWriter and hands out text only once it has
 * passed.
 */
namespace mxq
{

namespace xmlreadbackcheck
{
    juce::String quoted (const juce::String& name)
    {
        return "\"" + name + "\"";
    }

    bool isXmlName (const juce::String& name)
    {
        if (name.isEmpty())
            return false;

        for (auto p = name.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            // ASCII only, so whether a name passes does not depend on locale; a leading digit is
            // accepted, as the scanner's isNameChar accepts it.
            if (! ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || c == '_' || c == '-' || c == ':' || c == '.'))
                return false;
        }

        return true;
    }

    // What the writer turns into a reference that the check then refuses.
    bool holdsUncarriedCharacter (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = (uint32_t) p.getAndAdvance();

            // Tested on decoded code points, so a surrogate half held in the String is caught
            // here; the scanner refuses the same range in character references on the way back.
            if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
                return true;
        }

        return false;
    }

    bool sameName (const juce::Identifier& name, std::string_view text)
    {
        // The view carries its own length, so a name that is only a prefix of the other does not
        // match.
        return std::string_view (name.getCharPointer().getAddress()) == text;
    }

    /** Walks the tree that was written alongside the check's pass over the
        text, one element, property and child after the other.
    */
    class Comparison : public XmlTextVisitor
    {
    public:
        explicit Comparison (const juce::ValueTree& treeToUse) : root (treeToUse) {}

        // The root element is matched with the tree itself; each later element must be the
        // parent's next unvisited child, so children are used up in order and a surplus element
        // fails at once.
        juce::Result startElement (std::string_view name) override
        {
            juce::ValueTree expected;

            if (path.empty())
            {
                expected = root;
            }
            else
            {
                auto& parent = path.back();

                if (parent.nextChild >= parent.node.getNumChildren())
                    return childrenDiffer (parent.node);

                expected = parent.node.getChild (parent.nextChild++);
            }

            if (! sameName (expected.getType(), name))
                return juce::Result::fail ("the name " + quoted (expected.getType().toString()) + " does not read back");

            // Each open element keeps its own counters for properties and children;
            // TreePropertyValues lets attribute read a value by index instead of searching by
            // name.
            path.push_back ({ expected, TreePropertyValues (expected) });
            return juce::Result::ok();
        }

        juce::Result attribute (std::string_view name, std::string_view decodedValue) override
        {
            auto& element = path.back();

            if (element.nextProperty >= element.values.size())
                return propertiesDiffer (element.node);

            const auto index = element.nextProperty++;
            const auto expectedName = element.node.getPropertyName (index);

            // Attributes must arrive in the tree's property order, so a renamed or reordered
            // property fails here, naming the property that was expected.
            if (! sameName (expectedName, XmlTreeAssembler::propertyName (name)))
                return juce::Result::fail ("the property name " + quoted (expectedName.toString()) + " does not read back");

            // A number or a boolean is carried as the text JUCE writes for it
            // (a double to 15 significant digits), and reads back as that
            // text: that is the value to find. Text and binary data must come
            // back as themselves.
            const auto& written = element.values[index];
            // For example a double 0.25 is compared as the text "0.25", the form the reader will
            // hold for that attribute.
            const auto carried = written.isString() || written.isBinaryData() ? written : juce::var (written.toString());

            if (! haveSameValue (XmlTreeAssembler::propertyValue (name, decodedValue), carried))
                return juce::Result::fail ("the value of " + quoted (expectedName.toString()) + " does not read back");

            return juce::Result::ok();
        }

        juce::Result endOfAttributes (bool) override
        {
            const auto& element = path.back();
            // Catches a tree with more properties than the tag carried; attribute only detects the
            // opposite case.
            return element.nextProperty == element.values.size() ? juce::Result::ok() : propertiesDiffer (element.node);
        }

        juce::Result endElement (std::string_view) override
        {
            const auto& element = path.back();

            // Fewer child elements than the tree has children fails here; more fail in
            // startElement.
            if (element.nextChild != element.node.getNumChildren())
                return childrenDiffer (element.node);

            path.pop_back();
            return juce::Result::ok();
        }

    private:
        struct Element
        {
            juce::ValueTree node;
            TreePropertyValues values;
            int nextProperty = 0, nextChild = 0;
        };

        juce::ValueTree root;
        std::vector<Element> path;

        static juce::Result propertiesDiffer (const juce::ValueTree& node)
        {
            return juce::Result::fail ("a property name of " + quoted (node.getType().toString()) + " does not read back");
        }

        static juce::Result childrenDiffer (const juce::ValueTree& node)
        {
            return juce::Result::fail ("the children of " + quoted (node.getType().toString()) + " do not read back");
        }
    };
}

juce::Result checkXmlCanWriteType (const juce::Identifier& type)
{
    if (! xmlreadbackcheck::isXmlName (type.toString()))
        return juce::Result::fail ("the name " + xmlreadbackcheck::quoted (type.toString()) + " is not a plain XML name");

    return juce::Result::ok();
}

juce::Result checkXmlCanWriteProperty (const juce::Identifier& name, const juce::var& value)
{
    using namespace xmlreadbackcheck;

    const auto text = name.toString();
    const auto valueOf = [&text] { return "the value of " + quoted (text); };

    if (! isXmlName (text))
        return juce::Result::fail ("the name " + quoted (text) + " is not a plain XML name");

    if (value.isBinaryData())
        return juce::Result::ok();

    // Tested after the binary case, so only a value that is not binary data is refused under this
    // prefix.
    if (text.startsWith ("base64:"))
        return juce::Result::fail ("the name " + quoted (text) + " would read back as binary data");

    if (value.isDouble() && std::isnan ((double) value))
        return juce::Result::fail (valueOf() + " is not a number");

    if (value.isArray())
        return juce::Result::fail (valueOf() + " is a list");

    if (value.isObject())
        return juce::Result::fail (valueOf() + " is an object");

    if (value.isMethod())
        return juce::Result::fail (valueOf() + " is a method");

    if (value.isString() && holdsUncarriedCharacter (value.toString()))
        return juce::Result::fail (valueOf() + " holds a character that XML cannot carry");

    return juce::Result::ok();
}

juce::Result checkXmlCanWrite (const juce::ValueTree& tree)
{
    // An invalid tree has no type to write, so it fails before anything is walked.
    if (! tree.isValid())
        return juce::Result::fail ("no tree to write");

    // Without recursion: the tree may be deeper than any file allows.
    std::vector<juce::ValueTree> pending { tree };

    while (! pending.empty())
    {
        // Moved out before pop_back, which destroys the element that back() refers to.
        const auto node = std::move (pending.back());
        pending.pop_back();

        auto result = checkXmlCanWriteType (node.getType());

        if (result.failed())
            return result;

        const TreePropertyValues values (node);

        for (int i = 0; i < values.size(); ++i)
        {
            result = checkXmlCanWriteProperty (node.getPropertyName (i), values[i]);

            if (result.failed())
                return result;
        }

        // Pushed last child first, so the stack pops them in document order and the first failure
        // reported is the first one in the file.
        for (int i = node.getNumChildren(); --i >= 0;)
            pending.push_back (node.getChild (i));
    }

    return juce::Result::ok();
}

juce::Result checkXmlReadsBack (const juce::ValueTree& tree, const char* utf8, size_t numBytes, const XmlTextLimits& limits)
{
    if (! tree.isValid())
        return juce::Result::fail ("no tree to write");

    // Values are only compared once none is one that cannot be compared.
    const auto writable = checkXmlCanWrite (tree);

    if (writable.failed())
        return writable;

    // The scanner drives the comparison; the first visitor failure stops the scan and becomes the
    // result.
    xmlreadbackcheck::Comparison comparison (tree);
    return checkXmlText (utf8, numBytes, limits, comparison);
}

juce::Result checkXmlReadsBack (const juce::ValueTree& tree, const juce::String& text, const XmlTextLimits& limits)
{
    // The UTF-8 byte count is passed, not the character count, because the scanner and maxBytes
    // both work in bytes.
    return checkXmlReadsBack (tree, text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
}

juce::String describeXmlTextTooLarge (const XmlTextLimits& limits)
{
    return "text too large (more than " + juce::String ((juce::int64) limits.maxBytes) + " bytes)";
}

juce::Result makeXmlTextThatReadsBack (const juce::ValueTree& tree, const XmlTextLimits& limits, juce::String& text)
{
    // Cleared first so that every failure path leaves the text empty.
    text.clear();

    auto result = checkXmlCanWrite (tree);

    if (result.failed())
        return result;

    std::string written;
    juce::String problem;

    // The byte limit goes to the writer too, which reports tooLarge instead of text; the scan
    // below applies the same limit again.
    switch (XmlTreeWriter::write (tree, limits.maxBytes, written, problem))
    {
        case XmlTreeWriter::Outcome::written:      break;
        case XmlTreeWriter::Outcome::tooLarge:     return juce::Result::fail (describeXmlTextTooLarge (limits));
        case XmlTreeWriter::Outcome::notANumber:   return juce::Result::fail ("the value of \"" + problem + "\" is not a number");
    }

    xmlreadbackcheck::Comparison comparison (tree);
    // The written bytes are scanned as they are and only then converted, with an explicit end
    // pointer, so the text handed out is exactly what was checked.
    result = checkXmlText (written.data(), written.size(), limits, comparison);

    if (result.wasOk())
        text = juce::String (juce::CharPointer_UTF8 (written.data()), juce::CharPointer_UTF8 (written.data() + written.size()));

    return result;
}

} // namespace mxq
