#include <set>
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
        return c - 'A' + 10;
    }

    constexpr const char* byteOrderMark = "\xef\xbb\xbf";

    /** One pass over the text; every step checks the end before it reads. */
    class Scanner
    {
    public:
        Scanner (const char* textToUse, size_t size, const XmlTextLimits& limitsToUse)
            : text (textToUse), n (size), limits (limitsToUse) {}

        juce::Result run()
        {
            if (startsWith (byteOrderMark))
                i = 3;

            skipSpace();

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
                    r = reference();
                else
                    ++i;

                if (r.failed())
                    return r;
            }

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
        std::vector<std::string> open;
        bool rootSeen = false;

        static juce::Result fail (const char* why)   { return juce::Result::fail (juce::String ("Unsafe or malformed XML: ") + why); }

        bool startsWith (const char* s) const noexcept
        {
            const auto len = std::strlen (s);
            return n - i >= len && std::memcmp (text + i, s, len) == 0;
        }

        size_t find (const char* s, size_t from) const noexcept
        {
            const auto len = std::strlen (s);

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

        bool readName (std::string& name)
        {
            const auto start = i;

            while (i < n && isNameChar (text[i]))
                ++i;

            name.assign (text + start, i - start);
            return i > start;
        }

        // Version, encoding and the like: plain ASCII words and quotes.
        juce::Result declaration()
        {
            const auto close = find ("?>", i + 5);

            if (close == npos)
                return fail ("unterminated XML declaration");

            for (auto k = i + 5; k < close; ++k)
            {
                const auto c = (unsigned char) text[k];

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
            std::string name;

            if (! readName (name))
                return fail ("closing tag without a name");

            skipSpace();

            if (i >= n || text[i] != '>')
                return fail ("unterminated closing tag");

            ++i;

            if (open.empty())
                return fail ("closing tag without an element");

            if (open.back() != name)
                return fail ("closing tag of another element");

            open.pop_back();
            return juce::Result::ok();
        }

        juce::Result startTag()
        {
            if (open.empty() && rootSeen)
                return fail ("more than one document element");

            ++i;
            std::string name;

            if (! readName (name))
                return fail ("element without a name");

            if ((int) open.size() >= limits.maxDepth)
                return fail ("elements nested too deeply");

            rootSeen = true;
            std::set<std::string> attributeNames;

            for (;;)
            {
                const auto before = i;
                skipSpace();

                if (i >= n)
                    return fail ("unterminated tag");

                if (text[i] == '/')
                {
                    if (i + 1 >= n || text[i + 1] != '>')
                        return fail ("malformed empty-element tag");

                    i += 2;
                    return juce::Result::ok();
                }

                if (text[i] == '>')
                {
                    ++i;
                    open.push_back (std::move (name));
                    return juce::Result::ok();
                }

                if (i == before)
                    return fail ("attributes must be separated by white space");

                auto r = attribute (attributeNames);

                if (r.failed())
                    return r;
            }
        }

        juce::Result attribute (std::set<std::string>& seen)
        {
            std::string name;

            if (! readName (name))
                return fail ("malformed attribute");

            if (! seen.insert (name).second)
                return fail ("duplicate attribute");

            skipSpace();

            if (i >= n || text[i] != '=')
                return fail ("attribute without a value");

            ++i;
            skipSpace();

            if (i >= n || (text[i] != '"' && text[i] != '\''))
                return fail ("attribute value without quotes");

            const auto quote = text[i++];
            const auto valueStart = i;

            while (i < n && text[i] != quote)
            {
                if (text[i] == '<')
                    return fail ("'<' in an attribute value");

                if (text[i] == '&')
                {
                    auto r = reference();

                    if (r.failed())
                        return r;
                }
                else
                {
                    ++i;
                }
            }

            if (i >= n)
                return fail ("unterminated attribute value");

            const auto valueEnd = i++;

            // JUCE reads every attribute named so as binary data.
            if (name.rfind ("base64:", 0) == 0)
                return binaryValue (name, valueStart, valueEnd);

            return juce::Result::ok();
        }

        // A ValueTree made from the XML allocates what the value declares,
        // before it looks at the data; JUCE writes an empty block as "0.".
        juce::Result binaryValue (const std::string& name, size_t start, size_t end) const
        {
            if (name.size() == 7)
                return fail ("binary attribute without a name");

            size_t k = start;
            uint64_t declared = 0;

            while (k < end && isDigit (text[k]))
            {
                declared = declared * 10 + (uint64_t) (text[k] - '0');

                if (declared > limits.maxBytes)
                    return fail ("binary attribute declares more bytes than it holds");

                ++k;
            }

            if (k == start || k >= end || text[k] != '.')
                return fail ("malformed binary attribute");

            const auto encodedChars = (uint64_t) (end - k - 1);

            if (declared > (encodedChars * 6 + 7) / 8)
                return fail ("binary attribute declares more bytes than it holds");

            return juce::Result::ok();
        }

        juce::Result reference()
        {
            ++i;   // '&'

            for (auto* named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            {
                if (startsWith (named))
                {
                    i += std::strlen (named);
                    return juce::Result::ok();
                }
            }

            if (i >= n || text[i] != '#')
                return fail ("unknown entity");

            ++i;
            const bool hex = i < n && text[i] == 'x';

            if (hex)
                ++i;

            uint32_t value = 0;
            int digits = 0;

            while (i < n && (hex ? isHexDigit (text[i]) : isDigit (text[i])))
            {
                if (++digits > 8)
                    return fail ("character reference too long");

                value = value * (hex ? 16u : 10u) + (uint32_t) hexValue (text[i]);
                ++i;
            }

            if (digits == 0 || i >= n || text[i] != ';')
                return fail ("malformed character reference");

            ++i;

            // JUCE writes control characters as references, so those read
            // back; a zero would cut the text short.
            if (value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
                return fail ("character reference out of range");

            return juce::Result::ok();
        }
    };

    size_t byteOrderMarkLength (const char* utf8, size_t numBytes) noexcept
    {
        return numBytes >= 3 && std::memcmp (utf8, byteOrderMark, 3) == 0 ? 3 : 0;
    }
}

juce::Result checkXmlText (const char* utf8, size_t numBytes, const XmlTextLimits& limits)
{
    if (numBytes > limits.maxBytes)
        return juce::Result::fail ("Unsafe or malformed XML: text too large");

    if (numBytes > 0 && utf8 == nullptr)
        return juce::Result::fail ("Unsafe or malformed XML: no text");

    if (! isCleanXmlUtf8 (utf8, numBytes))
        return juce::Result::fail ("Unsafe or malformed XML: not clean UTF-8 text");

    return xmltextcheck::Scanner (utf8, numBytes, limits).run();
}

juce::Result checkXmlText (const juce::String& text, const XmlTextLimits& limits)
{
    return checkXmlText (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
}

std::unique_ptr<juce::XmlElement> parseCheckedXml (const char* utf8, size_t numBytes,
                                                   const XmlTextLimits& limits, juce::String* error)
{
    auto setError = [error] (const juce::String& text)
    {
        if (error != nullptr)
            *error = text;
    };

    const auto check = checkXmlText (utf8, numBytes, limits);

    if (check.failed())
    {
        setError (check.getErrorMessage());
        return {};
    }

    // JUCE's reader takes a byte-order mark in a stream, not in a string.
    const auto skipped = xmltextcheck::byteOrderMarkLength (utf8, numBytes);
    juce::XmlDocument document (juce::String::fromUTF8 (utf8 + skipped, (int) (numBytes - skipped)));
    auto element = document.getDocumentElement();

    if (element == nullptr)
        setError (document.getLastParseError().isNotEmpty() ? document.getLastParseError()
                                                             : juce::String ("No XML element"));

    return element;
}

std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::String& text,
                                                   const XmlTextLimits& limits, juce::String* error)
{
    return parseCheckedXml (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits, error);
}

CheckedXmlFile parseCheckedXmlFile (const juce::File& file, const XmlTextLimits& limits)
{
    using Outcome = RegularFileReader::Outcome;

    CheckedXmlFile result;
    juce::MemoryBlock data;
    result.outcome = RegularFileReader::read (file, limits.maxBytes, data);

    switch (result.outcome)
    {
        case Outcome::read:
            result.element = parseCheckedXml (static_cast<const char*> (data.getData()), data.getSize(),
                                              limits, &result.error);
            break;

        case Outcome::missing:          result.error = "No such file: " + file.getFullPathName(); break;
        case Outcome::notRegularFile:   result.error = "Not a regular file: " + file.getFullPathName(); break;
        case Outcome::tooLarge:         result.error = "File too large: " + file.getFullPathName(); break;
        case Outcome::unreadable:       result.error = "Could not read " + file.getFullPathName(); break;
    }

    return result;
}

} // namespace mxq
