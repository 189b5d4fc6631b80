#pragma once

namespace mxq
{

/** Files only their owner may read: written 0600, in a folder made 0700
    when it has to be made. Folders that already exist are left as they are.
*/
namespace PrivateFile
{
    /** Creates the file with the data unless it exists. When another writer
        got there first, alreadyExisted is set and the file is left alone;
        either way nobody ever sees the file half written.
    */
    juce::Result createExclusively (const juce::File&, const void* data, size_t numBytes, bool& alreadyExisted);

    /** Replaces the file's contents at once, keeping the old file when the
        new one cannot be written completely.
    */
    juce::Result replace (const juce::File&, const void* data, size_t numBytes);
}

} // namespace mxq
