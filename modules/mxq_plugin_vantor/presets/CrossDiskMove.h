#pragma once

namespace mxq
{

/** Moves a library file or folder to another file system, where a rename
    cannot reach, so that the outcome is what the rename would have given.

    The whole tree is looked at first, without following a single link: a
    pipe, socket or device anywhere in it refuses the move before anything is
    copied, as copying one would wait for ever or never end, and so does a
    disk mounted inside it. Then regular files are copied byte for byte,
    exactly as long as they were when looked at, folders are made anew and
    links are made again with the same target text; permissions, owners
    (where allowed) and times go with them. The copy
    is built under a hidden name beside the destination and renamed into place
    only once it is whole; only then is the original removed. Any failure
    before that removes the partial copy and leaves the original as it was.
*/
struct CrossDiskMove
{
    /** The refusals the user sees as they are. */
    static constexpr const char* folderHoldsSpecialFileText = "Could not move: the folder contains a pipe or a device.";
    static constexpr const char* fileIsSpecialText = "Could not move: the file is a pipe or a device.";
    static constexpr const char* folderTooDeepText = "Could not move: the folder is nested too deeply to be moved to another disk.";
    static constexpr const char* folderHoldsAnotherDiskText = "Could not move: the folder holds another disk.";

    /** The destination holds the whole copy; what is left of the original
        is what could not be removed, or was changed after it was copied. */
    static constexpr const char* originalPartlyLeftText = "Moved, but part of the original could not be removed.";

    /** Folders nested deeper than this below the moved one are not moved to
        another disk: every level holds folders open while it is copied. */
    static constexpr int maxDepth = 128;

   #if ! JUCE_WINDOWS
    /** Moves source onto destination (its new full path), replacing a file or
        an empty folder already there as rename does. */
    static juce::Result move (const juce::File& source, const juce::File& destination);
   #else
    /** A folder goes to another volume as a copy, which cannot make links
        again as they were: one that is or holds a link or junction stays. */
    static constexpr const char* folderHoldsLinkText = "Could not move: the folder contains a link.";
    static constexpr const char* folderIsLinkText = "Could not move: the folder is a link.";
   #endif

    /** True for the failures whose text is meant for the user: the refusals
        and a move that left part of the original behind. */
    static bool isRefusalForTheUser (const juce::Result& result);
};

} // namespace mxq
