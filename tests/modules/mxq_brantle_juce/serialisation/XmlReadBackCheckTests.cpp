/*
 * Tests the check that a ValueTree written as XML text reads back as the same tree, within limits
 * on text size and nesting depth. makeXmlTextThatReadsBack either fills the text and succeeds, or
 * leaves it empty and fails with a message. checkXmlReadsBack compares a written tree with given
 * text. The cases cover values that XML attributes cannot carry back, such as lists, objects,
 * methods, NaN and lone surrogates. They also cover keys and type names that are not plain ASCII
 * names, and trees past the depth or byte limit. Comparison goes by value, by names and their
 * order, and by children.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include "TreeShapes.h"

#include <functional>

namespace
{
    // Every case reads its depth and byte edges from this value, so changing a limit moves the
    // edge cases with it.
    constexpr mxq::XmlTextLimits limits { 64 * 1024, 8 };

    juce::ValueTree nested (int levels)
    {
        // Wraps the shared shape helper with a fixed type name.
        return mxq::test::nestedTree ("level", levels);
    }

    juce::ValueTree withProperty (const juce::String& name, const juce::var& value)
    {
        return mxq::test::treeWithProperty ("options", name, value);
    }

    struct ReadBackCase
    {
        const char* what;
        std::function<juce::ValueTree()> make;
        // Whether the tree is expected to be accepted.
        bool readsBack;
    };

    TEST (XmlReadBackCheck, RefusesWhatTheReaderWouldNotGiveBack)
    {
        // "As deep as the limit" is accepted, and one level more is refused. A text key named
        // "base64:x" is refused, because JUCE reads attributes with that prefix back as binary. A
        // key holding a quote and an equals sign would write a second attribute.
        const ReadBackCase cases[] = {
            { "values of every kind", []
              {
                  juce::ValueTree tree ("options");
                  tree.setProperty ("int", 42, nullptr);
                  tree.setProperty ("double", 0.1, nullptr);
                  tree.setProperty ("infinite", std::numeric_limits<double>::infinity(), nullptr);
                  // More digits than the 15 JUCE writes: the file carries its text.
                  tree.setProperty ("precise", 1234.5677490234375, nullptr);
                  tree.setProperty ("large", -12345678901234567.0, nullptr);
                  tree.setProperty ("bool", true, nullptr);
                  // Markup characters, whitespace controls and non-ASCII characters must all
                  // survive escaping.
                  tree.setProperty ("odd", juce::String (juce::CharPointer_UTF8 ("<&\"'>\t\r\n\x01 caf\xc3\xa9 \xf0\x9f\x8e\xb5 \xef\xbf\xbf")), nullptr);
                  tree.setProperty ("blob", juce::MemoryBlock ("abc", 3), nullptr);
                  tree.setProperty ("empty_blob", juce::MemoryBlock(), nullptr);
                  // A key that starts with a digit and an empty value are both accepted here.
                  tree.setProperty ("1starts_with_a_digit", "", nullptr);
                  tree.appendChild (juce::ValueTree ("child").setProperty ("x", 1, nullptr), nullptr);
                  return tree;
              }, true },
            { "as deep as the limit",            [] { return nested (limits.maxDepth); },                               true },
            { "deeper than the limit",           [] { return nested (limits.maxDepth + 1); },                           false },
            { "larger than the limit",           [] { return withProperty ("big", juce::String::repeatedString ("x", (int) limits.maxBytes)); }, false },
            { "a key that is not ASCII",         [] { return withProperty (juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")), 1); }, false },
            { "a key with a space",              [] { return withProperty ("a b", 1); },                                 false },
            { "a key that writes two attributes", [] { return withProperty ("a=\"1\" b", 1); },                          false },
            { "a text key named as binary",      [] { return withProperty ("base64:x", "3.YWJj"); },                     false },
            { "a text key named as bad binary",  [] { return withProperty ("base64:x", "hello"); },                      false },
            { "a type that is not ASCII",        [] { return juce::ValueTree (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9"))); }, false },
            { "a lone surrogate in a value",     [] { return withProperty ("pw", "pw" + juce::String::charToString (0xd800)); }, false },
            { "a value that is not a number",    [] { return withProperty ("nan", std::numeric_limits<double>::quiet_NaN()); }, false },
            { "a list holding NaN",              [] { return withProperty ("list", juce::Array<juce::var> { 1, std::numeric_limits<double>::quiet_NaN() }); }, false },
            { "a list",                          [] { return withProperty ("list", juce::Array<juce::var> { 1, 2, "three" }); }, false },
            { "an empty list",                   [] { return withProperty ("list", juce::Array<juce::var>()); },        false },
            { "an object",                       [] { return withProperty ("object", new juce::DynamicObject()); },     false },
            { "a method",                        [] { return withProperty ("method", juce::var (juce::var::NativeFunction ([] (const juce::var::NativeFunctionArgs&) { return juce::var(); }))); }, false },
            { "a list in a child",               [] { auto tree = withProperty ("a", 1); tree.appendChild (juce::ValueTree ("child").setProperty ("list", juce::Array<juce::var> { 1 }, nullptr), nullptr); return tree; }, false },
            { "NaN in a child",                  [] { auto tree = withProperty ("a", 1); tree.appendChild (juce::ValueTree ("child").setProperty ("nan", std::numeric_limits<double>::quiet_NaN(), nullptr), nullptr); return tree; }, false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            const auto tree = c.make();
            juce::String text;
            const auto result = mxq::makeXmlTextThatReadsBack (tree, limits, text);

            // Text is produced exactly when the result is ok, so a caller never gets partial text
            // from a failure.
            EXPECT_EQ (text.isNotEmpty(), result.wasOk());

            EXPECT_EQ (result.wasOk(), c.readsBack) << result.getErrorMessage();

            // A refusal of a property names it.
            if (result.failed() && c.make().getNumProperties() == 1 && c.make().getNumChildren() == 0 && juce::String (c.what) != "larger than the limit")
            {
                EXPECT_TRUE (result.getErrorMessage().contains ("\"" + c.make().getPropertyName (0).toString() + "\"")) << result.getErrorMessage();
            }
        }
    }

    TEST (XmlReadBackCheck, ComparesWithTheTreeThatWasWritten)
    {
        juce::ValueTree written ("options");
        written.setProperty ("a", 1, nullptr);

        juce::ValueTree other ("options");
        other.setProperty ("a", 2, nullptr);

        // A tree's own text reads back, another tree's text differs in "a", and an invalid tree
        // matches no text.
        EXPECT_TRUE (mxq::checkXmlReadsBack (written, written.toXmlString(), limits).wasOk());
        EXPECT_TRUE (mxq::checkXmlReadsBack (written, other.toXmlString(), limits).failed());
        EXPECT_TRUE (mxq::checkXmlReadsBack (juce::ValueTree(), written.toXmlString(), limits).failed());
    }

    // Compared by value: what reads back as text equals the number it is the
    // text of; binary data must come back as the same bytes; names, their
    // order and the children as they were.
    TEST (XmlReadBackCheck, ComparesValuesNamesAndChildrenByIndex)
    {
        // Builds the XML text of a tree with the given properties in order and the given number of
        // empty children.
        const auto text = [] (std::initializer_list<juce::NamedValueSet::NamedValue> properties, int children = 0)
        {
            juce::ValueTree tree ("options", properties);

            for (int i = 0; i < children; ++i)
                tree.appendChild (juce::ValueTree ("child"), nullptr);

            return tree.toXmlString();
        };

        struct Case { const char* what; juce::ValueTree written; juce::String text; bool readsBack; };

        // "Bytes where text was written" holds text shaped like JUCE's binary form; binary read
        // back must not count as that text.
        const Case cases[] = {
            { "a number read back as its text",   juce::ValueTree ("options", { { "a", 7 } }),             text ({ { "a", "7" } }),           true },
            { "another number",                   juce::ValueTree ("options", { { "a", 7 } }),             text ({ { "a", "8" } }),           false },
            { "the same bytes",                   juce::ValueTree ("options", { { "b", juce::MemoryBlock ("xy", 2) } }), text ({ { "b", juce::MemoryBlock ("xy", 2) } }), true },
            { "other bytes",                      juce::ValueTree ("options", { { "b", juce::MemoryBlock ("xy", 2) } }), text ({ { "b", juce::MemoryBlock ("xz", 2) } }), false },
            { "bytes where text was written",     juce::ValueTree ("options", { { "b", "1.eA" } }),        text ({ { "b", juce::MemoryBlock ("x", 1) } }), false },
            { "names in another order",           juce::ValueTree ("options", { { "a", 1 }, { "b", 2 } }), text ({ { "b", 2 }, { "a", 1 } }), false },
            { "a name more",                      juce::ValueTree ("options", { { "a", 1 } }),             text ({ { "a", 1 }, { "b", 2 } }), false },
            { "a name fewer",                     juce::ValueTree ("options", { { "a", 1 }, { "b", 2 } }), text ({ { "a", 1 } }),             false },
            { "a child more",                     juce::ValueTree ("options", { { "a", 1 } }),             text ({ { "a", 1 } }, 1),          false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            EXPECT_EQ (mxq::checkXmlReadsBack (c.written, c.text, limits).wasOk(), c.readsBack);
        }
    }
}
