#pragma once

namespace mxq
{

/** A folder of the manager's tree. Its sub-folders are read when it opens. */
class ConfigurationManagerView::Pimpl::LibraryFileTreeItem : public juce::TreeViewItem,
                                                             public LibraryFileOperations
{
public:
    LibraryFileTreeItem (ListView& owner, LibraryFile::Ptr folder);
    ~LibraryFileTreeItem() override;

    /** Selects the item for the folder, opening the folders above it; false
        when there is none below this item. */
    bool selectFolder (const LibraryFile::Ptr& folder);

    /** Where entries dropped on this item go. */
    LibraryFile::Ptr getDropFolder() const;

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged (bool isNowOpen) override;
    int getItemHeight() const override;
    void paintItem (juce::Graphics&, int width, int height) override;
    void itemClicked (const juce::MouseEvent&) override;
    void itemSelectionChanged (bool isNowSelected) override;
    juce::var getDragSourceDescription() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int insertIndex) override;
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails&, int insertIndex) override;

    /** The entries of the selected rows, in row order. */
    static juce::Array<LibraryFile::Ptr> collectListSelection (const juce::ListBox& listBox);

    /** The folders of the selected items, in selection order. */
    static juce::Array<LibraryFile::Ptr> collectTreeSelection (const FolderTree& tree);

    /** An existing regular file, given by its full path, whose extension is
        exactly this one (given without its dot). */
    static bool isPresetFilePath (const juce::String& path, const juce::String& extension);

    ListView* owner;
    juce::ReferenceCountedArray<LibraryFile> subFolders;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryFileTreeItem)
};

/** The folder tree: the library's top-level folders under a hidden root. */
class ConfigurationManagerView::Pimpl::FolderTree : public juce::TreeView
{
public:
    FolderTree (ListView& owner, ConfigurationTarget& target);
    ~FolderTree() override;

    /** Reads the library again, keeping which folders were open and the
        scroll position. */
    void refresh();
    void rebuild();

    /** Selects the folder's item, or nothing when it has none. */
    void selectFolder (const LibraryFile::Ptr& folder);

    std::unique_ptr<LibraryFileTreeItem> rootFolderItem;
    std::unique_ptr<juce::XmlElement> savedOpenness;
    LibraryFile::Ptr libraryRoot;
    ListView& owner;
    ConfigurationTarget& target;

    static constexpr int indent = 10;
    static constexpr int opennessRestorePasses = 10;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderTree)
};

/** A row of the file list. It takes no clicks: the list box's row does. */
class ConfigurationManagerView::Pimpl::LibraryFileListItem : public juce::Component,
                                                             public LibraryFileOperations
{
public:
    explicit LibraryFileListItem (ListView& owner);

    void paint (juce::Graphics&) override;

    bool selected = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryFileListItem)
};

/** The manager's face: the folder tree on the left third, the files of the
    chosen folder on the right. */
class ConfigurationManagerView::Pimpl::ListView : public View,
                                                   public juce::ListBoxModel
{
public:
    ListView (Pimpl& owner, ConfigurationTarget& target);
    ~ListView() override;

    void resized() override;
    void paint (juce::Graphics&) override;

    void setFolder (LibraryFile::Ptr folder) override;
    void refresh() override;

    /** The entry of the row, or null. */
    LibraryFile::Ptr getFile (int row) const;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

    FolderTree folderTree;
    juce::ListBox listBox;
    juce::ReferenceCountedArray<LibraryFile> files;

    /** What list rows and tree folders call a drag of theirs. */
    static constexpr const char* dragDescription = "FileItem";

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListView)
};

} // namespace mxq
