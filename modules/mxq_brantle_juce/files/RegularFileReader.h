#pragma once

namespace mxq
{

/** Reads files that come from outside: a preset, an options file, a key or a
    credentials file, any of which a user or another program may have replaced
    with something that is not a plain file.

    Only a regular file is read, and never more than the caller's cap. A FIFO
    is opened without waiting for a writer and then refused; a link to a
    device (/dev/zero, a terminal) is refused before a byte is read, so no
    size check can be fooled by a file that reports 0 bytes and never ends.
*/
namespace RegularFileReader
{
    enum class Outcome
    {
        read,           // the whole file is in the block
        missing,        // nothing of that name
        notRegularFile, // a folder, FIFO, socket or device
        tooLarge,       // more than the cap, now or while it was read
        unreadable      // no permission, or an error while reading
    };

    /** Reads the whole file into result (emptied first). On any outcome but
        read, result is left empty.
    */
    Outcome read (const juce::File& file, size_t maxBytes, juce::MemoryBlock& result);
}

} // namespace mxq
