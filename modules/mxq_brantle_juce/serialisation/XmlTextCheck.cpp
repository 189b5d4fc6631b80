/*
 * Scans XML text once, in bounds, and accepts only a narrow subset: an optional byte-order mark
 * and ASCII declaration, comments, one document element with attributes and text, the five named
 * entities and numeric character references. check first applies the byte limit and the
 * clean-UTF-8 test; Scanner then walks the text, keeping a stack of open element names as views
 * into it. Each element start, attribute with its decoded value, end of attributes and element end
 * goes to an optional visitor, and the first failure from either side stops the scan. Processing
 * instructions, CDATA, DOCTYPE and ENTITY declarations are refused outright.
 */
#include <functional>
#include <string>
#include <vector>

namespace mxq
{

namespace xmltextcheck
{
    bool isSpace (char c) noexcept            { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool isDigit (char c) noexcept            { return c >= '0' && c <= '9'; }
    bool isHexDigit (char c) noexcept         { return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    // What JUCE's reader takes in a name whatever the locale: it lets a name
    // start with any of these, digits included.
    bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit (c)
                || c == '_' || c == '-' || c == ':' || c == '.';
    }

    int hexValue (char c) noexcept
    {
        if (isDigit (c))          return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        // Callers pass only characters they have already tested as digits, so this branch means
        // 'A' to 'F'; decimal references reuse it, where '0' to '9' give their own value.
        return c - 'A' + 10;
    }

    // Callers pass code points that reference has range-checked, so four bytes is the largest form
    // needed; e.g. 0xE9 becomes C3 A9.
    void appendUtf8 (std::string& s, uint32_t c)
    {
        if (c < 0x80)
        {
            s += (char) c;
        }
        else if (c < 0x800)
        {
            s += (char) (0xc0 | (c >> 6));
            s += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            s += (char) (0xe0 | (c >> 12));
            s += (char) (0x80 | ((c >> 6) & 0x3f));
            s += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            s += (char) (0xf0 | (c >> 18));
            s += (char) (0x80 | ((c >> 12) & 0x3f));
            s += (char) (0x80 | ((c >> 6) & 0x3f));
            s += (char) (0x80 | (c & 0x3f));
        }
    }

    constexpr const char* byteOrderMark = "\xef\xbb\xbf";
    constexpr std::string_view binaryPrefix ("base64:");

    /** One pass over the text; every step checks the end before it reads. */
    class Scanner
    {
    public:
        Scanner (const char* textToUse, size_t size, const XmlTextLimits& limitsToUse, XmlTextVisitor* visitorToUse)
            : text (textToUse), n (size), limits (limitsToUse), visitor (visitorToUse) {}

        juce::Result run()
        {
            // Only the mark's three bytes are skipped; anything else at the start is left to the
            // checks below.
            if (startsWith (byteOrderMark))
                i = 3;

            skipSpace();

            // The byte after "<?xml" must be space or '?', so a name such as <?xml-x falls through
            // to markup and is refused there as a processing instruction.
            if (startsWith ("<?xml") && i + 5 < n && (isSpace (text[i + 5]) || text[i + 5] == '?'))
            {
                auto r = declaration();

                if (r.failed())
                    return r;
            }

            while (i < n)
            {
                auto r = juce::Result::ok();

                if (text[i] == '<')
                    r = markup();
                else if (open.empty())
                    r = isSpace (text[i++]) ? juce::Result::ok() : fail ("text outside the document element");
                else if (text[i] == '&')
                    r = reference (ignoredCharacter);
                else
                    ++i;

                if (r.failed())
                    return r;
            }

            // An empty or all-space text fails here instead of passing as a document.
            if (! rootSeen)
                return fail ("no document element");

            if (! open.empty())
                return fail ("unterminated element");

            return juce::Result::ok();
        }

    private:
        static constexpr size_t npos = std::numeric_limits<size_t>::max();

        const char* text;
        size_t n, i = 0;
        const XmlTextLimits& limits;
        XmlTextVisitor* visitor;
        // Views into the caller's buffer, which must outlive the scan; the stack size is the
        // current depth compared with maxDepth.
        std::vector<std::string_view> open;
        bool rootSeen = false;

        // Reused from element to element and attribute to attribute.
        std::vector<std::string_view> propertyNames;
        KeyPositionTable namePositions;
        std::string value;
        // Receives the character of references in element text, which is never used.
        uint32_t ignoredCharacter = 0;

        static juce::Result fail (const char* why)   { return juce::Result::fail (juce::String ("Unsafe or malformed XML: ") + why); }

        bool startsWith (const char* s) const noexcept
        {
            const auto len = std::strlen (s);
            // i stays at most n, so n - i does not wrap; comparing the remaining length first
            // keeps memcmp inside the buffer.
            return n - i >= len && std::memcmp (text + i, s, len) == 0;
        }

        size_t find (const char* s, size_t from) const noexcept
        {
            const auto len = std::strlen (s);

            // k + len <= n keeps every comparison in bounds; each call is a linear search from the
            // given start.
            for (auto k = from; k + len <= n; ++k)
                if (std::memcmp (text + k, s, len) == 0)
                    return k;

            return npos;
        }

        void skipSpace() noexcept
        {
            while (i < n && isSpace (text[i]))
                ++i;
        }

        std::string_view readName() noexcept
        {
            const auto start = i;

            while (i < n && isNameChar (text[i]))
                ++i;

            return { text + start, i - start };
        }

        // Version, encoding and the like: plain ASCII words and quotes.
        juce::Result declaration()
        {
            // The search starts past "<?xml", so its '?' cannot be taken for the closing one.
            const auto close = find ("?>", i + 5);

            if (close == npos)
                return fail ("unterminated XML declaration");

            for (auto k = i + 5; k < close; ++k)
            {
                const auto c = (unsigned char) text[k];

                // Only bytes up to the closing "?>" are examined; '<', '>', '&' or a non-ASCII
                // byte there makes it malformed.
                if (c == '<' || c == '>' || c == '&' || c >= 0x80)
                    return fail ("malformed XML declaration");
            }

            i = close + 2;
            return juce::Result::ok();
        }

        juce::Result markup()
        {
            if (startsWith ("<?"))
                return fail ("processing instruction");

            if (startsWith ("<!--"))
            {
                const auto close = find ("-->", i + 4);

                if (close == npos)
                    return fail ("unterminated comment");

                // The first "--" after the opening must be the one that begins "-->"; e.g. in <!--
                // a--b --> the first "--" comes before the close, so the comment fails.
                if (find ("--", i + 4) != close)
                    return fail ("\"--\" inside a comment");

                i = close + 3;
                return juce::Result::ok();
            }

            if (startsWith ("<![CDATA["))
                return fail ("CDATA section");

            if (startsWith ("<!"))
                return fail ("declaration (DOCTYPE or ENTITY)");

            if (startsWith ("</"))
                return endTag();

            return startTag();
        }

        juce::Result endTag()
        {
            i += 2;
            const auto name = readName();

            if (name.empty())
                return fail ("closing tag without a name");

            skipSpace();

            // White space is allowed between the name and '>', as in </a >.
            if (i >= n || text[i] != '>')
                return fail ("unterminated closing tag");

            ++i;

            if (open.empty())
                return fail ("closing tag without an element");

            // Views compare by content, so the closing name must match the stored opening name
            // byte for byte.
            if (open.back() != name)
                return fail ("closing tag of another element");

            open.pop_back();
            return visitor != nullptr ? visitor->endElement (name) : juce::Result::ok();
        }

        juce::Result startTag()
        {
            // A start tag arriving after the root has closed, with nothing open, would be a second
            // root.
            if (open.empty() && rootSeen)
                return fail ("more than one document element");

            ++i;
            const auto name = readName();

            if (name.empty())
                return fail ("element without a name");

            // Tested before the visitor hears of the element; with maxDepth 2 the root opens at
            // size 0, a child at 1, and a grandchild fails at 2.
            if ((int) open.size() >= limits.maxDepth)
                return fail ("elements nested too deeply");

            rootSeen = true;
            // Holds only this tag's names, for the duplicate test when the tag closes.
            propertyNames.clear();

            if (visitor != nullptr)
            {
                auto r = visitor->startElement (name);

                if (r.failed())
                    return r;
            }

            for (;;)
            {
                // Recorded so that an attribute glued to the one before, as in a="1"b="2", is
                // refused: no white space was skipped.
                const auto before = i;
                skipSpace();

                if (i >= n)
                    return fail ("unterminated tag");

                if (text[i] == '/' || text[i] == '>')
                {
                    // A '/' must be followed at once by '>'; an empty-element tag ends the element
                    // here without pushing it on the stack.
                    const bool isEmpty = text[i] == '/';

                    if (isEmpty && (i + 1 >= n || text[i + 1] != '>'))
                        return fail ("malformed empty-element tag");

                    i += isEmpty ? 2 : 1;

                    // Duplicates are tested once every name in the tag is known, before the
                    // visitor learns that the attributes are complete.
                    if (hasDuplicateName())
                        return fail ("duplicate attribute");

                    if (visitor != nullptr)
                    {
                        auto r = visitor->endOfAttributes (isEmpty);

                        if (r.failed())
                            return r;
                    }

                    if (isEmpty)
                        return visitor != nullptr ? visitor->endElement (name) : juce::Result::ok();

                    open.push_back (name);
                    return juce::Result::ok();
                }

                if (i == before)
                    return fail ("attributes must be separated by white space");

                auto r = attribute();

                if (r.failed())
                    return r;
            }
        }

        // Names as the tree has them: JUCE reads "base64:x" as the property "x".
        bool hasDuplicateName()
        {
            const auto count = propertyNames.size();

            // Up to eight names the pairwise test needs at most 28 comparisons, cheaper than
            // filling the table.
            if (count <= 8)
            {
                for (size_t a = 0; a < count; ++a)
                    for (size_t b = a + 1; b < count; ++b)
                        if (propertyNames[a] == propertyNames[b])
                            return true;

                return false;
            }

            // With more names each is offered to the table with its hash and position; a result
            // other than none means an equal name was entered earlier.
            namePositions.reset (count);

            for (size_t p = 0; p < count; ++p)
            {
                const auto name = propertyNames[p];
                const auto found = namePositions.findOrAdd (std::hash<std::string_view>() (name), p,
                                                            [&] (size_t at) { return propertyNames[at] == name; });

                if (found != KeyPositionTable::none)
                    return true;
            }

            return false;
        }

        juce::Result attribute()
        {
            const auto name = readName();

            if (name.empty())
                return fail ("malformed attribute");

            skipSpace();

            if (i >= n || text[i] != '=')
                return fail ("attribute without a value");

            ++i;
            skipSpace();

            if (i >= n || (text[i] != '"' && text[i] != '\''))
                return fail ("attribute value without quotes");

            const auto quote = text[i++];
            value.clear();
            // Text between references is appended in runs, so a value without '&' is copied once,
            // at the closing quote.
            auto runStart = i;

            while (i < n && text[i] != quote)
            {
                // A raw '<' is refused in values; the other quote character may appear unescaped.
                if (text[i] == '<')
                    return fail ("'<' in an attribute value");

                if (text[i] == '&')
                {
                    value.append (text + runStart, i - runStart);
                    uint32_t character = 0;
                    // reference moves i past the ';', so the next run starts right after it.
                    auto r = reference (character);

                    if (r.failed())
                        return r;

                    appendUtf8 (value, character);
                    runStart = i;
                }
                else
                {
                    ++i;
                }
            }

            if (i >= n)
                return fail ("unterminated attribute value");

            value.append (text + runStart, i - runStart);
            ++i;

            // The prefix is tested on the raw name, while the duplicate test sees the stripped
            // one, so "base64:x" and "x" in one tag collide.
            const bool isBinary = name.substr (0, binaryPrefix.size()) == binaryPrefix;
            propertyNames.push_back (isBinary ? name.substr (binaryPrefix.size()) : name);

            // JUCE reads every attribute named so as binary data.
            if (isBinary)
            {
                auto r = binaryValue (name);

                if (r.failed())
                    return r;
            }

            // The visitor gets the name with its prefix and the decoded value; value is reused for
            // the next attribute, so the view must not be kept.
            return visitor != nullptr ? visitor->attribute (name, value) : juce::Result::ok();
        }

        // A ValueTree made from the XML allocates what the value declares,
        // before it looks at the data; JUCE writes an empty block as "0.".
        // Its decoder takes the characters from '+' to 'z' and skips the
        // rest, so only those hold data.
        juce::Result binaryValue (std::string_view name) const
        {
            // A name that is only the prefix, as in base64:="…", leaves no property name.
            if (name.size() == binaryPrefix.size())
                return fail ("binary attribute without a name");

            size_t k = 0;
            uint64_t declared = 0;

            while (k < value.size() && isDigit (value[k]))
            {
                declared = declared * 10 + (uint64_t) (value[k] - '0');

                // Tested on every digit, so the count stops at the first digit that takes it past
                // maxBytes, however many digits follow.
                if (declared > limits.maxBytes)
                    return fail ("binary attribute declares more bytes than it holds");

                ++k;
            }

            // At least one digit and then '.' are required; "0." for an empty block passes with
            // nothing after the dot.
            if (k == 0 || k >= value.size() || value[k] != '.')
                return fail ("malformed binary attribute");

            uint64_t encodedChars = 0;

            for (++k; k < value.size(); ++k)
                if (value[k] >= '+' && value[k] <= 'z')
                    ++encodedChars;

            // Six bits per data character, rounded up: 5 characters carry 30 bits, so (30 + 7) / 8
            // = 4 bytes at most may be declared.
            if (declared > (encodedChars * 6 + 7) / 8)
                return fail ("binary attribute declares more bytes than it holds");

            return juce::Result::ok();
        }

        juce::Result reference (uint32_t& character)
        {
            ++i;   // '&'

            struct Named { const char* text; char character; };

            // Names are matched with their ';', so &ampx matches none of them and fails as an
            // unknown entity.
            for (const auto& named : { Named { "amp;", '&' }, Named { "lt;", '<' }, Named { "gt;", '>' },
                                       Named { "quot;", '"' }, Named { "apos;", '\'' } })
            {
                if (startsWith (named.text))
                {
                    i += std::strlen (named.text);
                    character = (uint32_t) named.character;
                    return juce::Result::ok();
                }
            }

            if (i >= n || text[i] != '#')
                return fail ("unknown entity");

            ++i;
            // Only lower-case 'x' marks hex; in &#X41; the 'X' is no decimal digit, so no digits
            // are read and the reference is malformed.
            const bool hex = i < n && text[i] == 'x';

            if (hex)
                ++i;

            uint32_t code = 0;
            int digits = 0;

            while (i < n && (hex ? isHexDigit (text[i]) : isDigit (text[i])))
            {
                // Eight digits keep the code within 32 bits: eight hex digits reach 0xFFFFFFFF,
                // eight decimal ones 99,999,999.
                if (++digits > 8)
                    return fail ("character reference too long");

                code = code * (hex ? 16u : 10u) + (uint32_t) hexValue (text[i]);
                ++i;
            }

            if (digits == 0 || i >= n || text[i] != ';')
                return fail ("malformed character reference");

            ++i;

            // JUCE writes control characters as references, so those read
            // back; a zero would cut the text short.
            if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return fail ("character reference out of range");

            character = code;
            return juce::Result::ok();
        }
    };

    juce::Result check (const char* utf8, size_t numBytes, const XmlTextLimits& limits, XmlTextVisitor* visitor)
    {
        // The size is tested before the pointer or the bytes are touched.
        if (numBytes > limits.maxBytes)
            return juce::Result::fail ("Unsafe or malformed XML: text too large");

        if (numBytes > 0 && utf8 == nullptr)
            return juce::Result::fail ("Unsafe or malformed XML: no text");

        // Validated in full before scanning, so the Scanner never meets a broken sequence or a
        // forbidden control byte.
        if (! isCleanXmlUtf8 (utf8, numBytes))
            return juce::Result::fail ("Unsafe or malformed XML: not clean UTF-8 text");

        return Scanner (utf8, numBytes, limits, visitor).run();
    }
}

juce::Result checkXmlText (const char* utf8, size_t numBytes, const XmlTextLimits& limits)
{
    return xmltextcheck::check (utf8, numBytes, limits, nullptr);
}

juce::Result checkXmlText (const juce::String& text, const XmlTextLimits& limits)
{
    return checkXmlText (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
}

juce::Result checkXmlText (const char* utf8, size_t numBytes, const XmlTextLimits& limits, XmlTextVisitor& visitor)
{
    return xmltextcheck::check (utf8, numBytes, limits, &visitor);
}

} // namespace mxq
