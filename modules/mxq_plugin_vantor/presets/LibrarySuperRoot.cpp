/*
 * The read-only entry above a library's top-level folders. build creates the root first and then
 * each disk folder with the root as its parent, so the two refer to each other until
 * releaseTopLevelFolders empties the root's list. Folder queries answer from that stored list
 * alone. The root has no files and no parent, and any root compares equal to any other.
 */
namespace mxq
{

LibrarySuperRoot::LibrarySuperRoot (const juce::Array<LibraryFile::Ptr>& folders, const juce::String& name)
    : topLevelFolders (folders), displayName (name)
{
}

LibrarySuperRoot::Ptr LibrarySuperRoot::build (const juce::Array<juce::File>& folders,
                                               const juce::StringArray& displayNames,
                                               const juce::String& name)
{
    // The root has to exist before its folders, because each folder is built holding it as parent;
    // it starts with an empty list.
    Ptr root = new LibrarySuperRoot ({}, name);

    for (int i = 0; i < folders.size(); ++i)
        root->topLevelFolders.add (LibraryDiskFile::createTopLevelFolder (folders.getReference (i),
                                                                          displayNames[i],
                                                                          LibraryFile::Ptr (root.get())));

    return root;
}

LibrarySuperRoot::~LibrarySuperRoot() = default;

bool LibrarySuperRoot::isFolder() const
{
    return true;
}

bool LibrarySuperRoot::isTopLevelFolder() const
{
    return true;
}

juce::String LibrarySuperRoot::getName() const
{
    return "root";
}

juce::String LibrarySuperRoot::getDisplayName() const
{
    return displayName;
}

LibraryFile::Ptr LibrarySuperRoot::withDisplayName (const juce::String& newDisplayName) const
{
    // The new root shares the same folder objects, whose parent links still lead to this root
    // rather than to the copy.
    return new LibrarySuperRoot (topLevelFolders, newDisplayName);
}

void LibrarySuperRoot::getSubFolders (juce::Array<LibraryFile::Ptr>& result) const
{
    // Overwrites whatever result held; result then refers to the same folder objects the root
    // keeps.
    result = topLevelFolders;
}

void LibrarySuperRoot::getFiles (juce::Array<LibraryFile::Ptr>&, const juce::String&) const
{
}

LibraryFile::Ptr LibrarySuperRoot::getChild (const juce::String& childName) const
{
    for (const auto& folder : topLevelFolders)
        if (folder != nullptr && folder->getName() == childName)
            return folder;

    return nullptr;
}

LibraryFile::Ptr LibrarySuperRoot::getParent() const
{
    return nullptr;
}

juce::String LibrarySuperRoot::getLocationDescription() const
{
    return "SuperRoot - internal location";
}

LibraryFile::Ptr LibrarySuperRoot::withExtension (const juce::String&) const
{
    AnalyticsManager::log (logSourceFile, withExtensionLogLine, AnalyticsManager::warning,
                           "A function (withExtension) was called unexpectedly.  "
                           "This isn't a problem but please report this error. ");

    // The returned root shares the folder list but carries the default display name.
    return new LibrarySuperRoot (topLevelFolders);
}

bool LibrarySuperRoot::isSameAs (const LibraryFile::Ptr& other) const
{
    // Only the type is compared, so two roots over different folders or with different display
    // names still count as the same.
    return dynamic_cast<const LibrarySuperRoot*> (other.get()) != nullptr;
}

LibraryFile::Ptr LibrarySuperRoot::getFirstFolder() const
{
    // Null for a library built with no folders.
    return topLevelFolders.isEmpty() ? nullptr : topLevelFolders.getFirst();
}

bool LibrarySuperRoot::areAllFoldersReadOnly() const
{
    for (const auto& folder : topLevelFolders)
        if (! folder->isReadOnly())
            return false;

    return true;
}

void LibrarySuperRoot::releaseTopLevelFolders()
{
    // Afterwards the folders still hold the root, but the root no longer holds them. Releasing the
    // last outside reference to a folder then frees it and, through its parent link, the root.
    topLevelFolders.clear();
}

} // namespace mxq
