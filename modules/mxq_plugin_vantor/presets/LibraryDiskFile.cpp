#include <cstring>

namespace mxq
{

namespace LibraryDiskFileHelpers
{
    // Windows names files without regard to letter case; elsewhere the case
    // tells two files apart.
    static bool pathsMatch (const juce::String& first, const juce::String& second)
    {
       #if JUCE_WINDOWS
        return first.equalsIgnoreCase (second);
       #else
        // As bytes: a step in a folder of thousands of presets compares its
        // path with each of theirs.
        return std::strcmp (first.toRawUTF8(), second.toRawUTF8()) == 0;
       #endif
    }

    // The real paths of a folder and of every disk folder above it in its
    // library: a linked folder that leads back to one of them would make any
    // walk of the tree go round for ever.
    static juce::StringArray getRealPathsOfChain (const LibraryDiskFile& folder)
    {
        juce::StringArray paths;
        paths.add (LibraryDiskOperations::getRealPath (folder.getFile()));

        for (auto entry = folder.getParent(); entry != nullptr; entry = entry->getParent())
            if (auto* disk = dynamic_cast<LibraryDiskFile*> (entry.get()))
                paths.add (LibraryDiskOperations::getRealPath (disk->getFile()));

        return paths;
    }
}

LibraryDiskFile::LibraryDiskFile (const juce::File& f, const juce::String& name, LibraryFile::Ptr parentEntry)
    : LibraryFile (std::move (parentEntry)), file (f), displayName (name)
{
}

LibraryDiskFile::LibraryDiskFile (const juce::File& f, LibraryFile::Ptr parentEntry)
    : LibraryDiskFile (f, {}, std::move (parentEntry))
{
}

LibraryFile::Ptr LibraryDiskFile::createTopLevelFolder (const juce::File& folder,
                                                        const juce::String& name,
                                                        LibraryFile::Ptr parentEntry)
{
    auto* entry = new LibraryDiskFile (folder, name, std::move (parentEntry));
    entry->isTopLevel = true;
    return entry;
}

bool LibraryDiskFile::isFolder() const
{
    return file.isDirectory();
}

bool LibraryDiskFile::isReadOnly() const
{
    if (! file.hasWriteAccess())
        return true;

    return ! isFolder() && ! file.getParentDirectory().hasWriteAccess();
}

bool LibraryDiskFile::isTopLevelFolder() const
{
    return isTopLevel;
}

juce::String LibraryDiskFile::getName() const
{
    return file.getFileName();
}

juce::String LibraryDiskFile::getDisplayName() const
{
    return displayName.isNotEmpty() ? displayName : file.getFileNameWithoutExtension();
}

LibraryFile::Ptr LibraryDiskFile::withDisplayName (const juce::String& newDisplayName) const
{
    return new LibraryDiskFile (file, newDisplayName, getParent());
}

juce::Result LibraryDiskFile::createFolder()
{
    if (exists())
        return juce::Result::fail ("A file or folder with this name already exists");

    return file.createDirectory();
}

bool LibraryDiskFile::exists() const
{
    return file.exists();
}

void LibraryDiskFile::getSubFolders (juce::Array<LibraryFile::Ptr>& result) const
{
    if (! isFolder())
        return;

    const auto folders = LibraryDiskOperations::listChildren (file, juce::File::findDirectories);
    const auto chain = LibraryDiskFileHelpers::getRealPathsOfChain (*this);

    for (const auto& folder : folders)
        if (! chain.contains (LibraryDiskOperations::getRealPath (folder)))
            result.add (new LibraryDiskFile (folder, LibraryFile::Ptr (const_cast<LibraryDiskFile*> (this))));
}

void LibraryDiskFile::getFiles (juce::Array<LibraryFile::Ptr>& result, const juce::String& extension) const
{
    if (! isFolder())
        return;

    // Matched as text rather than as a wildcard, so the extension is taken
    // literally; letter case counts where it does for the file system.
    const auto suffix = "." + extension;
    const auto files = LibraryDiskOperations::listChildren (file, juce::File::findFiles);

    for (const auto& child : files)
    {
        const auto name = child.getFileName();

       #if JUCE_WINDOWS
        const bool matches = name.endsWithIgnoreCase (suffix);
       #else
        const bool matches = name.endsWith (suffix);
       #endif

        if (name.length() > suffix.length() && matches)
            result.add (new LibraryDiskFile (child, LibraryFile::Ptr (const_cast<LibraryDiskFile*> (this))));
    }
}

bool LibraryDiskFile::isUnsafeChildName (const juce::String& name)
{
    return name.isEmpty()
        || name == "." || name == ".."
        || name.containsChar ('/')
        || name.containsChar (juce::File::getSeparatorChar())
        || name.startsWithChar ('~');
}

LibraryFile::Ptr LibraryDiskFile::getChild (const juce::String& childName) const
{
    if (isUnsafeChildName (childName))
        return nullptr;

    return new LibraryDiskFile (LibraryDiskOperations::getChildByName (file, childName),
                                LibraryFile::Ptr (const_cast<LibraryDiskFile*> (this)));
}

juce::Result LibraryDiskFile::loadText (juce::String& text) const
{
    if (! exists())
        return juce::Result::fail ("File not found");

    return LibraryDiskOperations::readText (file, maxTextBytes, text);
}

juce::Result LibraryDiskFile::saveText (const juce::String& text)
{
    if (exists() && isReadOnly())
        return juce::Result::fail ("Trying to overwrite a read-only file.");

    if (isFolder())
        return juce::Result::fail ("You cannot overwrite a folder with a file of the same name.");

    if (LibraryDiskOperations::isNameTooLong (file))
        return juce::Result::fail ("The name is too long.");

    if (LibraryDiskOperations::replaceWithText (file, text).failed())
        return juce::Result::fail ("Could not save.  Disk space?");

    return juce::Result::ok();
}

juce::Result LibraryDiskFile::moveTo (LibraryFile::Ptr destination)
{
    if (isTopLevel)
        return juce::Result::fail ("You cannot move this top level folder.");

    if (isReadOnly())
        return juce::Result::fail ("You do not have permission to move this file.");

    if (destination == nullptr)
        return juce::Result::fail ("There is no destination to move this to.");

    if (auto* target = dynamic_cast<LibraryDiskFile*> (destination.get()))
    {
        // The destination must sit below the top-level folder of its own library.
        bool insideLibrary = false;

        for (LibraryFile::Ptr entry = destination; entry != nullptr; entry = entry->getParent())
        {
            if (auto* disk = dynamic_cast<LibraryDiskFile*> (entry.get()); disk != nullptr && disk->isTopLevel)
            {
                insideLibrary = LibraryDiskOperations::isStrictlyBelow (target->file, disk->file);
                break;
            }
        }

        if (! insideLibrary)
            return juce::Result::fail ("You cannot move this outside the library.");

        // The same path, or on Windows the same path in other letter case,
        // which names the same file there.
        if (LibraryDiskFileHelpers::pathsMatch (LibraryDiskOperations::getNormalisedPath (file),
                                                LibraryDiskOperations::getNormalisedPath (target->file)))
            return juce::Result::ok();

        // Another path to the same file: replacing it would delete the only copy.
        if (LibraryDiskOperations::areSameExistingFile (file, target->file))
            return juce::Result::fail ("The source and the destination are the same file.");

        const auto moved = LibraryDiskOperations::moveReplacing (file, target->file);

        // What keeps a move to another disk from starting (a pipe or a
        // device, too deep a folder, a disk mounted inside, on Windows a
        // link) is named, and so is a move that left part of the original;
        // every other failure reads the same.
        if (CrossDiskMove::isRefusalForTheUser (moved))
            return moved;

        if (moved.failed())
            return juce::Result::fail ("Could not move. Source location read-only?");

        return juce::Result::ok();
    }

    juce::String text;
    const auto loaded = loadText (text);

    if (loaded.failed())
        return loaded;

    return destination->saveText (text);
}

juce::Result LibraryDiskFile::moveToTrash()
{
    if (isTopLevel)
        return juce::Result::fail ("You cannot delete this folder");

    if (! FreedesktopTrash::moveToTrash (file))
        return juce::Result::fail ("Move failed.");

    return juce::Result::ok();
}

juce::Result LibraryDiskFile::createFolderStructure()
{
    return createFolder();
}

juce::String LibraryDiskFile::getLocationDescription() const
{
    return file.getFullPathName();
}

LibraryFile::Ptr LibraryDiskFile::withExtension (const juce::String& extension) const
{
    auto name = file.getFileName();
    const auto lastDot = name.lastIndexOfChar ('.');

    if (lastDot >= 0)
        name = name.substring (0, lastDot);

    if (extension.isNotEmpty())
        name << (extension.startsWithChar ('.') ? "" : ".") << extension;

    return new LibraryDiskFile (LibraryDiskOperations::getChildByName (file.getParentDirectory(), name),
                                getParent());
}

bool LibraryDiskFile::isSameAs (const LibraryFile::Ptr& other) const
{
    auto* disk = dynamic_cast<const LibraryDiskFile*> (other.get());

    if (disk == nullptr)
        return false;

    using LibraryDiskFileHelpers::pathsMatch;

    if (disk == this || pathsMatch (file.getFullPathName(), disk->file.getFullPathName()))
        return true;

    return pathsMatch (LibraryDiskOperations::getRealPath (file), LibraryDiskOperations::getRealPath (disk->file));
}

bool LibraryDiskFile::isSamePathAs (const LibraryFile::Ptr& other) const
{
    auto* disk = dynamic_cast<const LibraryDiskFile*> (other.get());
    return disk != nullptr && LibraryDiskFileHelpers::pathsMatch (file.getFullPathName(), disk->file.getFullPathName());
}

juce::String LibraryDiskFile::getRealLocation() const
{
    const auto realPath = LibraryDiskOperations::getRealPath (file);

   #if JUCE_WINDOWS
    // Names there ignore letter case.
    return realPath.toLowerCase();
   #else
    return realPath;
   #endif
}

int LibraryDiskFile::findIn (const juce::Array<LibraryFile::Ptr>& listing) const
{
    using LibraryDiskFileHelpers::pathsMatch;

    for (int i = 0; i < listing.size(); ++i)
        if (auto* disk = dynamic_cast<const LibraryDiskFile*> (listing.getReference (i).get()))
            if (pathsMatch (file.getFullPathName(), disk->file.getFullPathName()))
                return i;

    // Reached by another route than the listing's: each real path is worked
    // out once, as a folder of thousands of presets would otherwise cost
    // thousands of link look-ups for every pair compared.
    const auto realPath = LibraryDiskOperations::getRealPath (file);

    for (int i = 0; i < listing.size(); ++i)
        if (auto* disk = dynamic_cast<const LibraryDiskFile*> (listing.getReference (i).get()))
            if (pathsMatch (realPath, LibraryDiskOperations::getRealPath (disk->file)))
                return i;

    return -1;
}

} // namespace mxq
