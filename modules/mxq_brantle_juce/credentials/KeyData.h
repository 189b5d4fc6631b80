#pragma once

namespace mxq
{

/** Where a cipher key comes from. A caller asks for the key, uses it and
    releases it; the pointer is valid until releaseKey or the next getKey.
*/
class KeyData
{
public:
    virtual ~KeyData() = default;

    /** The key bytes, or null when there is no key (then the size is 0). */
    virtual const juce::uint8* getKey (int* keySize) = 0;

    /** Forgets the key. */
    virtual void releaseKey() = 0;

    /** Why the last getKey gave no key. */
    virtual juce::String getLastError() const    { return {}; }
};

} // namespace mxq
