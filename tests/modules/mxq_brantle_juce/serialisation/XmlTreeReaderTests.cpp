/*
 * Checks that mxq::readXmlTree builds the same tree as JUCE's reader from text spelled in the many
 * ways the check accepts. RandomSpelling turns a tree from mxq::test::randomTree into XML text.
 * expectReadAsJuceReads parses that text both ways and compares the results through exactForm. The
 * remaining tests push thousands of reference-bearing properties, a text at the full byte limit
 * made only of references, and TreePropertyValues' access by index and by name.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include "JuceXmlReference.h"
#include "TreeShapes.h"

namespace
{
    constexpr mxq::XmlTextLimits limits { 1024 * 1024, 32 };

    /** XML text for a tree, each choice JUCE's writer makes made at random
        another way the check accepts: either quote, each character raw where
        it may be or as a named, decimal or hexadecimal reference, spaces,
        tabs and line ends around attributes, comments and text between
        children, an empty element written open and closed.
    */
    class RandomSpelling
    {
    public:
        // Keeps a reference to the caller's Random, so one seeded sequence runs across every spell
        // call; the Random must outlive the speller.
        explicit RandomSpelling (juce::Random& r) : random (r) {}

        // The declaration is written on half the draws. The trailing space() may be a comment,
        // which the check accepts after the root.
        std::string spell (const juce::ValueTree& tree)
        {
            std::string out;

            if (random.nextBool())
                out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + space();

            element (out, tree);
            return out + space();
        }

    private:
        juce::Random& random;

        std::string space()
        {
            // Because one choice is a comment, space() is used only between elements, never inside
            // a tag.
            static const char* const spaces[] = { "", " ", "\t", "\r\n", "\n  ", "<!-- note -->" };
            return spaces[random.nextInt ((int) std::size (spaces))];
        }

        std::string gap()
        {
            // Whitespace only, and never empty, since attributes written without a separating
            // space are refused.
            static const char* const gaps[] = { " ", "\t", "\r\n ", "\n", "  " };
            return gaps[random.nextInt ((int) std::size (gaps))];
        }

        void character (std::string& out, juce::juce_wchar c, char quote)
        {
            // The enclosing quote, '&', '<' and any control character other than tab, LF or CR
            // must become references; '>' and the other quote may stay raw.
            const bool mayBeRaw = c != (juce::juce_wchar) quote && c != '&' && c != '<' && (c >= 0x20 || c == '\t' || c == '\n' || c == '\r');

            // Raw-capable characters draw from forms 0 to 3, while the others draw from 1 to 3 and
            // so are never written raw.
            switch (mayBeRaw ? random.nextInt (4) : 1 + random.nextInt (3))
            {
                case 0:
                    out += juce::String::charToString (c).toStdString();
                    return;
                case 1:
                {
                    const char* named = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : c == '\'' ? "&apos;" : nullptr;

                    if (named != nullptr)
                    {
                        out += named;
                        return;
                    }

                    // Only the five named characters have a named form; any other character falls
                    // through to a decimal reference.
                    [[fallthrough]];
                }
                case 2:
                    // For example, 'A' becomes "&#65;", with no leading zeros, which keeps it
                    // clear of the reference_too_long refusal.
                    out += "&#" + std::to_string ((int) c) + ";";
                    return;
                default:
                    // Uses a lowercase "x" marker, since "&#X" is refused.
                    out += "&#x" + juce::String::toHexString ((int) c).toStdString() + ";";
                    return;
            }
        }

        void element (std::string& out, const juce::ValueTree& tree)
        {
            const auto type = tree.getType().toString().toStdString();
            out += "<" + type;

            for (int i = 0; i < tree.getNumProperties(); ++i)
            {
                const auto name = tree.getPropertyName (i);
                const auto& value = tree[name];
                const char quote = random.nextBool() ? '"' : '\'';
                // Only a MemoryBlock value gives a non-null block; its base64 encoding is then
                // written under a "base64:" prefix.
                const auto* block = value.getBinaryData();

                // A text named "base64:…" reads back as binary data: another name.
                auto written = name.toString().toStdString();

                // Dropping the 7 characters of "base64:" turns "base64:x" into "text_x". Both
                // readers see the same renamed text, so the comparison still holds.
                if (block == nullptr && written.rfind ("base64:", 0) == 0)
                    written = "text_" + written.substr (7);

                out += gap() + (block != nullptr ? "base64:" : "") + written;
                // Half the attributes get a space on each side of "=".
                out += random.nextBool() ? "=" : " = ";
                out += quote;

                const auto text = block != nullptr ? block->toBase64Encoding() : value.toString();

                for (auto p = text.getCharPointer(); ! p.isEmpty();)
                    character (out, p.getAndAdvance(), quote);

                out += quote;
            }

            // A childless element is written as "/>" on half the draws, with at most one
            // whitespace character before it from substr (0, 0 or 1).
            if (tree.getNumChildren() == 0 && random.nextBool())
            {
                out += gap().substr (0, (size_t) random.nextInt (2)) + "/>";
                return;
            }

            out += ">";

            for (const auto& child : tree)
            {
                // Between children there is either space or a comment, or a text run holding a
                // reference.
                out += random.nextBool() ? space() : "t&amp;x";
                element (out, child);
            }

            out += space() + "</" + type + ">";
        }
    };

    // A failing ASSERT here ends only this helper, and the text is printed so the failing input
    // can be seen.
    void expectReadAsJuceReads (const std::string& text)
    {
        juce::ValueTree read;
        const auto result = mxq::readXmlTree (text.data(), text.size(), limits, read);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage() << "\n" << text;

        const auto byJuce = mxq::test::readWithJuce (text);
        ASSERT_TRUE (byJuce.isValid()) << text;
        ASSERT_EQ (mxq::test::exactForm (read), mxq::test::exactForm (byJuce)) << text;
    }

    TEST (XmlTreeReader, ReadsRandomlySpelledTreesAsJuceReadsThem)
    {
        // A fixed seed makes every iteration reproducible, so SCOPED_TRACE (i) is enough to find a
        // failing one.
        juce::Random random (31337);
        RandomSpelling spelling (random);

        for (int i = 0; i < 400; ++i)
        {
            SCOPED_TRACE (i);
            expectReadAsJuceReads (spelling.spell (mxq::test::randomTree (random, 6)));
        }
    }

    // Many properties, each with a value that needs a reference: every one
    // of them is put in place by index.
    TEST (XmlTreeReader, ReadsManyPropertiesWithReferencesAsJuceReadsThem)
    {
        std::string text = "<state";

        for (int i = 0; i < 3000; ++i)
            text += " o" + std::to_string (i) + "=\"" + std::to_string (i) + "&amp;&#20013;\"";

        // The child's binary value has its first base64 character written as a reference.
        text += "><child a=\"&lt;\" base64:b=\"2.&#89;WJ\"/></state>";
        expectReadAsJuceReads (text);

        juce::ValueTree read;
        ASSERT_TRUE (mxq::readXmlTree (text.data(), text.size(), limits, read).wasOk());
        // Checks the last property directly: "2999", then "&", then the character named by
        // &#20013;, in UTF-8.
        EXPECT_EQ (read["o2999"], juce::var (juce::String (juce::CharPointer_UTF8 ("2999&\xe4\xb8\xad"))));
    }

    TEST (XmlTreeReader, AFileOfTheLargestSizeWithOnlyReferences)
    {
        const std::string head = "<state v=\"", tail = "\"/>";
        std::string text = head;

        // Each "&amp;" is 5 bytes. With the 10-byte head and 3-byte tail, 209712 references fill
        // 1048573 bytes, and one more would pass 1048576.
        while (text.size() + 5 + tail.size() <= limits.maxBytes)
            text += "&amp;";

        text += tail;

        juce::ValueTree read;
        ASSERT_TRUE (mxq::readXmlTree (text.data(), text.size(), limits, read).wasOk());
        // Every reference reads back as one '&', so the value holds exactly as many '&' characters
        // as there are references.
        EXPECT_EQ (read["v"].toString(), juce::String::repeatedString ("&", (int) ((text.size() - head.size() - tail.size()) / 5)));
    }

    TEST (TreePropertyValues, ReadsAndSetsByIndex)
    {
        juce::ValueTree tree ("state");

        for (int i = 0; i < 100; ++i)
            tree.setProperty ("k" + juce::String (i), i, nullptr);

        // Reads the tree's 100 properties through the wrapper, with values equal to their indices.
        mxq::TreePropertyValues values (tree);

        // JUCE 7 keeps the properties in one array: the fast route is taken.
        EXPECT_TRUE (values.isIndexed());
        ASSERT_EQ (values.size(), 100);

        for (int i = 0; i < 100; ++i)
            EXPECT_EQ (values[i], juce::var (i));

        // Writes by index; the name at index 42 must stay "k42", so only the value changes.
        values.setInFreshTree (42, "changed");
        EXPECT_EQ (tree["k42"], juce::var ("changed"));
        EXPECT_EQ (tree.getPropertyName (42).toString(), "k42");

        // A name held twice cannot be found by address: read by name instead.
        const juce::ValueTree twice ("state", { { "a", 1 }, { "b", 2 }, { "a", 3 } });
        const mxq::TreePropertyValues byName (twice);
        EXPECT_FALSE (byName.isIndexed());
        EXPECT_EQ (byName[1], juce::var (2));

        // An invalid tree and a tree with no properties both give a size of zero.
        EXPECT_EQ (mxq::TreePropertyValues (juce::ValueTree()).size(), 0);
        EXPECT_EQ (mxq::TreePropertyValues (juce::ValueTree ("empty")).size(), 0);
    }
}
