/*
 * Base behaviour shared by every library entry: the parent link stored at construction, and
 * lookups built on the comparisons that each entry type supplies. By default getDisplayName gives
 * the name, isSamePathAs defers to isSameAs, and getRealLocation gives the location description.
 */
namespace mxq
{

LibraryFile::LibraryFile (Ptr parentEntry)
    : parent (std::move (parentEntry))
{
}

LibraryFile::~LibraryFile() = default;

juce::String LibraryFile::getDisplayName() const
{
    return getName();
}

bool LibraryFile::isSameOrInside (Ptr other) const
{
    // The stored links, not getParent: an implementation may answer getParent
    // differently from the chain it was built with.
    for (auto* entry = this; entry != nullptr; entry = entry->parent.get())
        if (entry->isSameAs (other))
            return true;

    return false;
}

LibraryFile::Ptr LibraryFile::getParent() const
{
    return parent;
}

bool LibraryFile::isSamePathAs (const Ptr& other) const
{
    return isSameAs (other);
}

juce::String LibraryFile::getRealLocation() const
{
    return getLocationDescription();
}

int LibraryFile::findIn (const juce::Array<Ptr>& listing) const
{
    // The comparison methods take a Ptr, so this entry is wrapped in one, which needs a non-const
    // pointer even though findIn itself changes nothing.
    const Ptr self (const_cast<LibraryFile*> (this));

    // The exact path is tried over the whole listing first, so when a listing holds both a link
    // and its target, the entry reached by this path wins. Only then does the second pass accept
    // the first isSameAs match. Null slots are skipped in both passes.
    for (int i = 0; i < listing.size(); ++i)
        if (listing.getReference (i) != nullptr && listing.getReference (i)->isSamePathAs (self))
            return i;

    for (int i = 0; i < listing.size(); ++i)
        if (listing.getReference (i) != nullptr && listing.getReference (i)->isSameAs (self))
            return i;

    return -1;
}

} // namespace mxq
