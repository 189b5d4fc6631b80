#pragma once

namespace mxq
{

/** The file-system work behind library disk entries, done so that a failure
    never loses what was there before: writes land in a temporary file that
    replaces the target only once it is complete, and moves rename over their
    destination instead of deleting it first.
*/
struct LibraryDiskOperations
{
    /** The path with every symbolic link and "." or ".." resolved; on
        Windows the path of the opened file as the system gives it, every name
        in the letter case of the disk. The part that does not exist yet is
        appended as written. Empty for an empty file. */
    static juce::String getRealPath (const juce::File& file);

    /** The child of a folder with exactly this name. getChildFile would read a
        name that starts with "~" as a path of its own. */
    static juce::File getChildByName (const juce::File& folder, const juce::String& name);

    /** How long a name in the folder may be: bytes of UTF-8, or on Windows
        UTF-16 units, as the folder's volume counts them; 255 where it cannot tell. */
    static size_t getLongestName (const juce::File& folder);

    /** True when the file's name is longer than its folder allows. */
    static bool isNameTooLong (const juce::File& file);

    /** The path with "." and ".." worked out as text, links left alone. */
    static juce::String getNormalisedPath (const juce::File& file);

    /** True when the normalised path of the file lies strictly below the folder's. */
    static bool isStrictlyBelow (const juce::File& file, const juce::File& folder);

    /** True when the real path of the file is the folder's or lies below it. */
    static bool isSameOrBelow (const juce::File& file, const juce::File& folder);

    /** True when both paths name one existing file or folder: the same real
        path, or hard links to the same inode (on Windows, the same file index
        on the same volume). */
    static bool areSameExistingFile (const juce::File& first, const juce::File& second);

    /** The children of a folder that are folders (findDirectories, links
        followed) or anything else (findFiles), in natural order, without
        hidden entries. A name that is not valid UTF-8 is left out: JUCE's
        strings would change it, so that the entry could be neither read nor
        written back under its own name. */
    static juce::Array<juce::File> listChildren (const juce::File& folder, int whatToLookFor);

    /** Reads a whole regular file of at most maxBytes as UTF-8 text (a
        leading UTF-8 byte-order mark is dropped). Fails, without waiting,
        when the path is a FIFO, a device or a folder, and when the file
        cannot be read, is larger than maxBytes, holds a zero byte or is not
        valid UTF-8. */
    static juce::Result readText (const juce::File& file, juce::int64 maxBytes, juce::String& text);

    /** Turns bytes into text as readText does: a leading UTF-8 byte-order mark
        is dropped; a zero byte or anything that is not valid UTF-8 fails. */
    static juce::Result decodeText (const void* data, size_t size, juce::String& text);

    /** Writes the text as UTF-8 without a byte-order mark, lone line feeds made
        CR LF, into a hidden temporary file beside the target, checks it and
        renames it over the target. The target is untouched on failure. On
        Windows a replaced file keeps its name as the folder holds it (whatever
        the letter case asked for) and its hidden and archive attributes. */
    static juce::Result replaceWithText (const juce::File& target, const juce::String& text);

    /** Renames source onto destination, replacing a file already there in one
        step. Across file systems the content is copied first and the source
        deleted only once the copy is in place (see CrossDiskMove; on Windows
        a folder that is or holds a link is refused, as a copy cannot make
        it again). On Windows two names of one file are refused: replacing a
        file with itself would delete it. */
    static juce::Result moveReplacing (const juce::File& source, const juce::File& destination);

    /** A hidden name beside the target that nothing uses yet. It is short
        and does not grow with the target's name, so any name the folder can
        hold can be written through it. */
    static juce::File createHiddenSibling (const juce::File& target, bool asFolder);
};

} // namespace mxq
