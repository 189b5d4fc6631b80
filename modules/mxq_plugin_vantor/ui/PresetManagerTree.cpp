/*
 * Builds the manager's two panes: a folder tree whose items read their sub-folders only when
 * opened, and a file list showing the entries of the selected folder. Selecting a tree item calls
 * ListView::setFolder, which refills the list and then selects the matching tree item, opening the
 * folders above it. Drops on a tree item, whether preset files from outside or list rows and tree
 * folders carrying the shared drag tag, become MoveCopyOperations handed to the view from the
 * message loop. ListView::refresh rebuilds the tree while keeping which folders were open, then
 * shows the current folder again, or the first folder when it is gone.
 */
namespace mxq
{

ConfigurationManagerView::Pimpl::LibraryFileTreeItem::LibraryFileTreeItem (ListView& listView, LibraryFile::Ptr folder)
    : LibraryFileOperations (std::move (folder), &listView), owner (&listView)
{
}

ConfigurationManagerView::Pimpl::LibraryFileTreeItem::~LibraryFileTreeItem() = default;

bool ConfigurationManagerView::Pimpl::LibraryFileTreeItem::selectFolder (const LibraryFile::Ptr& folder)
{
    // A null item or a null target folder never matches, so FolderTree::selectFolder (nullptr)
    // ends up clearing the selection.
    if (file == nullptr || folder == nullptr)
        return false;

    if (file->isSameAs (folder))
    {
        setSelected (true, true, juce::sendNotification);
        return true;
    }

    // Prunes the search: when the folder is not inside this item's folder, no item below this one
    // can hold it.
    if (! folder->isSameOrInside (file))
        return false;

    // Opening runs itemOpennessChanged, which builds the sub-items; without this step a closed
    // folder has no children to search.
    setOpen (true);

    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* item = dynamic_cast<LibraryFileTreeItem*> (getSubItem (i)))
            if (item->selectFolder (folder))
                return true;

    return false;
}

LibraryFile::Ptr ConfigurationManagerView::Pimpl::LibraryFileTreeItem::getDropFolder() const
{
    if (file == nullptr)
        return nullptr;

    // For an entry that is not a folder, the drop goes into the folder that holds it.
    return file->isFolder() ? file : file->getParent();
}

bool ConfigurationManagerView::Pimpl::LibraryFileTreeItem::mightContainSubItems()
{
    if (file == nullptr)
        return false;

    // Reads the folder's sub-folders on every call just to decide whether to draw an open button;
    // an empty folder shows none.
    juce::Array<LibraryFile::Ptr> folders;
    file->getSubFolders (folders);
    return ! folders.isEmpty();
}

juce::String ConfigurationManagerView::Pimpl::LibraryFileTreeItem::getUniqueName() const
{
    if (file == nullptr)
        return {};

    // The tree's openness state is saved and restored by these names, so items are matched by
    // location across rebuilds; the plain name is used only when there is no location description.
    const auto location = file->getLocationDescription();
    return location.isNotEmpty() ? location : file->getName();
}

void ConfigurationManagerView::Pimpl::LibraryFileTreeItem::itemOpennessChanged (bool isNowOpen)
{
    // Closing keeps the existing sub-items; only an opening reads the folder again.
    if (! isNowOpen || file == nullptr)
        return;

    juce::Array<LibraryFile::Ptr> folders;
    file->getSubFolders (folders);

    subFolders.clear();

    for (const auto& folder : folders)
        subFolders.add (folder.get());

    // Every old sub-item is deleted and replaced, so a folder that is opened again shows its
    // current contents.
    clearSubItems();

    for (auto* folder : subFolders)
        addSubItem (new LibraryFileTreeItem (*owner, folder));
}

int ConfigurationManagerView::Pimpl::LibraryFileTreeItem::getItemHeight() const
{
    // The same row height as the file list, taken from the Pimpl.
    return owner->pimpl->rowHeight;
}

void ConfigurationManagerView::Pimpl::LibraryFileTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    if (isSelected())
        g.fillAll (Palette::selection);

    // An item without a file paints only its selection background.
    if (file == nullptr)
        return;

    g.setColour (Palette::textBright);
    g.setFont (12.0f);
    g.drawText (file->getDisplayName(), 5, 0, width, height, juce::Justification::left, false);
}

void ConfigurationManagerView::Pimpl::LibraryFileTreeItem::itemClicked (const juce::MouseEvent& e)
{
    // Only popup clicks open the context menu; plain clicks are left to the tree's own selection
    // handling.
    if (e.mods.isPopupMenu())
        showContextMenu();
}

void ConfigurationManagerView::Pimpl::LibraryFileTreeItem::itemSelectionChanged (bool isNowSelected)
{
    // Deselection changes nothing; a selection makes the list show this folder, and setFolder then
    // calls back into the tree through FolderTree::selectFolder.
    if (isNowSelected)
        owner->setFolder (file);
}

