#pragma once

namespace mxq
{

/** The manager's inside: the target, the router, the shared row height and
    the list view that fills it. */
class ConfigurationManagerView::Pimpl : public juce::Component
{
public:
    class View;
    class ListView;
    class FolderTree;
    class LibraryFileOperations;
    class LibraryFileTreeItem;
    class LibraryFileListItem;
    struct FileOperation;
    class RenameOperation;
    class NewFolderOperation;
    class TrashOperation;
    class MoveCopyOperation;

    Pimpl (ConfigurationTarget& target, MessageRouterProxy& router);
    ~Pimpl() override;

    void resized() override;

    /** Loads the preset; a failed load leaves everything as it was. */
    void loadPresetFile (LibraryFile::Ptr file);

    /** Shows a context menu through the presenter. */
    void showMenu (const juce::PopupMenu& menu, std::function<void (int)> onChoice);

    ListView& getListView() noexcept   { return *listView; }

    ConfigurationTarget& target;
    const int rowHeight = 16;
    AutoMessageHandler<MessageRouterProxy> messageHandler;

private:
    std::unique_ptr<ListView> listView;

public:
    MessageRouterProxy* router;
    DesktopOpener* desktopOpener = &DesktopOpener::getDefault();
    ConfigurationManagerView::MenuPresenter menuPresenter;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pimpl)
};

//==============================================================================
/** What the list view is to the file operations: it follows the target's
    library, owns the operations still waiting for an answer and shows one
    folder. */
class ConfigurationManagerView::Pimpl::View : public juce::Component,
                                               public ConfigurationTarget::Listener
{
public:
    View (Pimpl& owner, ConfigurationTarget& target);
    ~View() override;

    /** Shows the folder's files. */
    virtual void setFolder (LibraryFile::Ptr folder);

    /** Reads the library again. */
    virtual void refresh() = 0;

    void currentPresetChanged (ConfigurationTarget*) override;
    void presetLibraryChanged (ConfigurationTarget*) override;

    /** Takes ownership, after destroying every operation that has finished. */
    void addOperation (FileOperation* operation);

    /** The preset file extension, without its dot. */
    juce::String getFileExtension() const;

    MessageRouterProxy* getRouter() const noexcept   { return pimpl->router; }

    juce::OwnedArray<FileOperation> pendingOperations;
    LibraryFile::Ptr currentFolder;
    Pimpl* pimpl;
    ConfigurationTarget* target;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (View)
};

} // namespace mxq
