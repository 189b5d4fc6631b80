#include <set>
#include <string>

namespace mxq
{

namespace xmltextcheck
{
    bool isValidUtf8WithoutNul (const unsigned char* s, size_t n)
    {
        size_t i = 0;

        while (i < n)
        {
            const auto c = s[i];

            if (c == 0)
                return false;

            if (c < 0x80)
            {
                ++i;
                continue;
            }

            int extra = 0;
            uint32_t codePoint = 0;

            if ((c & 0xe0) == 0xc0)      { extra = 1; codePoint = c & 0x1f; }
            else if ((c & 0xf0) == 0xe0) { extra = 2; codePoint = c & 0x0f; }
            else if ((c & 0xf8) == 0xf0) { extra = 3; codePoint = c & 0x07; }
            else                         return false;

            if (n - i <= (size_t) extra)
                return false;

            for (int k = 1; k <= extra; ++k)
            {
                const auto next = s[i + (size_t) k];

                if ((next & 0xc0) != 0x80)
                    return false;

                codePoint = (codePoint << 6) | (next & 0x3f);
            }

            static constexpr uint32_t smallestForLength[] = { 0, 0x80, 0x800, 0x10000 };

            if (codePoint < smallestForLength[extra]                 // overlong
                 || codePoint > 0x10ffff
                 || (codePoint >= 0xd800 && codePoint <= 0xdfff))    // surrogate halves
                return false;

            i += (size_t) extra + 1;
        }

        return true;
    }

    bool isSpace (char c) noexcept            { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool isDigit (char c) noexcept            { return c >= '0' && c <= '9'; }
    bool isHexDigit (char c) noexcept         { return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    // Names are ASCII, as JUCE's reader accepts them.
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

    /** One pass over the text; every step checks the end before it reads. */
    class Scanner
    {
    public:
        Scanner (const char* textToUse, size_t size, const XmlTextLimits& limitsToUse)
            : text (textToUse), n (size), limits (limitsToUse) {}

        juce::Result run()
        {
            if (startsWith ("\xef\xbb\xbf"))
                i = 3;

            skipSpace();

            if (startsWith ("<?xml") && i + 5 < n && (isSpace (text[i + 5]) || text[i + 5] == '?'))
            {
                const auto close = find ("?>", i + 5);

                if (close == npos)
                    return fail ("unterminated XML header");

                i = close + 2;
            }

            while (i < n)
            {
                if (text[i] == '<')
                {
                    auto r = markup();

                    if (r.failed())
                        return r;
                }
                else if (text[i] == '&')
                {
                    if (depth == 0)
                        return fail ("text outside the root element");

                    auto r = reference();

                    if (r.failed())
                        return r;
                }
                else
                {
                    if (depth == 0 && ! isSpace (text[i]))
                        return fail ("text outside the root element");

                    ++i;
                }
            }

            if (! rootSeen)
                return fail ("no root element");

            if (depth != 0)
                return fail ("unterminated element");

            return juce::Result::ok();
        }

    private:
        static constexpr size_t npos = std::numeric_limits<size_t>::max();

        const char* text;
        size_t n, i = 0;
        const XmlTextLimits& limits;
        int depth = 0;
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

        bool readName (std::string* name = nullptr)
        {
            const auto start = i;

            while (i < n && isNameChar (text[i]))
                ++i;

            if (name != nullptr)
                name->assign (text + start, i - start);

            return i > start;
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

                i = close + 3;
                return juce::Result::ok();
            }

            if (startsWith ("<![CDATA["))
            {
                if (depth == 0)
                    return fail ("CDATA outside the root element");

                const auto close = find ("]]>", i + 9);

                if (close == npos)
                    return fail ("unterminated CDATA section");

                i = close + 3;
                return juce::Result::ok();
            }

            if (startsWith ("<!"))
                return fail ("declaration (DOCTYPE or ENTITY)");

            if (startsWith ("</"))
            {
                i += 2;

                if (! readName())
                    return fail ("closing tag without a name");

                skipSpace();

                if (i >= n || text[i] != '>')
                    return fail ("unterminated closing tag");

                ++i;

                if (--depth < 0)
                    return fail ("closing tag without an element");

                return juce::Result::ok();
            }

            return startTag();
        }

        juce::Result startTag()
        {
            if (depth == 0 && rootSeen)
                return fail ("more than one root element");

            ++i;

            if (! readName())
                return fail ("element without a name");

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
                    rootSeen = true;
                    return juce::Result::ok();
                }

                if (text[i] == '>')
                {
                    ++i;
                    rootSeen = true;

                    if (++depth > limits.maxDepth)
                        return fail ("elements nested too deeply");

                    return juce::Result::ok();
                }

                if (i == before)
                    return fail ("attributes must be separated by white space");

                std::string name;

                if (! readName (&name))
                    return fail ("malformed attribute");

                if (! attributeNames.insert (name).second)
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

                if (name.rfind ("base64:", 0) == 0)
                {
                    auto r = base64Value (valueStart, valueEnd);

                    if (r.failed())
                        return r;
                }
            }
        }

