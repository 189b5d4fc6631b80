#pragma once

namespace mxq
{

/** One entry of a preset library: a folder, a preset file, or the invisible
    root above the library's top-level folders.

    Entries are reference counted (not atomically: they stay on the message
    thread) and never change after construction; operations that derive
    another entry return a new one. Every listing makes fresh objects, so two
    entries are compared with isSameAs, never by pointer.

    A child holds its parent, so an entry keeps its whole chain of folders
    alive.
*/
class LibraryFile : public juce::SingleThreadedReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<LibraryFile>;

    explicit LibraryFile (Ptr parentEntry = nullptr);
    ~LibraryFile() override;

    virtual bool isFolder() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual bool isTopLevelFolder() const = 0;
    virtual juce::String getName() const = 0;
    virtual juce::String getDisplayName() const;
    virtual Ptr withDisplayName (const juce::String& newDisplayName) const = 0;
    virtual juce::Result createFolder() = 0;
    virtual bool exists() const = 0;

    /** True when this entry is the other one or lies somewhere below it,
        following the stored parent links. */
    virtual bool isSameOrInside (Ptr other) const;

    virtual void getSubFolders (juce::Array<Ptr>& result) const = 0;

    /** Adds the child files that carry the extension (given without its dot). */
    virtual void getFiles (juce::Array<Ptr>& result, const juce::String& extension) const = 0;

    /** The child of that name, whether or not it exists yet; null when the name
        is not one this entry can hold. */
    virtual Ptr getChild (const juce::String& childName) const = 0;

    virtual juce::Result loadText (juce::String& text) const = 0;
    virtual juce::Result saveText (const juce::String& text) = 0;
    virtual Ptr getParent() const;

    /** Makes this entry's content live at the destination, which names the
        entry this one becomes (not the folder that receives it). */
    virtual juce::Result moveTo (Ptr destination) = 0;

    /** Deletes the entry the way the user can undo. */
    virtual juce::Result moveToTrash() = 0;

    virtual juce::Result createFolderStructure() = 0;
    virtual juce::String getLocationDescription() const = 0;
    virtual Ptr withExtension (const juce::String& extension) const = 0;
    virtual bool isSameAs (const Ptr& other) const = 0;

    /** True when the other entry names this one by the very same path. A
        link and what it leads to are the same by isSameAs but not by this:
        a listing that holds both holds two entries. */
    virtual bool isSamePathAs (const Ptr& other) const;

    /** A text that two entries share exactly when they lead to the same
        place, whatever route reached them: a linked folder shares it with
        its target. By default the location description. */
    virtual juce::String getRealLocation() const;

    /** Where this entry stands in a listing, or -1: at the entry with the
        very same path when there is one, else at the first one that isSameAs
        this one. */
    virtual int findIn (const juce::Array<Ptr>& listing) const;

protected:
    Ptr parent;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryFile)
};

} // namespace mxq
