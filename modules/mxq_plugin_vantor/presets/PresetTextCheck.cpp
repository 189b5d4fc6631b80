/*
 * Vets preset text before anything parses it. check caps the UTF-8 size, requires valid UTF-8, and
 * then makes one forward pass over the bytes that accepts only a strict subset of XML. Scanner
 * holds the bytes and a cursor, and each read method starts at an opening its caller has already
 * seen. Each method either moves past what it accepts or returns false, which ends the whole
 * check, so the cursor is never rewound. isWellFormedSubset drives the pass, keeping a stack of
 * open element names to match end tags, to limit nesting and to allow a single root element.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace mxq
{

const char* const PresetTextCheck::notAPresetText = "This file is not a valid preset.";

namespace PresetTextCheckHelpers
{
    // The bytes need not end in a zero; pos only moves forward, and peek answers 0 beyond size, so
    // lookahead stays inside the range.
    struct Scanner
    {
        const char* text;
        size_t size;
        size_t pos = 0;

        bool atEnd() const                  { return pos >= size; }
        unsigned char peek (size_t ahead = 0) const
        {
            return pos + ahead < size ? (unsigned char) text[pos + ahead] : 0;
        }

        bool startsWith (const char* prefix) const
        {
            const auto length = std::strlen (prefix);
            // Comparing the remaining length first keeps memcmp within the text.
            return size - pos >= length && std::memcmp (text + pos, prefix, length) == 0;
        }

        static bool isSpace (unsigned char c)     { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

        // A ValueTree made from the XML allocates whatever a "base64:"
        // attribute declares before it looks at the data: the declared size
        // must be digits, at least one byte and no more than the encoded
        // characters can hold.
        bool isSaneBinaryValue (size_t start, size_t end) const
        {
            // Digits are summed as they are read and refused as soon as the total passes
            // maxBinaryBytes, which also keeps the total from overflowing.
            size_t k = start;
            unsigned long long declared = 0;

            while (k < end && text[k] >= '0' && text[k] <= '9')
            {
                declared = declared * 10 + (unsigned long long) (text[k] - '0');

                if (declared > maxBinaryBytes)
                    return false;

                ++k;
            }

            // Needs at least one digit and a '.' before the end of the value, so a "base64:"
            // attribute without a declared size is refused.
            if (k == start || k >= end || text[k] != '.')
                return false;

            // JUCE compares empty blocks with memcmp on null pointers.
            return declared > 0 && declared <= ((unsigned long long) (end - k - 1) * 6 + 7) / 8;
        }

        // 8 MiB.
        static constexpr unsigned long long maxBinaryBytes = 8 * 1024 * 1024;

        // ASCII letters, '_' and ':' start a name; anything beyond ASCII is
        // left to the reader, which accepts letters of every script.
        static bool isNameStart (unsigned char c)
        {
            // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so a non-ASCII name
            // passes whole.
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
        }

        static bool isNameBody (unsigned char c)
        {
            return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
        }

        void skipSpace()
        {
            while (! atEnd() && isSpace (peek()))
                ++pos;
        }

        bool readName (std::string& name)
        {
            if (atEnd() || ! isNameStart (peek()))
                return false;

            const auto start = pos;

            while (! atEnd() && isNameBody (peek()))
                ++pos;

            // The name is kept for matching end tags and for spotting repeated attributes.
            name.assign (text + start, pos - start);
            return true;
        }

        // One of the five named entities or a complete character reference.
        bool readReference()
        {
            ++pos; // '&'

            for (auto* named : { "lt;", "gt;", "amp;", "quot;", "apos;" })
            {
                if (startsWith (named))
                {
                    pos += std::strlen (named);
                    return true;
                }
            }

            // Beyond the five names only "&#" digits ";" or "&#x" hex digits ";" are accepted.
            if (peek() != '#')
                return false;

            ++pos;
            const bool hex = peek() == 'x';

            if (hex)
                ++pos;

            juce::uint32 value = 0;
            int digits = 0;

            for (;; ++pos, ++digits)
            {
                const auto c = peek();
                int digit = -1;

                if (c >= '0' && c <= '9')                   digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f')       digit = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')       digit = c - 'A' + 10;

                if (digit < 0)
                    break;

                // Allowing at most eight digits keeps value within 32 bits: eight hex digits fill
                // a uint32 exactly. For example, "&#x10FFFF;" has six digits and is accepted,
                // while "&#x110000;" passes this test but fails the range test below.
                if (digits >= 8)
                    return false;

                value = value * (hex ? 16u : 10u) + (juce::uint32) digit;
            }

            if (digits == 0 || peek() != ';')
                return false;

            ++pos;

            // JUCE writes every control character of a value as a reference,
            // so those must read back; a zero would cut the text short.
            return value != 0 && value <= 0x10ffff && ! (value >= 0xd800 && value <= 0xdfff);
        }

        // Character data up to the next '<', or an attribute value up to its quote.
        bool readCharacterData (char quote)
        {
            while (! atEnd())
            {
                const auto c = peek();

                // In text mode the '<' is left under the cursor for the caller. Inside a quoted
                // value a '<' falls through to the next test and fails.
                if (quote != 0 ? c == (unsigned char) quote : c == '<')
                    return true;

                if (c == '<')
                    return false;

                if (c == '&')
                {
                    if (! readReference())
                        return false;

                    continue;
                }

                // Raw control bytes other than tab, CR and LF are refused; they may appear only as
                // references.
                if (c < 0x20 && ! isSpace (c))
                    return false;

                ++pos;
            }

            // Running out inside text simply ends the document, but running out inside a quoted
            // value means the attribute was never closed.
            return quote == 0;
        }

        bool skipPast (const char* terminator)
        {
            const auto length = std::strlen (terminator);

            while (size - pos >= length)
            {
                if (std::memcmp (text + pos, terminator, length) == 0)
                {
                    pos += length;
                    return true;
                }

                ++pos;
            }

            return false;
        }

        bool readComment()
        {
            pos += 4; // "<!--"
            const auto start = pos;

            if (! skipPast ("-->"))
                return false;

            // "--" is not allowed inside a comment.
            const std::string body (text + start, pos - 3 - start);
            return body.find ("--") == std::string::npos;
        }

        bool readDeclaration()
        {
            pos += 5; // "<?xml"

            // The declaration name must end at white space or "?>", so "<?xmlfoo" is refused.
            if (! isSpace (peek()) && ! startsWith ("?>"))
                return false;

            while (! atEnd())
            {
                if (startsWith ("?>"))
                {
                    pos += 2;
                    return true;
                }

                const auto c = peek();

                // The declaration is limited to printable ASCII and white space, without markup
                // characters.
                if (c == '<' || c == '>' || c == '&' || (c < 0x20 && ! isSpace (c)) || c >= 0x80)
                    return false;

                ++pos;
            }

            return false;
        }

        // After '<': the name, attributes and the end of the tag.
        bool readStartTag (std::string& name, bool& isEmptyElement)
        {
            ++pos; // '<'

            if (! readName (name))
                return false;

            std::vector<std::string> attributes;

            for (;;)
            {
                // Whether white space came before is recorded before skipping it, so an attribute
                // must be set apart from the name or from the previous value; `<a b="1"c="2">`
                // fails.
                const bool spaced = isSpace (peek());
                skipSpace();

                if (peek() == '>')
                {
                    ++pos;
                    isEmptyElement = false;
                    return true;
                }

                if (peek() == '/' && peek (1) == '>')
                {
                    pos += 2;
                    isEmptyElement = true;
                    return true;
                }

                std::string attribute;

                if (! spaced || ! readName (attribute))
                    return false;

                // A repeated attribute name in one tag is refused.
                if (std::find (attributes.begin(), attributes.end(), attribute) != attributes.end())
                    return false;

                attributes.push_back (attribute);
                skipSpace();

                if (peek() != '=')
                    return false;

                ++pos;
                skipSpace();

                const auto quote = (char) peek();

                if (quote != '"' && quote != '\'')
                    return false;

                ++pos;
                const auto valueStart = pos;

                if (! readCharacterData (quote))
                    return false;

                // The size check sees the raw characters between the quotes, with pos resting on
                // the closing quote.
                if (attribute.rfind ("base64:", 0) == 0 && ! isSaneBinaryValue (valueStart, pos))
                    return false;

                ++pos; // the closing quote
            }
        }

        bool readEndTag (std::string& name)
        {
            pos += 2; // "</"

            if (! readName (name))
                return false;

            skipSpace();

            // Only white space may follow the name in an end tag.
            if (peek() != '>')
                return false;

            ++pos;
            return true;
        }
    };

    static bool isWellFormedSubset (const char* text, size_t size)
    {
        Scanner in { text, size };

        // A byte-order mark as a character.
        if (in.startsWith ("\xef\xbb\xbf"))
            in.pos += 3;

        // The declaration is recognised only at the very start, after an optional mark. A later
        // "<?" goes to readStartTag and fails, as '?' starts no name; "<!" other than a comment
        // fails the same way.
        if (in.startsWith ("<?xml"))
        {
            if (! in.readDeclaration())
                return false;
        }

        // open holds the names of unclosed elements. sawRoot records the first start tag, so a
        // second top-level element is refused at 834.
        std::vector<std::string> open;
        bool sawRoot = false;

        while (! in.atEnd())
        {
            const auto c = in.peek();

            if (c == '<')
            {
                if (in.startsWith ("<!--"))
                {
                    if (! in.readComment())
                        return false;
                }
                else if (in.peek (1) == '/')
                {
                    std::string name;

                    // An end tag must name the innermost open element exactly.
                    if (open.empty() || ! in.readEndTag (name) || name != open.back())
                        return false;

                    open.pop_back();
                }
                else
                {
                    std::string name;
                    bool isEmptyElement = false;

                    if ((open.empty() && sawRoot) || ! in.readStartTag (name, isEmptyElement))
                        return false;

                    sawRoot = true;

                    if (! isEmptyElement)
                    {
                        // Self-closing elements never enter the stack, so they do not count toward
                        // maxDepth.
                        if ((int) open.size() >= PresetTextCheck::maxDepth)
                            return false;

                        open.push_back (name);
                    }
                }
            }
            else if (open.empty())
            {
                // Outside the document element only white space may stand.
                if (! Scanner::isSpace (c))
                    return false;

                // Only white space may come after the root element closes.
                ++in.pos;
            }
            else if (! in.readCharacterData (0))
            {
                return false;
            }
        }

        // Empty or all-white-space text, and any element left open, fail here.
        return sawRoot && open.empty();
    }
}

juce::Result PresetTextCheck::check (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();

    // The size is checked first, so oversized text is never scanned.
    if ((juce::int64) size > LibraryDiskFile::maxTextBytes)
        return juce::Result::fail ("This preset file is too large.");

    // The scanner runs only on valid UTF-8, and both failures give the same message.
    if (! LibraryDiskOperations::isValidUtf8 (bytes, size)
         || ! PresetTextCheckHelpers::isWellFormedSubset (bytes, size))
        return juce::Result::fail (notAPresetText);

    return juce::Result::ok();
}

} // namespace mxq
