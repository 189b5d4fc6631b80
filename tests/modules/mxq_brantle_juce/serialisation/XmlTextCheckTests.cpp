/*
 * Tests that mxq::checkXmlText and mxq::readXmlTree accept and refuse the same XML texts, and that
 * readXmlTree builds the same tree JUCE's own reader builds from any text they accept. A
 * parameterised suite runs each XmlCase through both functions under the same limits. A refused
 * case must leave the caller's tree as it was and report the check's own message. The remaining
 * tests show that the byte and depth limits are taken from the caller, and that readXmlTreeFile
 * reports missing, oversized, malformed and non-regular files through its outcome and error text.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include "JuceXmlReference.h"
#include "TempFolder.h"

#include <sys/stat.h>

namespace
{
    // One mebibyte of text and at most 32 nested elements; the depth_32 and depth_33 cases sit on
    // either side of the second bound.
    constexpr mxq::XmlTextLimits testLimits { 1024 * 1024, 32 };

    // One row of the case table. name becomes both the test's suffix and its printed form; text is
    // a std::string so cases can hold NUL bytes when built with an explicit length; accepted is
    // what both the check and the reader must report.
    struct XmlCase
    {
        const char* name;
        std::string text;
        bool accepted;
    };

    // Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
    void PrintTo (const XmlCase& c, std::ostream* os)    { *os << c.name; }

    // Joins times copies of s, and gives an empty string for zero or negative times; for example,
    // repeated ("<e>", 2) gives "<e><e>".
    std::string repeated (const std::string& s, int times)
    {
        std::string result;

        for (int i = 0; i < times; ++i)
            result += s;

        return result;
    }

    class XmlTextCheck : public ::testing::TestWithParam<XmlCase> {};

    TEST_P (XmlTextCheck, AcceptsOnlyPlainXml)
    {
        const auto& c = GetParam();
        const auto result = mxq::checkXmlText (c.text.data(), c.text.size(), testLimits);
        EXPECT_EQ (result.wasOk(), c.accepted) << result.getErrorMessage();

        // The reader takes exactly what the check takes, and gives the tree
        // that JUCE's own reader makes of it.
        juce::ValueTree read ("untouched");
        // The tree was given the type "untouched" first, so a refused read can be shown to leave
        // the caller's tree as it was.
        const auto readResult = mxq::readXmlTree (c.text.data(), c.text.size(), testLimits, read);
        EXPECT_EQ (readResult.wasOk(), c.accepted) << readResult.getErrorMessage();

        // Refusal must carry the very message the check gives, which shows the reader and the
        // check stop at the same fault.
        if (! c.accepted)
        {
            EXPECT_TRUE (read.hasType ("untouched"));
            EXPECT_EQ (readResult.getErrorMessage(), result.getErrorMessage());
            return;
        }

        // Both trees are reduced by mxq::test::exactForm before comparing; the two toXmlString
        // texts are printed only to show the difference on failure.
        const auto byJuce = mxq::test::readWithJuce (c.text);
        ASSERT_TRUE (byJuce.isValid());
        EXPECT_EQ (mxq::test::exactForm (read), mxq::test::exactForm (byJuce))
            << read.toXmlString() << "\n" << byJuce.toXmlString();
    }

    // The first group of cases is accepted and the rest refused. Base64 values have the form
    // "size.data", so "3.YWJj" declares three bytes and its four characters hold three. Declaring
    // fewer than held, as in "0.YWJj", passes, while declaring more, as in "10.YWJj", fails. An
    // empty element counts as a level, so 32 open elements around "<f/>" exceed depth 32. The
    // lambda turns each name into the test's suffix, so names must be unique and made only of
    // letters, digits and underscores.
    INSTANTIATE_TEST_SUITE_P (Cases, XmlTextCheck, ::testing::Values (
        XmlCase { "written_by_juce", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<state a=\"1\" b=\"x &amp; y\"/>\r\n", true },
        XmlCase { "without_declaration", "<state a=\"1\"><x b='2'/></state>", true },
        XmlCase { "space_before_declaration", "\r\n <?xml version=\"1.0\"?><a/>", true },
        XmlCase { "nested_with_text", "<a><b c='&#65;&#x42;'>t &lt;&gt;&quot;&apos;</b><!-- note --></a>", true },
        XmlCase { "escapes_and_comments", "<!-- c --><state a=\"&lt;&amp;&quot;&#13;&#x0A;\">t&gt;</state>", true },
        XmlCase { "empty_comment", "<a><!----></a>", true },
        XmlCase { "control_characters_as_written", "<state a=\"&#1;&#x1F;&#65535;\"/>", true },
        XmlCase { "byte_order_mark", "\xef\xbb\xbf<a/>", true },
        XmlCase { "non_ascii_text_and_values", "<cafe name=\"\xe2\x82\xac\">\xf0\x9f\x8e\xb5 caf\xc3\xa9</cafe>", true },
        XmlCase { "names_as_juce_reads_them", "<a 1b=\"x\" _c.d-e:f=\"y\"><2/></a>", true },
        XmlCase { "base64_within_bounds", "<a base64:blob=\"3.YWJj\"/>", true },
        XmlCase { "base64_empty_as_written", "<a base64:blob=\"0.\"/>", true },
        XmlCase { "base64_declaring_less_than_held", "<a base64:blob=\"0.YWJj\"/>", true },
        XmlCase { "base64_through_references", "<a base64:blob=\"3&#46;YW&#74;j\" t=\"x\"/>", true },
        XmlCase { "base64_with_characters_the_decoder_skips", "<a base64:blob=\"2.Y \xc3\xa9W&amp;\"/>", true },
        XmlCase { "binary_name_of_a_binary_name", "<a base64:base64:b=\"1.YQ\"/>", true },
        XmlCase { "every_reference_kind", "<a v=\"&amp;&lt;&gt;&quot;&apos;&#9;&#10;&#13;&#x4E2D;&#20013;&#128512;\"/>", true },
        XmlCase { "both_quotes_in_one_value", "<a v='&quot;&apos;' w=\"'\" x='\"'/>", true },
        XmlCase { "raw_line_ends_and_tabs_in_a_value", "<a v=\"1\r\n2\t3\n\"/>", true },
        XmlCase { "references_at_every_level", "<a v=\"&amp;\"><b w=\"&#65;\"><c/><d x=\"&lt;\">t&amp;</d></b><e y='&apos;'/></a>", true },
        XmlCase { "open_and_close_without_children", "<a v=\"&amp;\"></a>", true },
        XmlCase { "comments_and_text_between_children", "<a>x<!-- c --><b/>&amp;y<c v=\"&#1;\"/> </a>", true },
        XmlCase { "space_around_equals_and_in_closing_tags", "<a v = \"1\" ><b/></a >", true },
        XmlCase { "depth_32", repeated ("<e>", 32) + repeated ("</e>", 32), true },

        XmlCase { "empty", "", false },
        XmlCase { "plain_text", "not xml", false },
        XmlCase { "only_header", "<?xml version=\"1.0\"?>", false },
        XmlCase { "second_declaration", "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><s/>", false },
        XmlCase { "unfinished_declaration", "<?xml version=\"1.0\"", false },
        XmlCase { "markup_in_declaration", "<?xml version=\"<a/>\"?><a/>", false },
        XmlCase { "processing_instruction_then_text", "<state><?x?>a</state>", false },
        XmlCase { "binary_container_with_instruction", std::string ("VC2!\"?> <e><?" "?>3", 16), false },
        XmlCase { "doctype_entity", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", false },
        XmlCase { "doctype_after_declaration", "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"&a;\">]><s>&a;</s>", false },
        XmlCase { "cdata", "<a><![CDATA[<raw>]]></a>", false },
        XmlCase { "unterminated_cdata", "<a><![CDATA[x</a>", false },
        XmlCase { "unknown_entity", "<a>&e;</a>", false },
        XmlCase { "unknown_entity_in_attribute", "<state a=\"&foo;\"/>", false },
        XmlCase { "bare_ampersand", "<state a=\"a & b\"/>", false },
        XmlCase { "cut_off_reference", "<a>&#x", false },
        XmlCase { "cut_off_reference_after_element", "<state a=\"1\">&#x", false },
        XmlCase { "reference_to_nul", "<a>&#0;</a>", false },
        XmlCase { "reference_to_surrogate", "<a>&#xD800;</a>", false },
        XmlCase { "reference_too_large", "<a>&#x110000;</a>", false },
        XmlCase { "reference_too_long", "<a>&#000000065;</a>", false },
        XmlCase { "trailing_lead_byte", "<a>\xc3", false },
        XmlCase { "overlong_utf8_in_name", "<\xc0\xafx/>", false },
        XmlCase { "surrogate_in_utf8", "<a>\xed\xa0\x80</a>", false },
        XmlCase { "beyond_unicode_in_utf8", "<a>\xf4\x90\x80\x80</a>", false },
        XmlCase { "nul_byte", std::string ("<a>\0</a>", 8), false },
        XmlCase { "control_character", "<a>\x01</a>", false },
        XmlCase { "control_character_in_attribute", "<a b=\"\x1f\"/>", false },
        XmlCase { "non_ascii_name", "<caf\xc3\xa9/>", false },
        XmlCase { "non_ascii_attribute_name", "<a caf\xc3\xa9=\"1\"/>", false },
        XmlCase { "duplicate_attribute", "<PARAM value=\"0\" value=\"1\"/>", false },
        XmlCase { "binary_attribute_beside_its_text_name", "<a x=\"1\" base64:x=\"0.\"/>", false },
        XmlCase { "duplicate_among_many_attributes", "<a a=\"\" b=\"\" c=\"\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"\" i=\"\" j=\"\" c=\"\"/>", false },
        XmlCase { "base64_declared_size_held_only_by_reference_text", "<a base64:blob=\"3.&#33;&#33;&#33;&#33;\"/>", false },
        XmlCase { "uppercase_entity", "<a v=\"&AMP;\"/>", false },
        XmlCase { "uppercase_hex_marker", "<a v=\"&#X41;\"/>", false },
        XmlCase { "base64_huge_declared_size", "<a base64:blob=\"1000000000.YWJj\"/>", false },
        XmlCase { "base64_negative_size", "<a base64:blob=\"-1.YWJj\"/>", false },
        XmlCase { "base64_more_than_held", "<a base64:blob=\"10.YWJj\"/>", false },
        XmlCase { "base64_one_byte_held_by_nothing", "<a base64:blob=\"1.\"/>", false },
        XmlCase { "base64_without_dot", "<a base64:blob=\"3YWJj\"/>", false },
        XmlCase { "base64_without_name", "<a base64:=\"0.\"/>", false },
        XmlCase { "depth_33", repeated ("<e>", 33) + repeated ("</e>", 33), false },
        XmlCase { "depth_33_with_an_empty_element", repeated ("<e>", 32) + "<f/>" + repeated ("</e>", 32), false },
        XmlCase { "deep_nesting", repeated ("<e>", 30000), false },
        XmlCase { "unterminated_element", "<a><b></b>", false },
        XmlCase { "unclosed_element", "<a><b/>", false },
        XmlCase { "mismatched_end", "<a><b></a></b>", false },
        XmlCase { "unterminated_attribute", "<a b=\"1/>", false },
        XmlCase { "unquoted_attribute", "<a b=1/>", false },
        XmlCase { "attributes_without_space", "<a b=\"1\"c=\"2\"/>", false },
        XmlCase { "lt_in_attribute", "<a b=\"<\"/>", false },
        XmlCase { "two_roots", "<a/><b/>", false },
        XmlCase { "text_outside_root", "x<a/>", false },
        XmlCase { "text_after_root", "<a/>tail", false },
        XmlCase { "unterminated_comment", "<a/><!-- x", false },
        XmlCase { "double_hyphen_in_comment", "<a><!-- a -- b --></a>", false },
        XmlCase { "stray_closing_tag", "<a/></a>", false }),
        [] (const auto& info) { return std::string (info.param.name); });

    // "<a><b/></a>" sits exactly on { 11, 2 } and passes, so both bounds are inclusive; one byte
    // or one level less fails, and generous limits pass.
    TEST (XmlTextCheckLimits, SizeAndDepthAreTheCallersOwn)
    {
        const std::string text = "<a><b/></a>";   // 11 bytes, two levels

        struct Case { mxq::XmlTextLimits limits; bool accepted; };

        for (const auto& c : { Case { { 11, 2 }, true },
                               Case { { 10, 2 }, false },
                               Case { { 11, 1 }, false },
                               Case { { 1000, 1000 }, true } })
        {
            // Names the limits in the failure output, because the loop body is shared by every
            // case.
            SCOPED_TRACE (juce::String (c.limits.maxBytes) + " bytes, depth " + juce::String (c.limits.maxDepth));
            EXPECT_EQ (mxq::checkXmlText (text.data(), text.size(), c.limits).wasOk(), c.accepted);
        }
    }

    // Walks one file through four states in order, each read replacing the last: absent, holding a
    // small valid tree, the same text read under a 10-byte limit, then the text with its root left
    // unclosed.
    TEST (XmlTextCheckFiles, MissingLargeAndGoodFiles)
    {
        const mxq::test::TempFolder temp;
        const auto file = temp.getChildFile ("options.xml");
        using Outcome = mxq::RegularFileReader::Outcome;

        // Nothing has been written yet, so the read must report the file as missing, give an
        // invalid tree and an error that starts "No such file".
        auto read = mxq::readXmlTreeFile (file, testLimits);
        EXPECT_TRUE (read.isMissing());
        EXPECT_FALSE (read.tree.isValid());
        EXPECT_TRUE (read.error.startsWith ("No such file"));

        ASSERT_TRUE (file.replaceWithText ("<options colour=\"green\"/>"));
        read = mxq::readXmlTreeFile (file, testLimits);
        ASSERT_TRUE (read.tree.isValid());
        EXPECT_EQ (read.outcome, Outcome::read);
        EXPECT_EQ (read.tree["colour"], juce::var ("green"));

        // The same file and text, but the text is longer than 10 bytes, so it is refused on size
        // with outcome tooLarge and no tree.
        read = mxq::readXmlTreeFile (file, { 10, 32 });
        EXPECT_FALSE (read.tree.isValid());
        EXPECT_EQ (read.outcome, Outcome::tooLarge);
        EXPECT_TRUE (read.error.startsWith ("File too large"));

        // Dropping the "/" leaves the root open, so the file exists but is refused as XML rather
        // than as missing.
        ASSERT_TRUE (file.replaceWithText ("<options colour=\"green\">"));
        read = mxq::readXmlTreeFile (file, testLimits);
        EXPECT_FALSE (read.tree.isValid());
        EXPECT_FALSE (read.isMissing());
        EXPECT_TRUE (read.error.startsWith ("Unsafe or malformed XML")) << read.error;
    }

    // Neither path leads to a regular file: a FIFO with no writer blocks on open, and /dev/zero
    // gives zero bytes without end. Both must be refused with outcome notRegularFile and no tree.
    TEST (XmlTextCheckFiles, RefusesFifosAndDevicesWithoutWaiting)
    {
        const mxq::test::TempFolder temp;
        const auto fifo = temp.getChildFile ("fifo.xml");
        // Mode 0600; the test cannot go on without the FIFO, hence ASSERT.
        ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

        const auto zeroLink = temp.getChildFile ("zero.xml");
        // The link carries an ".xml" name, so the refusal must come from what the path leads to
        // rather than from its name.
        ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zeroLink, true));

        for (const auto& file : { fifo, zeroLink })
        {
            SCOPED_TRACE (file.getFileName());
            const auto read = mxq::readXmlTreeFile (file, testLimits);
            EXPECT_EQ (read.outcome, mxq::RegularFileReader::Outcome::notRegularFile);
            EXPECT_FALSE (read.tree.isValid());
            EXPECT_TRUE (read.error.startsWith ("Not a regular file")) << read.error;
        }
    }
}
