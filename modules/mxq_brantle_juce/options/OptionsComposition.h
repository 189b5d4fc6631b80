#pragma once

#include <set>

namespace mxq
{

/** What a save of the options writes: the file's tree with a store's
    changes laid over it, each change judged in that tree.

    A change is one option (set or removed) or, when the store's child trees
    changed, each of its children. A change that the file cannot carry (a
    name or value checkXmlCanWrite refuses, a child too deep) is left out;
    so is, when the whole would be larger than the file may be, the change
    that adds the most, then the next, until the rest fits. Everything else
    is written. Each change left out is named with its reason; none of them
    is worth trying again, as none could ever be written beside the others.
*/
class OptionsComposition
{
public:
    struct LeftOut
    {
        juce::String name;      // the option's key, or the child tree's type
        bool isTree;
        juce::String reason;
    };

    /** Judges the changes: the keys (their values in options; a key options
        lacks is removed) and, when children is true, options' children in
        place of the file's. The file's tree is fileTree; an invalid one
        stands for a missing file, of options' type.
    */
    OptionsComposition (const juce::ValueTree& fileTree, const juce::ValueTree& options,
                        const std::set<juce::String>& keys, bool children, const XmlTextLimits&);

    /** Ok when getText holds the file to write. */
    const juce::Result& getResult() const noexcept            { return result; }
    const juce::String& getText() const noexcept              { return text; }
    const std::vector<LeftOut>& getLeftOut() const noexcept   { return leftOut; }

    /** The base with the changes laid over it, whatever they hold, in time
        linear in the size of the two trees when the names are plain XML
        names (otherwise one search by name per change).
    */
    static juce::ValueTree layOver (const juce::ValueTree& base, const juce::ValueTree& options,
                                    const std::set<juce::String>& keys, bool children);

private:
    struct Change
    {
        juce::String key;
        juce::Identifier name;
        bool isTree = false, removes = false;
        juce::var value;
        juce::ValueTree child;
        juce::int64 growth = 0;     // bytes it adds to the text, line breaks aside
    };

    static juce::ValueTree compose (const juce::ValueTree& base, const juce::Identifier& type,
                                    const std::vector<const Change*>& properties,
                                    const std::vector<juce::ValueTree>* children);

    void judgeEach (const juce::ValueTree& base, const juce::ValueTree& options,
                    const std::set<juce::String>& keys, bool children);
    void writeWhatFits (const juce::ValueTree& base, const juce::Identifier& type, bool children);
    void leaveOut (const Change&, const juce::String& reason);

    const XmlTextLimits limits;
    std::vector<Change> changes;
    std::vector<bool> kept;
    std::vector<LeftOut> leftOut;
    juce::Result result = juce::Result::ok();
    juce::String text;
};

} // namespace mxq
