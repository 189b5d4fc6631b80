#pragma once

namespace mxq
{

/** Renames within a folder that never replace what has the new name, never
    copy and never open the file: whatever has the old name (a regular file,
    a FIFO, a socket, a device node, a link itself rather than its target, a
    folder) gets the new one, or nothing happens.

    juce::File::moveFileTo is no such rename: it deletes what has the new
    name first, and where the rename fails it copies, which reports success
    after writing an empty file when the original went meanwhile.
*/
namespace NoReplaceRename
{
    enum class Outcome
    {
        renamed,    // the old name's file now has the new name
        nameTaken,  // something has the new name, even a link to nowhere; nothing changed
        sourceGone, // nothing has the old name
        failed,     // anything else; nothing changed
        unsupported // atomicOnly, where the system has no such rename; nothing changed
    };

    enum class Method
    {
        /** One atomic step: renameat2 with RENAME_NOREPLACE on Linux,
            MoveFileExW without MOVEFILE_REPLACE_EXISTING or
            MOVEFILE_COPY_ALLOWED on Windows. On a Linux file system that
            refuses it, the rename is made as linkThenUnlink.
        */
        automatic,

        /** A hard link under the new name (linkat, which takes a link as it
            is rather than its target), then the old name removed: the way
            for file systems without the atomic rename, chosen by tests to
            run it anywhere. Folders have no hard links: they fail. Windows
            always takes the atomic way.
        */
        linkThenUnlink,

        /** The one atomic step or nothing: unsupported where the kernel or
            the file system has no no-replace rename, so that a caller that
            can only trust the atomic step chooses what to do instead.
        */
        atomicOnly
    };

    /** Gives the file at `from` the name `to`, which names something in the
        same folder. On failure `error` says why.

        Linked then unlinked, the file has both names for a moment, and the
        unlink removes whatever has the old name by then: use it only on a
        name that no one else renames or writes meanwhile (KeepAside gives a
        file such a name first). When the old name cannot be removed after
        the link, it stays as a second name of the file and the outcome is
        still renamed.
    */
    Outcome rename (const juce::File& from, const juce::File& to, juce::String& error,
                    Method method = Method::automatic);
}

} // namespace mxq
