/*
 * Makes a library entry that always reports itself as existing and read-only, and refuses every
 * load, save, move, trash and folder creation with a failing juce::Result.
 */
namespace mxq
{

bool ReadOnlyLibraryFile::isReadOnly() const
{
    return true;
}

bool ReadOnlyLibraryFile::exists() const
{
    return true;
}

juce::Result ReadOnlyLibraryFile::createFolder()
{
    return juce::Result::fail ({});
}

juce::Result ReadOnlyLibraryFile::loadText (juce::String&) const
{
    // Loading fails here too, so a subclass that has text to give must override this.
    return juce::Result::fail ("Unexpected");
}

juce::Result ReadOnlyLibraryFile::saveText (const juce::String&)
{
    return juce::Result::fail ("Read-only location cannot have things written to it");
}

juce::Result ReadOnlyLibraryFile::moveTo (LibraryFile::Ptr)
{
    return juce::Result::fail ("Read-only location cannot be moved");
}

juce::Result ReadOnlyLibraryFile::moveToTrash()
{
    return juce::Result::fail ("Read-only location cannot be erased");
}

juce::Result ReadOnlyLibraryFile::createFolderStructure()
{
    return juce::Result::fail ("Read-only location cannot have folder structure created");
}

} // namespace mxq
