/*
 * Checks mxq::haveSameValue against a table of var pairs: text against numbers, NaN and infinity,
 * doubles, lists, binary blocks and empty vars. Each pair is compared in both orders, so the
 * function must be symmetric as well as give the listed result.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <limits>

namespace
{
    struct ComparisonCase
    {
        const char* what;
        juce::var a, b;
        bool same;
    };

    // Builds an array var holding the items in the given order.
    juce::var list (std::initializer_list<juce::var> items)
    {
        juce::Array<juce::var> array;

        for (const auto& item : items)
            array.add (item);

        return array;
    }

    juce::var block (const char* bytes)
    {
        // strlen leaves out the terminator, so block ("ab") holds two bytes.
        return juce::MemoryBlock (bytes, std::strlen (bytes));
    }

    // Run under UndefinedBehaviorSanitizer too: none of these may turn a NaN
    // into text on the way.
    TEST (VarComparison, ComparesAsJuceDoesWithoutItsUndefinedCases)
    {
        const auto nan = std::numeric_limits<double>::quiet_NaN();
        const auto inf = std::numeric_limits<double>::infinity();

        // NaN equals nothing here, not even another NaN, and a NaN inside a list makes the lists
        // unequal. Text matches a number only when it reads as that number. Binary values match
        // only other binary values with the same bytes. Two empty vars are the same.
        const ComparisonCase cases[] = {
            { "text and the number it reads as",     "7",  7,    true  },
            { "text and another number",             "7",  8,    false },
            { "two texts",                           "a",  "a",  true  },
            { "text and a NaN",                      "v",  nan,  false },
            { "a NaN and text",                      nan,  "v",  false },
            { "a NaN and a number",                  nan,  1.0,  false },
            { "two NaNs",                            nan,  nan,  false },
            { "a NaN and nothing",                   nan,  {},   false },
            { "infinity and its text",               inf,  "inf", true  },
            { "a double and the text it is written as", 0.25, "0.25", true },
            { "a whole double and text without a point", 7.0, "7",  false },
            { "a double and a close number",         0.1,  0.1 + 1e-17, true },
            { "equal lists",                         list ({ 1, "two", 3.5 }), list ({ 1, "two", 3.5 }), true },
            { "lists of another length",             list ({ 1 }), list ({ 1, 2 }), false },
            { "lists holding a NaN",                 list ({ nan }), list ({ "x" }), false },
            { "a list and text",                     list ({ 1 }), "1", false },
            { "two empty binary values",             juce::MemoryBlock(), juce::MemoryBlock(), true },
            { "equal binary values",                 block ("ab"), block ("ab"), true },
            { "other binary values",                 block ("ab"), block ("ac"), false },
            { "a binary value and text",             block ("ab"), "ab", false },
            { "nothing and nothing",                 {},   {},   true  },
        };

        for (const auto& c : cases)
        {
            EXPECT_EQ (mxq::haveSameValue (c.a, c.b), c.same) << c.what;
            // Swapping the arguments catches a comparison that treats its left side differently
            // from its right.
            EXPECT_EQ (mxq::haveSameValue (c.b, c.a), c.same) << c.what << ", the other way round";
        }
    }
}
