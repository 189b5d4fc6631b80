#pragma once

namespace mxq
{

/** Keeps a file that could not be read out of a writer's way without losing
    a byte of it: the file is renamed, beside itself, before anything is
    written under its name.
*/
namespace KeepAside
{
    struct Result
    {
        enum class Outcome
        {
            keptAside,  // the file has a new name: keptAs
            gone,       // nothing had the name (another process moved it first)
            failed      // the file was left where it is: error says why
        };

        Outcome outcome = Outcome::failed;
        juce::File keptAs;
        juce::String error;
    };

    /** Moves whatever has the file's name aside, to "<name>.unreadable", or
        to "<name>.2.unreadable", "<name>.3.unreadable" and so on when that is
        taken (a link to nowhere takes a name too, and is left alone). A
        FIFO, a socket, a device node, a link or a folder moves as it is; the
        file is never opened, copied or written over.

        Processes racing to move the same file: one keeps it, the others find
        it gone. Where a rename is not one atomic step by name (linking and
        unlinking on a file system without Linux's no-replace rename; on
        Windows, a move by a handle opened before another process moved the
        file), the file first gets a name of its own,
        "<name>.unreadable-<random hex>", so that no two callers both keep
        it and no unlink takes a file that someone put under the name
        meanwhile. When it cannot be renamed on from there (no hard links),
        it stays under that name, which is then where it was kept. A folder
        cannot take that way (the private name is held by an empty file,
        which no folder replaces): without the atomic rename it is left where
        it is, and the outcome is failed.
    */
    Result moveAside (const juce::File& file,
                      NoReplaceRename::Method method = NoReplaceRename::Method::automatic);

    /** The name the file gets when the names before it are taken: number 1
        is "<name>.unreadable", number n "<name>.n.unreadable".
    */
    juce::File keptName (const juce::File& file, int number);

    /** Names tried before moveAside gives up. */
    constexpr int maxNumber = 1000;
}

} // namespace mxq
