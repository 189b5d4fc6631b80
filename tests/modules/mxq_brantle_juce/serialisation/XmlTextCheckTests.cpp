#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

namespace
{
    struct XmlCase
    {
        const char* name;
        std::string text;
        bool accepted;
    };

    void PrintTo (const XmlCase& c, std::ostream* os)    { *os << c.name; }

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
        const auto result = mxq::checkXmlText (c.text.data(), c.text.size());
        EXPECT_EQ (result.wasOk(), c.accepted) << result.getErrorMessage();

        // What passes must also parse: the check is no looser than JUCE.
        if (c.accepted)
        {
            juce::MemoryBlock block (c.text.data(), c.text.size());
            juce::String error;
            EXPECT_NE (mxq::parseCheckedXml (block, {}, &error), nullptr) << error;
        }
    }

    INSTANTIATE_TEST_SUITE_P (Cases, XmlTextCheck, ::testing::Values (
        XmlCase { "written_by_juce", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<state a=\"1\" b=\"x &amp; y\"/>\r\n", true },
        XmlCase { "nested_with_text", "<a><b c='&#65;&#x42;'>t &lt;&gt;&quot;&apos;</b><!-- note --><![CDATA[<raw>]]></a>", true },
        XmlCase { "byte_order_mark", "\xef\xbb\xbf<a/>", true },
        XmlCase { "non_ascii_text_and_values", "<cafe name=\"\xe2\x82\xac\">\xf0\x9f\x8e\xb5 caf\xc3\xa9</cafe>", true },
        XmlCase { "non_ascii_name", "<caf\xc3\xa9/>", false },
        XmlCase { "base64_within_bounds", "<a base64:blob=\"3.YWJj\"/>", true },
        XmlCase { "depth_32", repeated ("<e>", 32) + repeated ("</e>", 32), true },

        XmlCase { "empty", "", false },
        XmlCase { "only_header", "<?xml version=\"1.0\"?>", false },
        XmlCase { "processing_instruction_then_text", "<state><?x?>a</state>", false },
        XmlCase { "binary_container_with_instruction", std::string ("VC2!\"?> <e><?" "?>3", 16), false },
        XmlCase { "doctype_entity", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", false },
        XmlCase { "unknown_entity", "<a>&e;</a>", false },
        XmlCase { "cut_off_reference", "<a>&#x", false },
        XmlCase { "reference_to_nul", "<a>&#0;</a>", false },
        XmlCase { "reference_to_surrogate", "<a>&#xD800;</a>", false },
        XmlCase { "reference_too_large", "<a>&#x110000;</a>", false },
        XmlCase { "trailing_lead_byte", "<a>\xc3", false },
        XmlCase { "overlong_utf8_in_name", "<\xc0\xafx/>", false },
        XmlCase { "nul_byte", std::string ("<a>\0</a>", 8), false },
        XmlCase { "duplicate_attribute", "<PARAM value=\"0\" value=\"1\"/>", false },
        XmlCase { "base64_huge_declared_size", "<a base64:blob=\"1000000000.YWJj\"/>", false },
        XmlCase { "base64_negative_size", "<a base64:blob=\"-1.YWJj\"/>", false },
        XmlCase { "base64_more_than_held", "<a base64:blob=\"10.YWJj\"/>", false },
        XmlCase { "base64_empty", "<a base64:blob=\"0.YWJj\"/>", false },
        XmlCase { "depth_33", repeated ("<e>", 33) + repeated ("</e>", 33), false },
        XmlCase { "deep_nesting", repeated ("<e>", 30000), false },
        XmlCase { "unterminated_element", "<a><b></b>", false },
        XmlCase { "unterminated_attribute", "<a b=\"1/>", false },
        XmlCase { "unquoted_attribute", "<a b=1/>", false },
        XmlCase { "lt_in_attribute", "<a b=\"<\"/>", false },
        XmlCase { "two_roots", "<a/><b/>", false },
        XmlCase { "text_outside_root", "x<a/>", false },
        XmlCase { "unterminated_comment", "<a/><!-- x", false },
        XmlCase { "unterminated_cdata", "<a><![CDATA[x</a>", false },
        XmlCase { "stray_closing_tag", "<a/></a>", false }),
        [] (const auto& info) { return std::string (info.param.name); });

    TEST (XmlTextCheckLimits, RefusesTextAboveTheSizeLimitUnread)
    {
        mxq::XmlTextLimits limits;
        limits.maxBytes = 8;
        const std::string text = "<a>12345</a>";
        EXPECT_TRUE (mxq::checkXmlText (text.data(), text.size(), limits).failed());
    }

    TEST (XmlTextCheckFiles, MissingLargeAndGoodFiles)
    {
        const juce::TemporaryFile temp;
        const auto file = temp.getFile();
        juce::String error;

        EXPECT_EQ (mxq::parseCheckedXmlFile (file, {}, &error), nullptr);
        EXPECT_TRUE (error.startsWith ("No such file"));

        ASSERT_TRUE (file.replaceWithText ("<options colour=\"green\"/>"));
        const auto xml = mxq::parseCheckedXmlFile (file);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("colour"), "green");

        mxq::XmlTextLimits small;
        small.maxBytes = 10;
        EXPECT_EQ (mxq::parseCheckedXmlFile (file, small, &error), nullptr);
        EXPECT_TRUE (error.startsWith ("File too large"));
    }
}
