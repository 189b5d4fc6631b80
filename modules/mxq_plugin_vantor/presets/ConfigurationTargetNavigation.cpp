#include <set>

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

    /** The folders one step has gone into, by where they really are.

        Folders that link to each other lead to the same folders by countless
        routes (every order of seven folders that all link to each other is
        one); a step that went into each real folder on every route would take
        minutes. Once is enough: a folder the step went into and left again
        held no preset for it, and holds none by another route, since what a
        route leaves out of a folder (the folders it lies in, which would lead
        round in a loop) the step has been in already.

        Except for the folders the step started in: climbing out of one of
        those lets the routes met afterwards into it, so from then on the
        folders are gone into afresh. A step thus goes into each real folder
        at most once for each folder it climbs out of, and once when it starts
        from the top of the library.
    */
    class FoldersEntered
    {
    public:
        /** The folder's listing, or nothing when the entry is not a folder or
            the step has been in it before, so that it is passed over like an
            empty one without being listed again. The step goes on into its
            entries when there are some. */
        juce::Array<LibraryFile::Ptr> enter (const LibraryFile::Ptr& folder, const juce::String& extension)
        {
            if (folder == nullptr || ! folder->isFolder())
                return {};

            // An entry that cannot say where it really is would share its
            // empty text with every other such entry: it never counts as
            // gone into before.
            const auto realLocation = folder->getRealLocation();

            if (realLocation.isNotEmpty() && ! realLocations.insert (realLocation).second)
                return {};

            auto entries = listFolder (folder, extension);

            if (! entries.isEmpty())
                ++depth;

            return entries;
        }

        /** The step moves from an entry to the folder it lies in. */
        void climb()
        {
            if (--depth < lowestDepth)
            {
                lowestDepth = depth;
                realLocations.clear();
            }
        }

    private:
        std::set<juce::String> realLocations;
        int depth = 0, lowestDepth = 0;   // from where the step started
    };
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
    ConfigurationTargetNavigationHelpers::FoldersEntered entered;

    while (item != nullptr)
    {
        if (const auto entries = entered.enter (item, fileExtension); ! entries.isEmpty())
        {
            item = entries.getFirst();
        }
        else
        {
            auto next = folderCache.getSibling (item, fileExtension, 1);

            while (next == nullptr)
            {
                item = item->getParent();
                entered.climb();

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

    ConfigurationTargetNavigationHelpers::FoldersEntered entered;

    for (;;)
    {
        if (auto previous = folderCache.getSibling (item, fileExtension, -1))
        {
            item = previous;

            for (auto entries = entered.enter (item, fileExtension); ! entries.isEmpty();
                 entries = entered.enter (item, fileExtension))
                item = entries.getLast();
        }
        else
        {
            item = item->getParent();
            entered.climb();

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
