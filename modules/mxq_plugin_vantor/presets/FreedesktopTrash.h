#pragma once

namespace mxq
{

/** Moves files and folders into the desktop's trash the way file managers
    expect, so that they can be restored from there: the entry goes into the
    trash's "files" folder and a ".trashinfo" record in "info" says where it
    came from and when.

    The user's own trash ($XDG_DATA_HOME/Trash, by default
    ~/.local/share/Trash) takes entries from its own file system; an entry on
    another file system goes to the trash at the top of that mount,
    ".Trash/<uid>" when the administrator provides a sticky ".Trash" folder
    there, else ".Trash-<uid>".
*/
struct FreedesktopTrash
{
    /** Succeeds for a path that does not exist. */
    static bool moveToTrash (const juce::File& file);

    /** The user's own trash folder (it may not exist yet). */
    static juce::File getHomeTrash();

    /** The text of the record for an entry deleted at the given local time;
        pathToRecord is absolute for the user's trash and relative to the
        mount's top for a mount's trash. */
    static juce::String createTrashInfo (const juce::String& pathToRecord, juce::Time deletionTime);
};

} // namespace mxq
