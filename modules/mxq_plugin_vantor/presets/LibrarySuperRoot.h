#pragma once

namespace mxq
{

/** The invisible root above a library's top-level folders.

    Its sub-folders are the top-level folders, in display order; it holds no
    files and refuses every change. The folders hold the root as their parent
    and the root holds the folders, so whoever owns the root must call
    releaseTopLevelFolders before letting go of it, or neither is ever freed.
*/
class LibrarySuperRoot : public ReadOnlyLibraryFile
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<LibrarySuperRoot>;

    /** The folders should already hold this root as their parent; build
        usually does all of it. */
    explicit LibrarySuperRoot (const juce::Array<LibraryFile::Ptr>& topLevelFolders,
                               const juce::String& displayName = "root");

    /** A library over these folders, in this order, each a top-level disk
        folder whose parent is the new root. displayNames may be shorter than
        folders; a missing or empty one shows the folder's own name. */
    static Ptr build (const juce::Array<juce::File>& folders,
                      const juce::StringArray& displayNames = {},
                      const juce::String& displayName = "root");

    ~LibrarySuperRoot() override;

    bool isFolder() const override;
    bool isTopLevelFolder() const override;
    juce::String getName() const override;
    juce::String getDisplayName() const override;
    LibraryFile::Ptr withDisplayName (const juce::String& newDisplayName) const override;

    /** Replaces what the array held with the top-level folders themselves. */
    void getSubFolders (juce::Array<LibraryFile::Ptr>& result) const override;

    void getFiles (juce::Array<LibraryFile::Ptr>& result, const juce::String& extension) const override;

    /** The first top-level folder with exactly this name, or null. */
    LibraryFile::Ptr getChild (const juce::String& childName) const override;

    LibraryFile::Ptr getParent() const override;
    juce::String getLocationDescription() const override;

    /** Logs a warning: nothing should ask the root for another extension. */
    LibraryFile::Ptr withExtension (const juce::String& extension) const override;

    bool isSameAs (const LibraryFile::Ptr& other) const override;

    LibraryFile::Ptr getFirstFolder() const;
    bool areAllFoldersReadOnly() const;

    /** Breaks the cycle between the root and its folders; the owner calls it
        before it lets go of the root. */
    void releaseTopLevelFolders();

    /** Where the warning of withExtension is reported from. */
    static constexpr const char* logSourceFile = "mxq_plugin_vantor/presets/config_library_file";
    static constexpr int withExtensionLogLine = 529;

private:
    juce::Array<LibraryFile::Ptr> topLevelFolders;
    juce::String displayName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibrarySuperRoot)
};

} // namespace mxq
