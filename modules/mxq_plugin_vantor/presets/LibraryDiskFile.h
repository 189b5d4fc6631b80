#pragma once

namespace mxq
{

/** A library entry for one path on disk: a folder or a preset file.

    Listings come in natural order without hidden entries, so a file that is
    being saved (written beside its target under a hidden name) never shows.
    Two entries are the same when their real paths are equal; names, and
    the extension getFiles looks for, are compared with their letter case,
    except on Windows, whose file systems ignore it.
*/
class LibraryDiskFile : public LibraryFile
{
public:
    LibraryDiskFile (const juce::File& file, const juce::String& displayName, LibraryFile::Ptr parent);
    LibraryDiskFile (const juce::File& file, LibraryFile::Ptr parent);

    /** A top-level folder of a library: it cannot be moved or deleted, and
        moves into the library must land below one. Only the code that builds
        a library makes these. */
    static LibraryFile::Ptr createTopLevelFolder (const juce::File& folder,
                                                  const juce::String& displayName,
                                                  LibraryFile::Ptr parent);

    /** loadText refuses files larger than this. */
    static constexpr juce::int64 maxTextBytes = 8 * 1024 * 1024;

    bool isFolder() const override;
    bool isReadOnly() const override;
    bool isTopLevelFolder() const override;
    juce::String getName() const override;
    juce::String getDisplayName() const override;
    LibraryFile::Ptr withDisplayName (const juce::String& newDisplayName) const override;
    juce::Result createFolder() override;
    bool exists() const override;
    void getSubFolders (juce::Array<LibraryFile::Ptr>& result) const override;
    void getFiles (juce::Array<LibraryFile::Ptr>& result, const juce::String& extension) const override;

    /** Null for a name that could reach outside this folder: empty, ".", "..",
        one holding a separator, or one starting with "~". */
    LibraryFile::Ptr getChild (const juce::String& childName) const override;

    juce::Result loadText (juce::String& text) const override;
    juce::Result saveText (const juce::String& text) override;

    /** The destination must lie below one of the library's top-level folders.
        A file already there is replaced in one step, never deleted first. */
    juce::Result moveTo (LibraryFile::Ptr destination) override;

    juce::Result moveToTrash() override;
    juce::Result createFolderStructure() override;
    juce::String getLocationDescription() const override;
    LibraryFile::Ptr withExtension (const juce::String& extension) const override;
    bool isSameAs (const LibraryFile::Ptr& other) const override;
    bool isSamePathAs (const LibraryFile::Ptr& other) const override;

    /** The path with every link resolved (in lower case on Windows). */
    juce::String getRealLocation() const override;

    int findIn (const juce::Array<LibraryFile::Ptr>& listing) const override;

    const juce::File& getFile() const noexcept { return file; }

    /** True for names that getChild refuses. */
    static bool isUnsafeChildName (const juce::String& name);

private:
    const juce::File file;
    const juce::String displayName;
    bool isTopLevel = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryDiskFile)
};

} // namespace mxq