juce::var ConfigurationManagerView::Pimpl::LibraryFileTreeItem::getDragSourceDescription()
{
    // Tree folders carry the same tag as list rows, so either kind of drag is accepted by
    // isInterestedInDragSource.
    return ListView::dragDescription;
}

bool ConfigurationManagerView::Pimpl::LibraryFileTreeItem::isPresetFilePath (const juce::String& path,
                                                                            const juce::String& extension)
{
    // An empty extension or a relative path is rejected before the disk is touched.
    if (extension.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    const juce::File candidate (path);
    const auto name = candidate.getFileName();
    // For the extension "preset" the suffix ".preset" has 7 characters; "Bass.preset" has 11, and
    // its last dot is at index 4 = 11 - 7, so it passes.
    const auto suffix = "." + extension;

    // The last dot must start exactly the extension: "a.xpreset" or
    // "a.preset.txt" are other kinds of file, and ".preset" alone is hidden.
    return candidate.existsAsFile()
        && name.length() > suffix.length()
        && name.endsWith (suffix)
        && name.lastIndexOfChar ('.') == name.length() - suffix.length();
}

bool ConfigurationManagerView::Pimpl::LibraryFileTreeItem::isInterestedInFileDrag (const juce::StringArray& paths)
{
    const auto folder = getDropFolder();

    // A missing or read-only destination refuses every drag.
    if (folder == nullptr || folder->isReadOnly())
        return false;

    const auto extension = owner->getFileExtension();

    // All or nothing: one path that is not a preset file refuses the whole drag, while an empty
    // list of paths is accepted.
    for (const auto& path : paths)
        if (! isPresetFilePath (path, extension))
            return false;

    return true;
}

void ConfigurationManagerView::Pimpl::LibraryFileTreeItem::filesDropped (const juce::StringArray& paths, int)
{
    // The refresh that follows rebuilds the tree and so deletes this item:
    // the copy starts once this call has returned.
    const juce::Component::SafePointer<View> safeView (owner);
    // Read now, while the item still exists; the lambda holds only copies of the paths and the
    // folder.
    const auto folder = getDropFolder();

    juce::MessageManager::callAsync ([safeView, paths, folder]
    {
        if (auto* v = safeView.getComponent())
        {
            // The view takes ownership of the operation; the refresh that follows re-reads the
            // library.
            v->addOperation (new MoveCopyOperation (*v, paths, folder));
            v->refresh();
        }
    });
}

bool ConfigurationManagerView::Pimpl::LibraryFileTreeItem::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    const auto folder = getDropFolder();

    // Only internal drags tagged with the list's drag description, and only onto a writable
    // folder.
    return folder != nullptr && ! folder->isReadOnly()
        && details.description.toString() == ListView::dragDescription;
}

juce::Array<LibraryFile::Ptr> ConfigurationManagerView::Pimpl::LibraryFileTreeItem::collectListSelection (const juce::ListBox& listBox)
{
    juce::Array<LibraryFile::Ptr> entries;

    // The list box's model has to be a ListView; any other model yields no entries.
    if (auto* list = dynamic_cast<ListView*> (listBox.getModel()))
    {
        const auto rows = listBox.getSelectedRows();

        for (int i = 0; i < rows.size(); ++i)
            if (auto entry = list->getFile (rows[i]))
                entries.add (entry);
    }

    return entries;
}

juce::Array<LibraryFile::Ptr> ConfigurationManagerView::Pimpl::LibraryFileTreeItem::collectTreeSelection (const FolderTree& tree)
{
    juce::Array<LibraryFile::Ptr> entries;

    for (int i = 0; i < tree.getNumSelectedItems(); ++i)
        if (auto* item = dynamic_cast<LibraryFileTreeItem*> (tree.getSelectedItem (i)))
            if (item->file != nullptr)
                entries.add (item->file);

    return entries;
}

void ConfigurationManagerView::Pimpl::LibraryFileTreeItem::itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int)
{
    if (details.description.toString() != ListView::dragDescription)
        return;

    juce::Array<LibraryFile::Ptr> entries;

    // The drag source decides where the entries come from; any other source leaves the list empty.
    if (auto* listBox = dynamic_cast<juce::ListBox*> (details.sourceComponent.get()))
        entries = collectListSelection (*listBox);
    else if (auto* tree = dynamic_cast<FolderTree*> (details.sourceComponent.get()))
        entries = collectTreeSelection (*tree);

    // As for dropped files: the move refreshes the tree, which deletes this item.
    const juce::Component::SafePointer<View> safeView (owner);
    const auto folder = getDropFolder();

    juce::MessageManager::callAsync ([safeView, entries, folder]
    {
        if (auto* v = safeView.getComponent())
            v->addOperation (new MoveCopyOperation (*v, entries, folder));
    });
}

