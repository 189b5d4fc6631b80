#pragma once

namespace mxq
{

/** Overwrites secret bytes with zeros in a way the compiler cannot drop as
    a dead store, as it may a plain memset before the memory is freed.
*/
inline void secureZero (void* data, size_t numBytes) noexcept
{
    auto* volatile bytes = static_cast<volatile juce::uint8*> (data);

    for (size_t i = 0; i < numBytes; ++i)
        bytes[i] = 0;
}

} // namespace mxq
