#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

namespace mxq::test
{

/** A fresh folder under the temporary directory, deleted with its contents. */
struct TempFolder
{
    explicit TempFolder (const juce::String& prefix = "zoli-test")
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (prefix + "-" + juce::String ((int) ::getpid()) + "-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively(); }

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    juce::File getChildFile (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File folder;
};

} // namespace mxq::test