//==============================================================================
ConfigurationManagerView::Pimpl::FolderTree::FolderTree (ListView& ownerView, ConfigurationTarget& t)
    : juce::TreeView (juce::String()), owner (ownerView), target (t)
{
    // The root item is built from the target's library root as it is at construction.
    libraryRoot = target.getLibraryRoot();
    rootFolderItem = std::make_unique<LibraryFileTreeItem> (owner, libraryRoot);
    setRootItem (rootFolderItem.get());
    setIndentSize (indent);
    // With the root hidden, the top-level folders fill the first rows.
    setRootItemVisible (false);
}

ConfigurationManagerView::Pimpl::FolderTree::~FolderTree()
{
    // The tree must let go of its root before the root is deleted.
    setRootItem (nullptr);
    rootFolderItem.reset();
}

void ConfigurationManagerView::Pimpl::FolderTree::refresh()
{
    // Passing true also saves the scroll position.
    savedOpenness = getOpennessState (true);
    rebuild();

    // Each pass can only open folders whose parents the one before opened.
    if (savedOpenness != nullptr)
        for (int i = 0; i < opennessRestorePasses; ++i)
            restoreOpennessState (*savedOpenness, false);
}

void ConfigurationManagerView::Pimpl::FolderTree::rebuild()
{
    // Reading the root again lets a library whose root has changed show its new folders.
    libraryRoot = target.getLibraryRoot();
    // The tree lets go of the old root before the assignment below deletes it.
    setRootItem (nullptr);
    rootFolderItem = std::make_unique<LibraryFileTreeItem> (owner, libraryRoot);
    setRootItem (rootFolderItem.get());
}

void ConfigurationManagerView::Pimpl::FolderTree::selectFolder (const LibraryFile::Ptr& folder)
{
    // A null folder, or one that no item of the tree matches, leaves nothing selected.
    if (rootFolderItem == nullptr || ! rootFolderItem->selectFolder (folder))
        clearSelectedItems();
}

//==============================================================================
ConfigurationManagerView::Pimpl::LibraryFileListItem::LibraryFileListItem (ListView& ownerView)
    : LibraryFileOperations (nullptr, &ownerView)
{
    // Clicks reach the list box's row, so selection, double-clicks and popup clicks all arrive at
    // the ListBoxModel; the entry is set later by refreshComponentForRow.
    setInterceptsMouseClicks (false, false);
}

void ConfigurationManagerView::Pimpl::LibraryFileListItem::paint (juce::Graphics& g)
{
    if (selected)
    {
        setVerticalGradientFill (g, getLocalBounds(), Palette::selection, 0.8f);
        g.fillAll();
    }

    const bool isFolder = file != nullptr && file->isFolder();
    // Folders are marked with a dimmer dot, at 70% brightness.
    g.setColour (Palette::textBright.withMultipliedBrightness (isFolder ? 0.7f : 1.0f));

    // The dot sits 5 px in from the top left; a 16 px row gives a diameter of 6 px, and the name
    // starts one row height in from the left.
    const auto diameter = (float) (getHeight() - 10);
    g.fillEllipse (5.0f, 5.0f, diameter, diameter);

    if (file != nullptr)
        g.drawText (file->getDisplayName(), getLocalBounds().withTrimmedLeft (getHeight()),
                    juce::Justification::left, false);
}

//==============================================================================
ConfigurationManagerView::Pimpl::ListView::ListView (Pimpl& owner, ConfigurationTarget& t)
    : View (owner, t), folderTree (*this, t), listBox (juce::String(), nullptr)
{
    files.clear();

    addAndMakeVisible (listBox);
    addAndMakeVisible (folderTree);

    listBox.setModel (this);
    // The rows match the tree's item height, both coming from Pimpl::rowHeight.
    listBox.setRowHeight (owner.rowHeight);
    listBox.updateContent();
    // Transparent, so the "Empty Folder" text that ListView::paint draws behind the list box shows
    // through.
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);

    // Right after set-up the item at y 0 is the hidden root; row 0 is the
    // first top-level folder.
    if (auto* first = folderTree.getItemOnRow (0))
        if (first->canBeSelected())
            first->setSelected (true, true, juce::sendNotification);
}

ConfigurationManagerView::Pimpl::ListView::~ListView()
{
    // The list box is destroyed after this body, so it is detached first and cannot call into the
    // model while it is being destroyed.
    listBox.setModel (nullptr);
}

void ConfigurationManagerView::Pimpl::ListView::resized()
{
    // With a width of 600, third is 200: the tree spans 0 to 195 and the list starts at 205 with a
    // width of 395, and paint draws the divider at x 199.
    const auto third = getWidth() / 3;
    folderTree.setBounds (0, 0, third - 5, getHeight());
    listBox.setBounds (third + 5, 0, getWidth() - (third + 5), getHeight());
}

