#pragma once

namespace mxq
{

/** A file operation of the manager that may outlive the call that started
    it, waiting for the user's answer in a dialog. The view owns it and
    destroys it once it has finished. */
struct ConfigurationManagerView::Pimpl::FileOperation
{
    explicit FileOperation (View& owner) : view (owner) {}
    virtual ~FileOperation() = default;

    bool finished = false;
    View& view;

    /** Sends a text the user must see. */
    void postError (const juce::String& text) const;

    JUCE_DECLARE_NON_COPYABLE (FileOperation)
};

/** Asks for a new name and renames the entry (a preset keeps the preset
    extension). Refuses names that are empty, would leave the folder, or
    belong to an entry that exists already. */
class ConfigurationManagerView::Pimpl::RenameOperation : public FileOperation
{
public:
    RenameOperation (View& view, LibraryFile::Ptr file);

    void dialogFinished (int buttonIndex);

    /** The rename itself, without dialog or refresh. */
    static juce::Result rename (const LibraryFile::Ptr& file, const juce::String& newName,
                                const juce::String& extension);

    LibraryFile::Ptr file;
    std::unique_ptr<GenericDialog> dialog;
};

/** Asks for a name and makes a folder of it inside the entry (a folder) or
    beside it (a file). */
class ConfigurationManagerView::Pimpl::NewFolderOperation : public FileOperation
{
public:
    NewFolderOperation (View& view, LibraryFile::Ptr file);

    void dialogFinished (int buttonIndex);

    LibraryFile::Ptr file;
    std::unique_ptr<GenericDialog> dialog;
};

/** Moves the entry to the trash, all in the constructor. */
class ConfigurationManagerView::Pimpl::TrashOperation : public FileOperation
{
public:
    TrashOperation (View& view, LibraryFile::Ptr file);
};

/** Moves library entries, or copies dropped disk files, into a folder,
    asking what to do when a name is taken. */
class ConfigurationManagerView::Pimpl::MoveCopyOperation : public FileOperation
{
public:
    enum ConflictDecision
    {
        abortTransfer = 0,
        replaceOne = 1,
        replaceAll = 2,
        skipOne = 3,
        skipAll = 4,
        askUser = 5
    };

    /** Moves the entries, in this order. */
    MoveCopyOperation (View& view, const juce::Array<LibraryFile::Ptr>& entries, LibraryFile::Ptr destination);

    /** Copies the files at these full paths, in this order. */
    MoveCopyOperation (View& view, const juce::StringArray& paths, LibraryFile::Ptr destination);

    bool checkDestination (const LibraryFile::Ptr& folder);
    juce::Result checkTransfer (const LibraryFile::Ptr& source, const LibraryFile::Ptr& target) const;
    juce::Result transferOne (const LibraryFile::Ptr& source, const LibraryFile::Ptr& target) const;
    void showConflictDialog();
    void run();

    /** Whether target is source or lies somewhere below it. */
    static bool liesInside (const LibraryFile::Ptr& target, const LibraryFile::Ptr& source);

    int decision = askUser;
    juce::ReferenceCountedArray<LibraryFile> files;
    bool isCopy;
    LibraryFile::Ptr destination;
    std::unique_ptr<GenericDialog> dialog;

    static constexpr const char* logSourceFile = "mxq_plugin_vantor/ui/preset_manager";
    static constexpr int destinationLogLine = 334;

private:
    void fail (const juce::Result& result);
};

/** The context menu and the file operations that every entry of the
    manager carries, a list row as well as a tree folder. */
class ConfigurationManagerView::Pimpl::LibraryFileOperations
{
public:
    enum MenuItemIds
    {
        renameItem = 3,
        newFolderItem = 4,
        trashItem = 5,
        revealItem = 8,
        refreshItem = 9
    };

    LibraryFileOperations (LibraryFile::Ptr file, View* view);
    virtual ~LibraryFileOperations();

    /** Opens the entry's menu; the choice arrives later, and acts on the
        entry even if this row or tree item is gone by then. */
    void showContextMenu();

    /** The menu as it is shown for the entry. */
    static juce::PopupMenu buildContextMenu (const LibraryFile::Ptr& file);

    /** Does what the menu item stands for; false for no item. */
    static bool performMenuChoice (const LibraryFile::Ptr& file, View& view, int itemId);

    LibraryFile::Ptr file;
    View* view;

    static constexpr const char* notADiskFileMessage =
        "This isn't a real disk file so you can't reveal it in the finder/explorer";

private:
    JUCE_DECLARE_NON_COPYABLE (LibraryFileOperations)
};

} // namespace mxq
