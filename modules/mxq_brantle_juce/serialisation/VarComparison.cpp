namespace mxq
{

namespace varcomparison
{
    bool isNaN (const juce::var& v)
    {
        return v.isDouble() && std::isnan ((double) v);
    }
}

bool haveSameValue (const juce::var& a, const juce::var& b)
{
    if (varcomparison::isNaN (a) || varcomparison::isNaN (b))
        return false;

    const auto* listA = a.getArray();
    const auto* listB = b.getArray();

    if (listA != nullptr || listB != nullptr)
    {
        if (listA == nullptr || listB == nullptr || listA->size() != listB->size())
            return false;

        for (int i = 0; i < listA->size(); ++i)
            if (! haveSameValue (listA->getReference (i), listB->getReference (i)))
                return false;

        return true;
    }

    const auto* blockA = a.getBinaryData();
    const auto* blockB = b.getBinaryData();

    if (blockA != nullptr || blockB != nullptr)
        return blockA != nullptr && blockB != nullptr
                && blockA->getSize() == blockB->getSize()
                && (blockA->isEmpty() || std::memcmp (blockA->getData(), blockB->getData(), blockA->getSize()) == 0);

    // JUCE's equality depends on which side asks: a number asks as a number
    // (within an absolute epsilon, so "inf" is not infinity), text asks as
    // text. Text's view is taken either way: an option read from a file is
    // text, and the text a number is written as is what the file will hold.
    if (b.isString() && ! a.isString())
        return b == a;

    return a == b;
}

} // namespace mxq
