/*
 * Checks that mxq::XmlTreeWriter::toText gives exactly what tree.toXmlString() gives, for
 * hand-built trees with awkward content and for seeded random trees. It also checks that
 * measureAttribute and measureChildOfRoot predict how much the written text grows, and that write
 * refuses a NaN value and stops at the caller's byte limit.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include "TreeShapes.h"

// Files on disk and other processes read what JUCE's writer writes, so the
// framework's writer must give the very same bytes.
namespace
{
    // Every code point from 1 to 0x24F, then a few characters beyond that range spelled in UTF-8.
    // Zero is skipped because a NUL would end a juce::String.
    juce::String everyCharacter()
    {
        juce::String s;

        for (juce::juce_wchar c = 1; c < 0x250; ++c)
            s += juce::String::charToString (c);

        return s + juce::String (juce::CharPointer_UTF8 ("\xe4\xb8\xad\xf0\x9f\x8e\xb5\xef\xbf\xbf"));
    }

    // make builds a fresh tree each time it is called, so no case shares state with another.
    struct WriterCase
    {
        const char* what;
        std::function<juce::ValueTree()> make;
    };

    TEST (XmlTreeWriter, WritesWhatJucesWriterWritesByteForByte)
    {
        const WriterCase cases[] = {
            { "an empty tree", [] { return juce::ValueTree ("state"); } },
            { "values of every kind", []
              {
                  juce::ValueTree tree ("options");
                  tree.setProperty ("int", -42, nullptr);
                  tree.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
                  tree.setProperty ("double", 0.1, nullptr);
                  tree.setProperty ("large", -12345678901234567.0, nullptr);
                  tree.setProperty ("infinite", -std::numeric_limits<double>::infinity(), nullptr);
                  tree.setProperty ("bool", true, nullptr);
                  tree.setProperty ("void", juce::var(), nullptr);
                  // The explicit length of 5 keeps the leading zero byte inside the block.
                  tree.setProperty ("blob", juce::MemoryBlock ("\0\1\2\3\4", 5), nullptr);
                  tree.setProperty ("empty_blob", juce::MemoryBlock(), nullptr);
                  tree.setProperty ("text", "plain", nullptr);
                  return tree;
              } },
            { "every character up to U+024F and beyond", [] { return juce::ValueTree ("t").setProperty ("v", everyCharacter(), nullptr); } },
            { "attributes carried over several lines", []
              {
                  juce::ValueTree tree ("state");

                  // Values grow by two characters per key, so the start tag gets long enough to be
                  // carried over several lines, as the case's name says.
                  for (int i = 0; i < 40; ++i)
                      tree.setProperty ("key" + juce::String (i), juce::String::repeatedString ("ab", i), nullptr);

                  return tree;
              } },
            { "lines carried at every depth, under a type beyond ASCII", []
              {
                  juce::ValueTree root (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")));
                  auto inner = root;

                  // inner is a ValueTree handle, so reassigning it to child moves one level down
                  // while root still holds the whole chain. Each level gets a leaf and a child
                  // with six non-ASCII values.
                  for (int depth = 0; depth < 5; ++depth)
                  {
                      juce::ValueTree child ("level" + juce::String (depth));

                      for (int i = 0; i < 6; ++i)
                          child.setProperty ("p" + juce::String (i), juce::String::repeatedString ("\xc3\xa9", 12), nullptr);

                      inner.appendChild (juce::ValueTree ("leaf"), nullptr);
                      inner.appendChild (child, nullptr);
                      inner = child;
                  }

                  return root;
              } },
            { "a text named as the binary beside it", []
              {
                  juce::ValueTree tree ("state");
                  tree.setProperty ("first", 1, nullptr);
                  // The text "base64:x" and the binary "x" are both written under the name
                  // "base64:x". The reader refuses that text, yet the writer must still copy JUCE.
                  tree.setProperty ("base64:x", "text", nullptr);
                  tree.setProperty ("x", juce::MemoryBlock ("ab", 2), nullptr);
                  tree.setProperty ("last", 2, nullptr);
                  return tree;
              } },
            { "a name held twice, among many", []
              {
                  // The initializer list holds "a" twice, as in the TreePropertyValues test, where
                  // it stays as two entries.
                  juce::ValueTree tree ("state", { { "a", 1 }, { "b", 2 }, { "a", 3 } });

                  for (int i = 0; i < 20; ++i)
                      tree.setProperty ("k" + juce::String (i), i, nullptr);

                  return tree;
              } },
            { "2,000 properties", []
              {
                  juce::ValueTree tree ("state");

                  for (int i = 0; i < 2000; ++i)
                      tree.setProperty ("option" + juce::String (i), "v&" + juce::String (i), nullptr);

                  return tree;
              } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            const auto tree = c.make();
            // Compares whole juce::String texts, so any single byte of difference fails.
            EXPECT_EQ (mxq::XmlTreeWriter::toText (tree), tree.toXmlString());
        }
    }

    TEST (XmlTreeWriter, RandomTreesAsJucesWriterWritesThem)
    {
        juce::Random random (20240607);

        for (int i = 0; i < 400; ++i)
        {
            // A fixed seed makes each failing tree reproducible from its index.
            const auto tree = mxq::test::randomTree (random, 5);
            ASSERT_EQ (mxq::XmlTreeWriter::toText (tree), tree.toXmlString()) << "tree " << i;
        }
    }

    TEST (XmlTreeWriter, MeasuresWhatItWrites)
    {
        juce::Random random (77);

        for (int i = 0; i < 100; ++i)
        {
            const auto child = mxq::test::randomTree (random, 3);
            juce::ValueTree root ("state");
            // Size of "state" written with no attributes and no children.
            const auto empty = mxq::XmlTreeWriter::toText (root).getNumBytesAsUTF8();

            // One short attribute, so that no line is carried over.
            const juce::Identifier name ("n");
            const juce::var value (juce::String (juce::CharPointer_UTF8 ("a&\xc3\xa9")));
            root.setProperty (name, value, nullptr);
            // One attribute adds exactly what measureAttribute reports, including the escaping of
            // '&' and the two-byte UTF-8 character.
            EXPECT_EQ (mxq::XmlTreeWriter::toText (root).getNumBytesAsUTF8(), empty + mxq::XmlTreeWriter::measureAttribute (name, value));

            const auto withAttribute = mxq::XmlTreeWriter::toText (root).getNumBytesAsUTF8();
            root.appendChild (child, nullptr);
            const auto withChild = mxq::XmlTreeWriter::toText (root).getNumBytesAsUTF8();

            // An element's first child turns "/>" into ">" and adds its own closing line.
            EXPECT_EQ (withChild, withAttribute - 2 + 1 + mxq::XmlTreeWriter::measureChildOfRoot (child) + 2 + 8);
        }
    }

    TEST (XmlTreeWriter, RefusesANaNAndStopsAtTheLimit)
    {
        std::string text;
        juce::String problem;

        auto tree = juce::ValueTree ("state").setProperty ("fine", 1, nullptr);
        tree.appendChild (juce::ValueTree ("child").setProperty ("nan", std::numeric_limits<double>::quiet_NaN(), nullptr), nullptr);
        // The NaN sits in a child, so the whole tree is walked before the refusal. problem
        // receives the offending property's name.
        EXPECT_EQ (mxq::XmlTreeWriter::write (tree, 1 << 20, text, problem), mxq::XmlTreeWriter::Outcome::notANumber);
        EXPECT_EQ (problem, "nan");
        // toText gives an empty string when write refuses.
        EXPECT_TRUE (mxq::XmlTreeWriter::toText (tree).isEmpty());

        const auto large = juce::ValueTree ("state").setProperty ("big", juce::String::repeatedString ("\xc3\xa9", 1000000), nullptr);
        // The value alone is two million UTF-8 bytes; writing must stop close to the 1000-byte
        // limit rather than build the whole text.
        EXPECT_EQ (mxq::XmlTreeWriter::write (large, 1000, text, problem), mxq::XmlTreeWriter::Outcome::tooLarge);
        EXPECT_LT (text.size(), 1100u);

        const auto fits = juce::ValueTree ("state").setProperty ("a", 1, nullptr);
        const auto size = fits.toXmlString().getNumBytesAsUTF8();
        // The limit is inclusive: a text of exactly size bytes is written, and one byte less is
        // too little.
        EXPECT_EQ (mxq::XmlTreeWriter::write (fits, size, text, problem), mxq::XmlTreeWriter::Outcome::written);
        EXPECT_EQ (mxq::XmlTreeWriter::write (fits, size - 1, text, problem), mxq::XmlTreeWriter::Outcome::tooLarge);
    }
}
