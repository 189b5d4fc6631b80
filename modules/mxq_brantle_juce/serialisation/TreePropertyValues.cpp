namespace mxq
{

namespace treepropertyvalues
{
    // Where a NamedValue keeps its value, measured on one rather than taken
    // from offsetof, which a class with constructors need not support.
    std::ptrdiff_t valueOffset() noexcept
    {
        static const auto offset = []
        {
            const juce::NamedValueSet::NamedValue probe;
            return reinterpret_cast<const char*> (&probe.value) - reinterpret_cast<const char*> (&probe);
        }();

        return offset;
    }
}

TreePropertyValues::TreePropertyValues (const juce::ValueTree& treeToRead)
    : tree (treeToRead), numProperties (treeToRead.getNumProperties())
{
    if (numProperties == 0)
        return;

    const auto* firstValue = tree.getPropertyPointer (tree.getPropertyName (0));
    const auto* lastValue = tree.getPropertyPointer (tree.getPropertyName (numProperties - 1));

    if (firstValue == nullptr || lastValue == nullptr)
        return;

    // Addresses only: nothing between the two is read until the last value
    // has been found where a contiguous array would hold it.
    const auto* candidate = reinterpret_cast<const juce::NamedValueSet::NamedValue*> (
                                reinterpret_cast<const char*> (firstValue) - treepropertyvalues::valueOffset());

    const auto expectedLast = reinterpret_cast<std::uintptr_t> (candidate)
                                + (std::uintptr_t) (numProperties - 1) * sizeof (juce::NamedValueSet::NamedValue)
                                + (std::uintptr_t) treepropertyvalues::valueOffset();

    if (reinterpret_cast<std::uintptr_t> (lastValue) != expectedLast)
        return;

    if (candidate[0].name != tree.getPropertyName (0)
         || candidate[numProperties - 1].name != tree.getPropertyName (numProperties - 1))
        return;

    first = candidate;
}

const juce::var& TreePropertyValues::operator[] (int index) const
{
    jassert (juce::isPositiveAndBelow (index, numProperties));

    if (first != nullptr)
        return first[index].value;

    return tree[tree.getPropertyName (index)];
}

void TreePropertyValues::setInFreshTree (int index, juce::var newValue)
{
    jassert (juce::isPositiveAndBelow (index, numProperties));

    if (first != nullptr)
    {
        const_cast<juce::var&> (first[index].value) = std::move (newValue);
        return;
    }

    // JUCE compares the old value with the new before it sets it, and
    // compares two empty binary values by handing memcmp null pointers.
    const auto& old = (*this)[index];
    const auto* oldBlock = old.getBinaryData();
    const auto* newBlock = newValue.getBinaryData();

    if (oldBlock != nullptr && newBlock != nullptr && oldBlock->isEmpty() && newBlock->isEmpty())
        return;

    tree.setProperty (tree.getPropertyName (index), newValue, nullptr);
}

} // namespace mxq
