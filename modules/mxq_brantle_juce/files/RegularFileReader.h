#pragma once

namespace mxq
{

/** Reads files that come from outside: a preset, an options file, a key or a
    credentials file, any of which a user or another program may have replaced
    with something that is not a plain file.

    Only a regular file is read, and never more than the caller's cap. A
    FIFO, a socket or a device (a link to /dev/zero, a terminal) is refused
    before a byte is read, so nothing waits for a writer and no size check
    can be fooled by a file that reports 0 bytes and never ends. On POSIX
    systems such a file is not even opened (opening a device can act on it);
    one that takes the file's place just before the open is opened without
    waiting. Windows opens it and refuses it by its type.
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