void ConfigurationManagerView::Pimpl::ListView::paint (juce::Graphics& g)
{
    // With no entries, the text is drawn where the list box is and shows through its transparent
    // background.
    if (getNumRows() == 0)
    {
        g.setColour (Palette::text);
        g.drawText ("Empty Folder", listBox.getBounds(), juce::Justification::centred, false);
    }

    const auto x = (float) (folderTree.getRight() + 4);
    juce::Path line;
    line.addLineSegment (juce::Line<float> (x, 0.0f, x, (float) getHeight()), 2.0f);
    g.setColour (Palette::background);
    g.fillPath (line);
}

void ConfigurationManagerView::Pimpl::ListView::setFolder (LibraryFile::Ptr folder)
{
    // The row selection survives only when the same folder is shown again, as after a refresh; any
    // other folder, or null, clears it, because the old row numbers would point at other entries.
    if (folder == nullptr || currentFolder == nullptr || ! folder->isSameAs (currentFolder))
        listBox.deselectAllRows();

    View::setFolder (folder);

    files.clear();

    if (folder != nullptr)
    {
        juce::Array<LibraryFile::Ptr> listed;
        // Only entries that match the preset extension are listed.
        folder->getFiles (listed, getFileExtension());

        for (const auto& entry : listed)
            files.add (entry.get());
    }

    listBox.updateContent();
    // The tree follows the list; a null folder clears the tree's selection.
    folderTree.selectFolder (folder);
    repaint();
}

void ConfigurationManagerView::Pimpl::ListView::refresh()
{
    // The tree first: selecting the current folder afterwards marks it in the
    // new tree, opening the folders above it.
    folderTree.refresh();

    // The folder may have been moved or trashed since it was shown.
    if (currentFolder != nullptr && currentFolder->exists())
    {
        setFolder (currentFolder);
        return;
    }

    // The folder shown is gone (or there never was one): show the first.
    auto* first = folderTree.getItemOnRow (0);

    if (auto* item = dynamic_cast<LibraryFileTreeItem*> (first))
        setFolder (item->file);
    else
        setFolder (nullptr);
}

LibraryFile::Ptr ConfigurationManagerView::Pimpl::ListView::getFile (int row) const
{
    // Any row outside 0 to size - 1, negative ones included, gives null.
    if (! juce::isPositiveAndBelow (row, files.size()))
        return nullptr;

    return LibraryFile::Ptr (files.getUnchecked (row).get());
}

int ConfigurationManagerView::Pimpl::ListView::getNumRows()
{
    return files.size();
}

// Left empty: each row is drawn by the LibraryFileListItem that refreshComponentForRow supplies.
void ConfigurationManagerView::Pimpl::ListView::paintListBoxItem (int, juce::Graphics&, int, int, bool)
{
}

juce::Component* ConfigurationManagerView::Pimpl::ListView::refreshComponentForRow (int row, bool isRowSelected,
                                                                                   juce::Component* existing)
{
    // The list box owns what it gets back; whatever we don't return is ours
    // to delete.
    auto* item = dynamic_cast<LibraryFileListItem*> (existing);

    // A component of any other kind is not reused.
    if (existing != nullptr && item == nullptr)
    {
        delete existing;
        return nullptr;
    }

    // Rows past the end give back nothing, and any reusable item is deleted with them.
    if (! juce::isPositiveAndBelow (row, files.size()))
    {
        delete item;
        return nullptr;
    }

    if (item == nullptr)
        item = new LibraryFileListItem (*this);

    // A reused item is simply rebound to the entry of its new row.
    item->file = getFile (row);
    item->selected = isRowSelected;
    item->repaint();
    return item;
}

void ConfigurationManagerView::Pimpl::ListView::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        return;

    // The component for the row is null when the row has no component on screen, and then no menu
    // appears.
    if (auto* item = dynamic_cast<LibraryFileListItem*> (listBox.getComponentForRowNumber (row)))
        item->showContextMenu();
}

void ConfigurationManagerView::Pimpl::ListView::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    auto entry = getFile (row);

    if (entry == nullptr)
        return;

    if (entry->isFolder())
    {
        // A folder is opened in the list itself; a file is loaded as a preset.
        setFolder (entry);
        listBox.deselectAllRows();
    }
    else
    {
        pimpl->loadPresetFile (entry);
    }
}

juce::var ConfigurationManagerView::Pimpl::ListView::getDragSourceDescription (const juce::SparseSet<int>&)
{
    // Every selection gets the same tag; the dropped entries are read later from the list box's
    // selection by collectListSelection.
    return dragDescription;
}

} // namespace mxq
