#pragma once

namespace mxq
{

/** A library entry that exists only in memory and refuses every change with
    a fixed text that the user interface shows as it is. */
class ReadOnlyLibraryFile : public LibraryFile
{
public:
    bool isReadOnly() const override;
    bool exists() const override;

    /** Fails with an empty text, which juce::Result reports as "Unknown Error". */
    juce::Result createFolder() override;

    juce::Result loadText (juce::String& text) const override;
    juce::Result saveText (const juce::String& text) override;
    juce::Result moveTo (LibraryFile::Ptr destination) override;
    juce::Result moveToTrash() override;
    juce::Result createFolderStructure() override;

protected:
    ReadOnlyLibraryFile() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReadOnlyLibraryFile)
};

} // namespace mxq
