namespace mxq
{

namespace ConfigurationTargetNavigationHelpers
{
    // Sub-folders first, then the presets.
    static juce::Array<LibraryFile::Ptr> listFolder (const LibraryFile::Ptr& folder, const juce::String& extension)
    {
        juce::Array<LibraryFile::Ptr> entries;

        if (folder != nullptr)
        {
            folder->getSubFolders (entries);
            folder->getFiles (entries, extension);
        }

        return entries;
    }
}

void ConfigurationTarget::FolderCache::refresh (LibraryFile::Ptr folderToList, const juce::String& extension)
{
    entries = ConfigurationTargetNavigationHelpers::listFolder (folderToList, extension);
    folder = std::move (folderToList);
}

LibraryFile::Ptr ConfigurationTarget::FolderCache::getSibling (LibraryFile::Ptr item, const juce::String& extension, int offset)
{
    if (item == nullptr)
        return nullptr;

    const auto parent = item->getParent();

    if (parent == nullptr)
        return nullptr;

    // By path, not by what the path leads to: a linked folder and its target
    // list the same files under different parents.
    if (folder == nullptr || ! parent->isSamePathAs (folder))
        refresh (parent, extension);

    auto index = item->findIn (entries);

    if (index < 0)
    {
        refresh (parent, extension);
        index = item->findIn (entries);

        if (index < 0)
            return nullptr;
    }

    const auto wanted = (juce::int64) index + offset;

    if (wanted < 0 || wanted >= entries.size())
        return nullptr;

    return entries[(int) wanted];
}

int ConfigurationTarget::countEntries (LibraryFile::Ptr folder, const juce::String& extension) const
{
    return ConfigurationTargetNavigationHelpers::listFolder (folder, extension).size();
}

LibraryFile::Ptr ConfigurationTarget::getEntry (LibraryFile::Ptr folder, int index, const juce::String& extension) const
{
    const auto entries = ConfigurationTargetNavigationHelpers::listFolder (folder, extension);
    return juce::isPositiveAndBelow (index, entries.size()) ? entries[index] : nullptr;
}

LibraryFile::Ptr ConfigurationTarget::findNextPreset (LibraryFile::Ptr item)
{
    while (item != nullptr)
    {
        if (countEntries (item, fileExtension) > 0)
        {
            item = getEntry (item, 0, fileExtension);
        }
        else
        {
            auto next = folderCache.getSibling (item, fileExtension, 1);

            while (next == nullptr)
            {
                item = item->getParent();

                if (item == nullptr)
                    return nullptr;

                next = folderCache.getSibling (item, fileExtension, 1);
            }

            item = next;
        }

        if (item == nullptr || ! item->isFolder())
            return item;
    }

    return nullptr;
}

LibraryFile::Ptr ConfigurationTarget::findLastPreset (LibraryFile::Ptr folder)
{
    for (int levelsLeft = maxSearchDepth; folder != nullptr; --levelsLeft)
    {
        juce::Array<LibraryFile::Ptr> files;
        folder->getFiles (files, fileExtension);

        if (! files.isEmpty())
            return files.getLast();

        juce::Array<LibraryFile::Ptr> folders;
        folder->getSubFolders (folders);

        if (folders.isEmpty() || levelsLeft <= 0)
            return nullptr;

        folder = folders.getLast();
    }

    return nullptr;
}

LibraryFile::Ptr ConfigurationTarget::findLastPresetOfLibrary()
{
    return findLastPreset (libraryRoot.get());
}

LibraryFile::Ptr ConfigurationTarget::getStepOrigin() const
{
    return failedStep != nullptr ? failedStep : currentFile;
}

void ConfigurationTarget::loadStep (LibraryFile::Ptr preset)
{
    // A preset that cannot be loaded is stepped past next time, or a broken
    // file would stop every step in its direction at itself.
    if (loadPreset (preset).failed())
        failedStep = preset;
}

void ConfigurationTarget::loadNextPreset()
{
    LibraryFile::Ptr next;

    if (const auto origin = getStepOrigin())
        next = findNextPreset (origin);

    if (next == nullptr)
    {
        const auto first = libraryRoot->getFirstFolder();

        if (first == nullptr)
            return;

        next = findNextPreset (first);
    }

    if (next != nullptr)
        loadStep (next);
}

void ConfigurationTarget::loadPreviousPreset()
{
    auto item = getStepOrigin();

    if (item == nullptr)
    {
        if (const auto last = findLastPresetOfLibrary())
            loadStep (last);

        return;
    }

    for (;;)
    {
        if (auto previous = folderCache.getSibling (item, fileExtension, -1))
        {
            item = previous;

            for (int count = countEntries (item, fileExtension); count > 0; count = countEntries (item, fileExtension))
            {
                item = getEntry (item, count - 1, fileExtension);

                // The folder changed between the two listings.
                if (item == nullptr)
                {
                    if (const auto last = findLastPresetOfLibrary())
                        loadStep (last);

                    return;
                }
            }
        }
        else
        {
            item = item->getParent();

            if (item == nullptr)
                return;
        }

        if (! item->isFolder())
        {
            loadStep (item);
            return;
        }
    }
}

LibraryFile::Ptr ConfigurationTarget::findDefaultPreset()
{
    juce::Array<LibraryFile::Ptr> folders;
    libraryRoot->getSubFolders (folders);

    LibraryFile::Ptr readOnlyMatch;

    for (const auto& folder : folders)
    {
        juce::Array<LibraryFile::Ptr> files;
        folder->getFiles (files, fileExtension);

        for (const auto& file : files)
        {
            if (! file->getDisplayName().equalsIgnoreCase ("Default"))
                continue;

            if (! folder->isReadOnly())
                return file;

            readOnlyMatch = file;
        }
    }

    return readOnlyMatch;
}

} // namespace mxq
