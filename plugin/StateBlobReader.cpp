/*
 * Checks a state blob's container header, trailing bytes and UTF-8, then walks its XML text with
 * one forward cursor, Reader, shared by every parsing helper. read validates the container and
 * passes the text to readXml, which takes an optional declaration through readDeclaration, then
 * the state element, then each PARAM child through readParameter, and finally allows only
 * whitespace to remain. Any refusal returns an empty optional at once, so partly read Values never
 * escape. The seen flags, indexed like ParameterTable::all, persist across readParameter calls so
 * that a parameter given twice is refused.
 */
#include "StateBlobReader.h"
#include "NumberText.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
    constexpr uint32_t containerMagic = 0x21324356;
    // Two 32-bit words: the magic number, then the length of the text that follows.
    constexpr size_t headerBytes = 8;

    // Built byte by byte, so the result is the same whatever the machine's byte order or the
    // pointer's alignment.
    uint32_t littleEndianWord (const unsigned char* bytes) noexcept
    {
        return (uint32_t) bytes[0] | ((uint32_t) bytes[1] << 8) | ((uint32_t) bytes[2] << 16) | ((uint32_t) bytes[3] << 24);
    }

    // Only A to Z are folded to lower case; every other byte, including those of multi-byte UTF-8,
    // must match exactly. A length mismatch fails before any byte is compared.
    bool equalsIgnoringAsciiCase (const std::string& a, const char* b) noexcept
    {
        const auto length = std::strlen (b);

        if (a.size() != length)
            return false;

        for (size_t i = 0; i < length; ++i)
        {
            auto lower = [] (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; };

            if (lower (a[i]) != lower (b[i]))
                return false;
        }

        return true;
    }

    /** A cursor over the XML text of one blob. Every read stops at the end. */
    class Reader
    {
    public:
        // position moves from text toward end and never past it: every read checks the bound
        // first.
        Reader (const char* text, size_t size) : position (text), end (text + size) {}

        bool atEnd() const noexcept { return position >= end; }

        // Returns whether at least one whitespace character was skipped, which readAttributes uses
        // to require a separator before each attribute.
        bool skipSpace() noexcept
        {
            const auto start = position;

            while (position < end && (*position == ' ' || *position == '\t' || *position == '\n' || *position == '\r'))
                ++position;

            return position != start;
        }

        bool startsWith (const char* literal) const noexcept
        {
            const auto length = std::strlen (literal);
            // The remaining length is checked first, so memcmp never reads past the end of the
            // text.
            return (size_t) (end - position) >= length && std::memcmp (position, literal, length) == 0;
        }

        // Consumes the literal only on a full match; on failure position stays put, so callers can
        // try alternatives, as the entity loop does.
        bool take (const char* literal) noexcept
        {
            if (! startsWith (literal))
                return false;

            position += std::strlen (literal);
            return true;
        }

        /** An ASCII XML name; the names in a state are all plain words. */
        bool readName (std::string& name)
        {
            // A name must start with an ASCII letter, underscore or colon, so any non-ASCII name
            // is refused. Reading stops at the first other byte and leaves position on it.
            name.clear();

            auto isStart = [] (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; };
            auto isPart = [&] (char c) { return isStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };

            if (atEnd() || ! isStart (*position))
                return false;

            while (position < end && isPart (*position))
                name += *position++;

            return true;
        }

        /** name = "value" or name = 'value', with the five named entities
            decoded and nothing else.
        */
        bool readAttribute (std::string& name, std::string& value)
        {
            if (! readName (name))
                return false;

            skipSpace();

            if (! take ("="))
                return false;

            skipSpace();

            if (atEnd() || (*position != '"' && *position != '\''))
                return false;

            // Only the same kind of quote closes the value, so 'a"b' keeps its inner double quote.
            const char quote = *position++;
            value.clear();

            while (position < end && *position != quote)
            {
                // A raw '<' is not allowed inside an attribute value.
                if (*position == '<')
                    return false;

                if (*position == '&')
                {
                    // Each entity is tried in turn with take; a character reference such as
                    // "&#60;" and any other '&' match none and fail the attribute.
                    static const struct { const char* text; char character; } entities[] {
                        { "&lt;", '<' }, { "&gt;", '>' }, { "&amp;", '&' }, { "&quot;", '"' }, { "&apos;", '\'' }
                    };

                    bool known = false;

                    for (const auto& entity : entities)
                    {
                        if (take (entity.text))
                        {
                            value += entity.character;
                            known = true;
                            break;
                        }
                    }

                    if (! known)
                        return false;

                    // take has already moved past the entity, so the loop continues without
                    // consuming another byte.
                    continue;
                }

                value += *position++;
            }

            // Running out before the closing quote means the value was never closed.
            if (atEnd())
                return false;

            ++position;  // the closing quote
            return true;
        }

        /** Attributes up to the end of a tag. Each must follow a space, and
            none may come twice.
        */
        template <typename OnAttribute>
        bool readAttributes (OnAttribute&& onAttribute)
        {
            // seen lists every name so far between spaces, as " id value ", so searching for " id
            // " cannot match a name that only contains "id".
            std::string name, value, seen = " ";

            for (;;)
            {
                const bool spaced = skipSpace();

                // An end character is left unconsumed; the caller decides which closing token is
                // valid. End of text also returns true, and the caller's next take then fails.
                if (atEnd() || *position == '/' || *position == '>' || *position == '?')
                    return true;

                // For example <PARAM id="a"value="b"/> is refused because no space comes before
                // value.
                if (! spaced || ! readAttribute (name, value))
                    return false;

                const auto key = " " + name + " ";

                if (seen.find (key) != std::string::npos)
                    return false;

                seen += name + " ";

                // The callback can refuse an attribute by name or value, and its refusal ends the
                // whole read.
                if (! onAttribute (name, value))
                    return false;
            }
        }

    private:
        const char* position;
        const char* end;
    };

    bool readDeclaration (Reader& reader)
    {
        // The declaration, when there is one, comes first of all.
        if (! reader.startsWith ("<?xml"))
            return true;

        // Known to be present, so the result needs no check.
        reader.take ("<?xml");

        // Only version, standalone and encoding are allowed. Encoding must be UTF-8 in any letter
        // case, such as "utf-8"; the other two values are not examined.
        return reader.readAttributes ([] (const std::string& name, const std::string& value)
                                      {
                                          if (name == "encoding")
                                              return equalsIgnoringAsciiCase (value, "UTF-8");

                                          return name == "version" || name == "standalone";
                                      })
            && reader.take ("?>");
    }

    // A linear search over the parameter definitions; -1 marks an id the plug-in does not have.
    int indexOfParameter (const std::string& id) noexcept
    {
        for (size_t i = 0; i < ParameterTable::all.size(); ++i)
            if (id == ParameterTable::all[i].id)
                return (int) i;

        return -1;
    }

    /** One PARAM element, its tag already taken. */
    bool readParameter (Reader& reader, StateBlobReader::Values& values, std::array<bool, ParameterTable::all.size()>& seen)
    {
        // index stays -1 if no id attribute appears, and parameterValue stays absent if no value
        // attribute appears, so a PARAM without an id is refused below.
        int index = -1;
        StateBlobReader::ParameterValue parameterValue;

        const bool attributesRead = reader.readAttributes ([&] (const std::string& name, const std::string& value)
        {
            if (name == "id")
            {
                index = indexOfParameter (value);
                return index >= 0;
            }

            if (name == "value")
            {
                // readWhole must take the whole attribute text as one number; none means it could
                // not, and the element is refused.
                const auto number = NumberText::readWhole (value.data(), value.data() + value.size());

                if (number.kind == NumberText::Number::Kind::none)
                    return false;

                parameterValue.kind = number.kind == NumberText::Number::Kind::finite
                                        ? StateBlobReader::ParameterValue::Kind::finite
                                        : StateBlobReader::ParameterValue::Kind::notFinite;
                parameterValue.value = number.value;
                return true;
            }

            return false;
        });

        // Checked only after all attributes are read, because the id may come after the value.
        if (! attributesRead || index < 0 || seen[(size_t) index])
            return false;

        seen[(size_t) index] = true;
        values[(size_t) index] = parameterValue;

        // Either a self-closing tag or an explicit closing tag with only whitespace before it; any
        // content inside the element is refused.
        if (reader.take ("/>"))
            return true;

        if (! reader.take (">"))
            return false;

        reader.skipSpace();
        std::string closing;

        // The closing tag must be exactly PARAM, case-sensitive, unlike the state tag.
        if (! (reader.take ("</") && reader.readName (closing) && closing == "PARAM"))
            return false;

        reader.skipSpace();
        return reader.take (">");
    }

    std::optional<StateBlobReader::Values> readXml (const char* text, size_t size)
    {
        Reader reader { text, size };
        // Starts with every entry absent, so a parameter never mentioned reads as absent.
        StateBlobReader::Values values {};
        std::array<bool, ParameterTable::all.size()> seen {};

        if (! readDeclaration (reader))
            return {};

        reader.skipSpace();
        std::string rootTag;

        // The root name may be "state" in any letter case; its exact spelling is kept in rootTag
        // because the closing tag must match it byte for byte.
        if (! (reader.take ("<") && reader.readName (rootTag) && equalsIgnoringAsciiCase (rootTag, "state")))
            return {};

        // The state element itself carries nothing.
        if (! reader.readAttributes ([] (const std::string&, const std::string&) { return false; }))
            return {};

        // A self-closing state element yields every parameter absent.
        if (! reader.take ("/>"))
        {
            if (! reader.take (">"))
                return {};

            for (;;)
            {
                reader.skipSpace();

                // Only whitespace may separate children; any other text or markup fails the
                // "<PARAM" check below.
                if (reader.take ("</"))
                {
                    std::string closing;

                    if (! (reader.readName (closing) && closing == rootTag))
                        return {};

                    reader.skipSpace();

                    if (! reader.take (">"))
                        return {};

                    break;
                }

                std::string tag;

                if (! (reader.take ("<") && reader.readName (tag) && tag == "PARAM"))
                    return {};

                if (! readParameter (reader, values, seen))
                    return {};
            }
        }

        reader.skipSpace();

        // Anything but whitespace after the root, such as a second element, refuses the blob.
        if (! reader.atEnd())
            return {};

        return values;
    }
}

