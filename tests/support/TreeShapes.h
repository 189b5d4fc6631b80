#pragma once

// Trees of the shapes the XML writers' and readers' limits are tried with.

#include <juce_data_structures/juce_data_structures.h>

namespace mxq::test
{

/** A root of the given type holding a chain of "level" children, one inside
    the other, so that the whole tree is `levels` deep.
*/
inline juce::ValueTree nestedTree (const juce::Identifier& rootType, int levels)
{
    juce::ValueTree root (rootType);
    auto inner = root;

    for (int i = 1; i < levels; ++i)
    {
        juce::ValueTree child ("level");
        inner.appendChild (child, nullptr);
        inner = child;
    }

    return root;
}

inline juce::ValueTree treeWithProperty (const juce::Identifier& rootType, const juce::Identifier& name, const juce::var& value)
{
    juce::ValueTree tree (rootType);
    tree.setProperty (name, value, nullptr);
    return tree;
}

} // namespace mxq::test
