/*
 * Carries out the preset manager's file operations on library entries (rename, new folder, trash,
 * and multi-file move or copy), plus the context menu that starts them. Each operation holds its
 * view, reports failures through postError to the view's router, refreshes the view when done and
 * sets finished so the view can drop it. Rename and new folder wait for a text dialog whose
 * onResult calls dialogFinished, and trash runs at once in its constructor. Move and copy loop in
 * run(), which pauses on a name conflict and resumes from the conflict dialog's callback.
 */
namespace mxq
{

namespace PresetFileOperationHelpers
{
    // Strips the extension by asking for an empty one, and falls back to the full name when that
    // yields no entry; a null entry gives an empty name.
    static juce::String nameWithoutExtension (const LibraryFile::Ptr& file)
    {
        if (file == nullptr)
            return {};

        if (auto bare = file->withExtension ({}))
            return bare->getName();

        return file->getName();
    }

    // Names the user types become file names; these are the ones a library
    // folder cannot take as a child of its own.
    static bool isUsableName (const juce::String& name)
    {
        // Only rejects names that are empty or all whitespace: "  " fails, while " a " passes and
        // reaches getChild untrimmed.
        return name.trim().isNotEmpty();
    }

    static const char* const unusableNameMessage = "The name is empty or not allowed.";
    static const char* const nameTakenMessage = "A file or folder with this name already exists";
}

void ConfigurationManagerView::Pimpl::FileOperation::postError (const juce::String& text) const
{
    // Goes through the owner view's router, the same channel that the menu's reveal failure uses.
    postErrorMessage (view.getRouter(), text);
}

//==============================================================================
ConfigurationManagerView::Pimpl::RenameOperation::RenameOperation (View& v, LibraryFile::Ptr f)
    : FileOperation (v), file (std::move (f))
{
    // Pre-fills the dialog with the name minus its extension, so the user edits only the stem and
    // rename adds the extension back for files.
    dialog.reset (showTextEntryDialog ("RENAME", "Enter New Name", &view,
                                       PresetFileOperationHelpers::nameWithoutExtension (file)));
    // Capturing this holds because the operation owns the dialog, so the dialog cannot outlive it.
    dialog->onResult = [this] (int index) { dialogFinished (index); };
}

juce::Result ConfigurationManagerView::Pimpl::RenameOperation::rename (const LibraryFile::Ptr& file,
                                                                       const juce::String& newName,
                                                                       const juce::String& extension)
{
    using namespace PresetFileOperationHelpers;

    if (file == nullptr)
        return juce::Result::fail ("Nothing to rename.");

    auto parent = file->getParent();
    // An entry without a parent, or an unusable name, leaves destination null, and the rename
    // fails with the unusable-name text.
    auto destination = (parent != nullptr && isUsableName (newName)) ? parent->getChild (newName) : nullptr;

    if (destination == nullptr)
        return juce::Result::fail (unusableNameMessage);

    // Folders keep the typed name as it is; files get the view's preset extension, so typing "Pad"
    // for a preset gives "Pad" plus that extension.
    if (! file->isFolder())
        destination = destination->withExtension (extension);

    if (destination == nullptr)
        return juce::Result::fail (unusableNameMessage);

    // The same name again: nothing to do.
    if (destination->isSameAs (file))
        return juce::Result::ok();

    // A move replaces whatever is at the destination.
    if (destination->exists())
        return juce::Result::fail (nameTakenMessage);

    // Returns the move's own result, so an entry that refuses, such as a read-only one, passes its
    // own text up to the error message.
    return file->moveTo (destination);
}

void ConfigurationManagerView::Pimpl::RenameOperation::dialogFinished (int buttonIndex)
{
    // Button index 1 ends the operation with no rename and no refresh.
    if (buttonIndex == 1)
    {
        finished = true;
        return;
    }

    // Any other button commits, reading the text at this point and not when the dialog was built.
    const auto result = rename (file, dialog->getText(), view.getFileExtension());

    if (result.failed())
        postError ("Rename Failed " + result.getErrorMessage());

    // Refreshes even after a failure; finished then lets the view's next addOperation call delete
    // this object.
    view.refresh();
    finished = true;
}

//==============================================================================
ConfigurationManagerView::Pimpl::NewFolderOperation::NewFolderOperation (View& v, LibraryFile::Ptr f)
    : FileOperation (v), file (std::move (f))
{
    dialog.reset (showTextEntryDialog ("NEW FOLDER", "Enter name for new folder", &view,
                                       PresetFileOperationHelpers::nameWithoutExtension (file)));
    dialog->onResult = [this] (int index) { dialogFinished (index); };
}

void ConfigurationManagerView::Pimpl::NewFolderOperation::dialogFinished (int buttonIndex)
{
    using namespace PresetFileOperationHelpers;

    if (buttonIndex == 1)
    {
        finished = true;
        return;
    }

    const auto name = dialog->getText();
    // A folder entry gets the new folder inside itself and a file entry gets it beside itself, in
    // its parent folder.
    auto parent = file == nullptr ? nullptr : (file->isFolder() ? file : file->getParent());
    auto folder = (parent != nullptr && isUsableName (name)) ? parent->getChild (name) : nullptr;

    // A read-only entry fails with an empty text, which shows as "Create Folder Failed Unknown
    // Error".
    const auto result = folder != nullptr ? folder->createFolder()
                                          : juce::Result::fail (unusableNameMessage);

    if (result.failed())
        postError ("Create Folder Failed " + result.getErrorMessage());

    view.refresh();
    finished = true;
}

//==============================================================================
ConfigurationManagerView::Pimpl::TrashOperation::TrashOperation (View& v, LibraryFile::Ptr file)
    : FileOperation (v)
{
    // There is no dialog: the trash happens during construction, and a null entry fails here,
    // which leads only to the fixed message below.
    const auto result = file != nullptr ? file->moveToTrash() : juce::Result::fail ({});

    if (result.failed())
        postError ("Delete failed. Trash full?");

    view.refresh();
    // The operation is already finished when the view adds it, so the view's next addOperation
    // removes it.
    finished = true;
}

//==============================================================================
ConfigurationManagerView::Pimpl::MoveCopyOperation::MoveCopyOperation (View& v,
                                                                       const juce::Array<LibraryFile::Ptr>& entries,
                                                                       LibraryFile::Ptr destinationFolder)
    : FileOperation (v), isCopy (false), destination (std::move (destinationFolder))
{
    // A bad destination sets abortTransfer, so run() below transfers nothing and only refreshes
    // the view.
    if (! checkDestination (destination))
        decision = abortTransfer;

    // The array holds references, so the entries survive a refresh that rebuilds the rows they
    // came from.
    for (const auto& entry : entries)
        files.add (entry.get());

    run();
}

ConfigurationManagerView::Pimpl::MoveCopyOperation::MoveCopyOperation (View& v,
                                                                       const juce::StringArray& paths,
                                                                       LibraryFile::Ptr destinationFolder)
    : FileOperation (v), isCopy (true), destination (std::move (destinationFolder))
{
    if (! checkDestination (destination))
        decision = abortTransfer;

    // A relative path stays in the list as null, so at its turn run() fails on it and aborts the
    // rest, after the earlier files have been copied.
    for (const auto& path : paths)
    {
        // A relative path would be read against whatever the working folder
        // happens to be.
        if (juce::File::isAbsolutePath (path))
            files.add (new LibraryDiskFile (juce::File (path), nullptr));
        else
            files.add (nullptr);
    }

    run();
}

bool ConfigurationManagerView::Pimpl::MoveCopyOperation::checkDestination (const LibraryFile::Ptr& folder)
{
    // A null folder is only logged, not shown to the user; a read-only one posts a message the
    // user sees.
    if (folder == nullptr)
    {
        AnalyticsManager::log (logSourceFile, destinationLogLine, 0, "Error with destination.");
        return false;
    }

    if (folder->isReadOnly())
    {
        postError ("Destination folder is read-only");
        return false;
    }

    return true;
}

bool ConfigurationManagerView::Pimpl::MoveCopyOperation::liesInside (const LibraryFile::Ptr& target,
                                                                     const LibraryFile::Ptr& source)
{
    // Walks from target up through its parents, target included; moving folder A into A/B gives
    // target A/B/A, which matches A at the third step.
    for (auto entry = target; entry != nullptr; entry = entry->getParent())
        if (entry->isSameAs (source))
            return true;

    return false;
}

juce::Result ConfigurationManagerView::Pimpl::MoveCopyOperation::checkTransfer (const LibraryFile::Ptr& source,
                                                                               const LibraryFile::Ptr& target) const
{
    if (source == nullptr || target == nullptr)
        return juce::Result::fail ("Move or copy failed.");

    // Moves refuse any nesting, while copies only refuse a file onto itself, since a copy reads
    // the source and never removes it.
    if (! isCopy && liesInside (target, source))
        return juce::Result::fail ("Move destination is the same as, or inside, the source location.");

    if (isCopy && source->isSameAs (target))
        return juce::Result::fail ("Source and destination are the same file.");

    return juce::Result::ok();
}

juce::Result ConfigurationManagerView::Pimpl::MoveCopyOperation::transferOne (const LibraryFile::Ptr& source,
                                                                             const LibraryFile::Ptr& target) const
{
    // A copy goes through text, loadText then saveText, so nothing is written when the load fails.
    if (isCopy)
    {
        juce::String text;
        const auto loaded = source->loadText (text);

        if (loaded.failed())
            return loaded;

        return target->saveText (text);
    }

    return source->moveTo (target);
}

void ConfigurationManagerView::Pimpl::MoveCopyOperation::showConflictDialog()
{
    // Replaces the dialog whose button may be what brought us here; the
    // dialog allows that.
    dialog.reset (new GenericDialog());
    // The order of the buttons gives indices 0 to 4, which match abortTransfer to skipAll; Escape
    // is bound to Abort.
    dialog->addButton ("Abort", juce::KeyPress (juce::KeyPress::escapeKey));
    dialog->addButton ("Replace", juce::KeyPress());
    dialog->addButton ("Replace All", juce::KeyPress());
    dialog->addButton ("Skip", juce::KeyPress());
    dialog->addButton ("Skip All", juce::KeyPress());
    dialog->showInside (&view);
    dialog->onResult = [this] (int index)
    {
        // Any index outside 0 to 4 becomes abortTransfer, so askUser (5) can never be chosen here.
        decision = juce::isPositiveAndBelow (index, (int) askUser) ? index : (int) abortTransfer;
        // Resumes with the conflicting file still first in the list, now under the chosen
        // decision.
        run();
    };
    dialog->setMessage ("A file with the same name was found in the target location. What do you want to do?");
}

void ConfigurationManagerView::Pimpl::MoveCopyOperation::fail (const juce::Result& result)
{
    // E.g. "Could not move or copy file. (Source and destination are the same file.)".
    postError ("Could not move or copy file. (" + result.getErrorMessage() + ")");
    // abortTransfer stops the loop and finished lets the view drop the operation, even though
    // files remain listed.
    decision = abortTransfer;
    finished = true;

    // What was transferred before the failure stays transferred: show it.
    view.refresh();
}

void ConfigurationManagerView::Pimpl::MoveCopyOperation::run()
{
    // Always works on the first file and removes it only once it has been dealt with, so a pause
    // for the dialog resumes on the same file.
    while (! files.isEmpty() && decision != abortTransfer)
    {
        LibraryFile::Ptr source (files.getFirst().get());
        // The target takes the source's name inside the destination; a null source gives a null
        // target, which checkTransfer rejects.
        auto target = source != nullptr ? destination->getChild (source->getName()) : nullptr;
        const bool exists = target != nullptr && target->exists();

        // skipOne covers a single conflict and then returns to askUser, while skipAll lasts for
        // the rest; files without a conflict are never skipped.
        if (exists && decision == skipOne)
        {
            decision = askUser;
            files.remove (0);
            continue;
        }

        if (exists && decision == skipAll)
        {
            files.remove (0);
            continue;
        }

        // Only files that are not skipped get checked, so a skipped file raises no error.
        const auto check = checkTransfer (source, target);

        if (check.failed())
        {
            fail (check);
            return;
        }

        // E.g. a conflict under askUser falls past this to the dialog; answering Replace (1) sets
        // replaceOne, this branch transfers the file, and the decision goes back to askUser for
        // the next conflict.
        if (! exists || decision == replaceOne || decision == replaceAll)
        {
            const auto transferred = transferOne (source, target);

            if (transferred.failed())
            {
                fail (transferred);
                return;
            }

            if (decision == replaceOne)
                decision = askUser;

            files.remove (0);
            continue;
        }

        // Pauses with the file still first; the dialog's callback calls run() again.
        showConflictDialog();
        break;
    }

    // A pause leaves finished false, so the view keeps this operation while its dialog waits.
    if (files.isEmpty())
        finished = true;

    view.refresh();
}

//==============================================================================
ConfigurationManagerView::Pimpl::LibraryFileOperations::LibraryFileOperations (LibraryFile::Ptr f, View* v)
    : file (std::move (f)), view (v)
{
}

ConfigurationManagerView::Pimpl::LibraryFileOperations::~LibraryFileOperations() = default;

juce::PopupMenu ConfigurationManagerView::Pimpl::LibraryFileOperations::buildContextMenu (const LibraryFile::Ptr& entry)
{
    // A null entry counts as read-only, leaving only reveal and refresh enabled; a top-level
    // folder can take new folders but cannot be renamed or trashed.
    const bool readOnly = entry == nullptr || entry->isReadOnly();
    const bool topLevel = entry != nullptr && entry->isTopLevelFolder();

    juce::PopupMenu menu;
    menu.addItem (renameItem, "Rename", ! readOnly && ! topLevel);
    menu.addItem (newFolderItem, "New Folder", ! readOnly);
    menu.addSeparator();
    menu.addItem (trashItem, "Move to Trash", ! readOnly && ! topLevel);
    menu.addSeparator();
    menu.addItem (revealItem, "Show in Explorer", true);
    menu.addItem (refreshItem, "Refresh", true);
    return menu;
}

void ConfigurationManagerView::Pimpl::LibraryFileOperations::showContextMenu()
{
    if (view == nullptr || file == nullptr)
        return;

    // The choice may come after a refresh has deleted this row or tree item:
    // the callback holds the entry and the view, never this object.
    const juce::Component::SafePointer<View> safeView (view);
    const LibraryFile::Ptr entry (file);

    // showMenu uses the presenter when one is set, else an asynchronous popup; in both cases the
    // callback first checks that the view still exists.
    view->pimpl->showMenu (buildContextMenu (entry), [safeView, entry] (int itemId)
    {
        if (auto* v = safeView.getComponent())
            performMenuChoice (entry, *v, itemId);
    });
}

bool ConfigurationManagerView::Pimpl::LibraryFileOperations::performMenuChoice (const LibraryFile::Ptr& entry,
                                                                                View& view, int itemId)
{
    // A null entry does nothing and returns false, the same as an unknown item id.
    if (entry == nullptr)
        return false;

    switch (itemId)
    {
        // The view takes ownership and first drops the operations that have finished; a trash
        // operation is already finished by then.
        case renameItem:     view.addOperation (new RenameOperation (view, entry)); return true;
        case newFolderItem:  view.addOperation (new NewFolderOperation (view, entry)); return true;
        case trashItem:      view.addOperation (new TrashOperation (view, entry)); return true;

        case revealItem:
            // Only disk-backed entries can be revealed, and others post the fixed message;
            // desktopOpener is used without a check, so it must be set before a reveal is chosen.
            if (auto* disk = dynamic_cast<LibraryDiskFile*> (entry.get()))
                view.pimpl->desktopOpener->revealFile (disk->getFile());
            else
                postErrorMessage (view.getRouter(), notADiskFileMessage);

            return true;

        case refreshItem:
            view.refresh();
            return true;

        // A dismissed menu (id 0) and any other id do nothing.
        default:
            return false;
    }
}

} // namespace mxq