namespace StateBlobReader
{
    std::optional<Values> read (const void* data, size_t sizeInBytes)
    {
        // More than headerBytes ensures both header words can be read and at least one byte of
        // text follows; maxBlobBytes bounds the work on any blob.
        if (data == nullptr || sizeInBytes <= headerBytes || sizeInBytes > maxBlobBytes)
            return {};

        const auto* bytes = static_cast<const unsigned char*> (data);

        if (littleEndianWord (bytes) != containerMagic)
            return {};

        const size_t textBytes = littleEndianWord (bytes + 4);

        // sizeInBytes - headerBytes cannot underflow after the check above, and nothing is added
        // to textBytes. For example a 20-byte blob allows at most 12 bytes of text.
        if (textBytes == 0 || textBytes > sizeInBytes - headerBytes)
            return {};

        // After the text only the terminating zero (and zero padding, should
        // a host round the size up).
        for (size_t i = headerBytes + textBytes; i < sizeInBytes; ++i)
            if (bytes[i] != 0)
                return {};

        const auto* text = bytes + headerBytes;

        // The text must pass this check before the XML reader sees any of it.
        if (! mxq::isCleanXmlUtf8 (text, textBytes))
            return {};

        // textBytes does not include the zero byte, so readXml sees only the text.
        return readXml (reinterpret_cast<const char*> (text), textBytes);
    }
}
