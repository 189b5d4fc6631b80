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

} // namespace mxq
