/*
 * Builds XML texts of a given size whose document element carries either one long attribute value
 * or very many empty ones. The three hand-built shapes share fill, which repeats a unit in the
 * value and pads the rest exactly. The CJK shape is written by the framework's writer and sized
 * from its output. manyOptions imitates the writer's line layout and has a fixed size, which
 * sizeOfManyOptions computes once.
 */
#include "XmlFileShapes.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>

namespace XmlFileShapes
{
    namespace
    {
        // Names stay unique below 53 * 63 * 63 = 210,357, which this count is under.
        constexpr int manyOptionsCount = 131071;

        // Three-character names: enough of them, and short enough for
        // 131,071 empty options to fit in a mebibyte as the writer lays
        // them out.
        std::string optionName (int index)
        {
            static const char first[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
            static const char rest[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
            // sizeof includes the terminating null. For example, index 4000 gives first[1],
            // rest[0] and rest[31], which is "baF".
            const int restCount = (int) sizeof (rest) - 1;

            std::string name;
            name += first[index / (restCount * restCount)];
            name += rest[(index / restCount) % restCount];
            name += rest[index % restCount];
            return name;
        }

        std::string fill (const std::string& head, const std::string& unit, const std::string& tail, size_t bytes)
        {
            std::string text = head;

            // The 12 spare bytes keep room for the pad attribute, so at least 5 'x' remain to pad
            // with. The requested size must cover head, tail and that attribute.
            while (text.size() + unit.size() + tail.size() + 12 <= bytes)
                text += unit;

            // The rest as plain text in a second value, to the byte.
            text += "\" pad=\"";
            text.append (bytes - text.size() - tail.size(), 'x');
            return text + tail;
        }
    }

    const char* nameOf (Shape shape)
    {
        switch (shape)
        {
            case Shape::plainText:        return "plain text";
            case Shape::ampersands:       return "&amp; in one value";
            case Shape::tabs:             return "&#9; in one value";
            case Shape::cjkByTheWriter:   return "CJK written by the writer";
            case Shape::manyOptions:      return "131,071 short options";
        }

        return "";
    }

    std::string make (Shape shape, size_t bytes, const char* type)
    {
        // The head stops just inside v's opening quote, so fill's units become v's value.
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<" + std::string (type) + " v=\"";
        const std::string tail = "\"/>\r\n";

        switch (shape)
        {
            case Shape::plainText:    return fill (head, "x", tail, bytes);
            case Shape::ampersands:   return fill (head, "&amp;", tail, bytes);
            case Shape::tabs:         return fill (head, "&#9;", tail, bytes);

            case Shape::cjkByTheWriter:
            {
                // Each character is written as an 8-byte reference.
                juce::ValueTree tree (type);
                tree.setProperty ("v", "", nullptr);
                tree.setProperty ("pad", "", nullptr);
                // Measures the writer's overhead with both values empty. For example, 60 bytes of
                // overhead and 8,000,000 bytes give 999,992 characters and 4 bytes of padding.
                const auto empty = mxq::XmlTreeWriter::toText (tree).getNumBytesAsUTF8();
                const auto characters = (bytes - empty) / 8;
                // The three UTF-8 bytes make up one character, repeated as many times as computed
                // above.
                tree.setProperty ("v", juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xe4\xb8\xad")), (int) characters), nullptr);
                tree.setProperty ("pad", juce::String::repeatedString ("x", (int) (bytes - empty - characters * 8)), nullptr);
                return mxq::XmlTreeWriter::toText (tree).toStdString();
            }

            case Shape::manyOptions:
            {
                // As the writer lays them out: a new line once one holds
                // more than 60 characters of attributes.
                std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<" + std::string (type);
                // The indent lines continuation lines up with the first attribute after "<" and
                // the type.
                const std::string indent (std::strlen (type) + 1, ' ');
                size_t line = 0;

                for (int i = 0; i < manyOptionsCount; ++i)
                {
                    // Each attribute is 7 bytes, so the ninth brings a line to 63 and the next
                    // attribute starts a new line: nine attributes per line.
                    if (line > 60)
                    {
                        text += "\r\n" + indent;
                        line = 0;
                    }

                    const auto attribute = " " + optionName (i) + "=\"\"";
                    text += attribute;
                    line += attribute.size();
                }

                return text + "/>\r\n";
            }
        }

        return {};
    }

    size_t sizeOfManyOptions()
    {
        // Computed on the first call only, since building 131,071 attributes is not cheap.
        static const auto size = make (Shape::manyOptions, 0, "state").size();
        return size;
    }
}