        // A ValueTree made from the XML allocates what the value declares,
        // before it looks at the data.
        juce::Result base64Value (size_t start, size_t end) const
        {
            size_t k = start;
            uint64_t declared = 0;

            while (k < end && isDigit (text[k]))
            {
                declared = declared * 10 + (uint64_t) (text[k] - '0');

                if (declared > limits.maxBase64Bytes)
                    return fail ("binary attribute too large");

                ++k;
            }

            if (k == start || k >= end || text[k] != '.')
                return fail ("malformed binary attribute");

            // JUCE compares empty blocks with memcmp on null pointers.
            if (declared == 0)
                return fail ("empty binary attribute");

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
                value = value * (hex ? 16u : 10u) + (uint32_t) hexValue (text[i]);

                if (++digits > 7)
                    return fail ("character reference too long");

                ++i;
            }

            if (digits == 0 || i >= n || text[i] != ';')
                return fail ("malformed character reference");

            ++i;

            if (value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
                return fail ("character reference out of range");

            return juce::Result::ok();
        }
    };

    juce::String withoutByteOrderMark (const juce::MemoryBlock& utf8)
    {
        auto* data = static_cast<const char*> (utf8.getData());
        auto size = utf8.getSize();

        if (size >= 3 && std::memcmp (data, "\xef\xbb\xbf", 3) == 0)
        {
            data += 3;
            size -= 3;
        }

        return juce::String::fromUTF8 (data, (int) size);
    }
}

juce::Result checkXmlText (const char* utf8, size_t numBytes, const XmlTextLimits& limits)
{
    if (numBytes > limits.maxBytes)
        return juce::Result::fail ("Unsafe or malformed XML: text too large");

    if (utf8 == nullptr || ! xmltextcheck::isValidUtf8WithoutNul (reinterpret_cast<const unsigned char*> (utf8), numBytes))
        return juce::Result::fail ("Unsafe or malformed XML: not valid UTF-8 text");

    return xmltextcheck::Scanner (utf8, numBytes, limits).run();
}

std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::MemoryBlock& utf8,
                                                   const XmlTextLimits& limits,
                                                   juce::String* error)
{
    auto setError = [error] (const juce::String& text)
    {
        if (error != nullptr)
            *error = text;
    };

    const auto check = checkXmlText (static_cast<const char*> (utf8.getData()), utf8.getSize(), limits);

    if (check.failed())
    {
        setError (check.getErrorMessage());
        return {};
    }

    juce::XmlDocument document (xmltextcheck::withoutByteOrderMark (utf8));
    auto element = document.getDocumentElement();

    if (element == nullptr)
        setError (document.getLastParseError().isNotEmpty() ? document.getLastParseError()
                                                             : juce::String ("No XML element"));

    return element;
}

std::unique_ptr<juce::XmlElement> parseCheckedXmlFile (const juce::File& file,
                                                       const XmlTextLimits& limits,
                                                       juce::String* error)
{
    auto setError = [error] (const juce::String& text)
    {
        if (error != nullptr)
            *error = text;
    };

    if (! file.existsAsFile())
    {
        setError ("No such file: " + file.getFullPathName());
        return {};
    }

    if (file.getSize() > (juce::int64) limits.maxBytes)
    {
        setError ("File too large: " + file.getFullPathName());
        return {};
    }

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
    {
        setError ("Could not read " + file.getFullPathName());
        return {};
    }

    return parseCheckedXml (data, limits, error);
}

} // namespace mxq
