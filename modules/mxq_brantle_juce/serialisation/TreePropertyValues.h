#pragma once

namespace mxq
{

/** A tree's property values by index, each in constant time.

    JUCE reads and writes a property only by name, searching from the first
    one, so going through every property of a tree with its public API takes
    time quadratic in their number: seconds for the 100,000 options a 1 MiB
    file can hold. JUCE keeps a tree's properties in one array of
    NamedValueSet::NamedValue, and getPropertyPointer gives the address of a
    value in it; this steps through that array from the first value, once it
    has seen that the last property's value lies exactly where the array
    puts it. Where it does not (another JUCE, or a tree holding one name
    twice, which getPropertyPointer cannot tell apart), each value is looked
    up by name instead: slower, and the same for every tree this framework
    writes or reads.
*/
class TreePropertyValues
{
public:
    explicit TreePropertyValues (const juce::ValueTree& tree);

    int size() const noexcept                       { return numProperties; }
    const juce::var& operator[] (int index) const;

    /** Whether values are read by index (false: by name). */
    bool isIndexed() const noexcept                 { return first != nullptr; }

    /** Replaces a value in place. Only for a tree that no other code holds
        or listens to yet, such as one just built: nothing is notified.
    */
    void setInFreshTree (int index, juce::var newValue);

private:
    juce::ValueTree tree;
    const juce::NamedValueSet::NamedValue* first = nullptr;
    int numProperties = 0;
};

} // namespace mxq
