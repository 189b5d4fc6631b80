#pragma once

namespace mxq
{

/** An opaque panel over its parent that asks for a preset name and saves
    the plug-in's current state under it, into the first writable top-level
    folder of the target's library, asking before it replaces a preset.

    The window deletes itself once it is done: after the name dialog when no
    question is pending, or after the overwrite question is answered.
*/
class PresetSaveWindow : public juce::Component
{
public:
    PresetSaveWindow (MessageRouterProxy* router, ConfigurationTarget* target);
    ~PresetSaveWindow() override;

    void paint (juce::Graphics&) override;

    void showNameDialog();
    void nameDialogFinished (int buttonIndex);

    /** At least one character, every one of them an accepted name character,
        and nothing that could lead out of the save folder.
    */
    static bool isValidPresetName (const juce::String& name);

    void save (const juce::String& name);
    void saveTo (LibraryFile::Ptr entry);
    void overwriteConfirmed (LibraryFile::Ptr entry, int buttonIndex);

    /** True once the window has finished and only waits to be deleted. */
    bool isClosing() const noexcept                        { return closing; }

    GenericDialog* getNameDialog() const noexcept          { return nameDialog.get(); }
    GenericDialog* getOverwriteDialog() const noexcept     { return overwriteDialog.get(); }

    static constexpr const char* logSourceFile = "mxq_plugin_vantor/ui/preset_saver";
    static constexpr int noSaveLocationLogLine = 110;

private:
    /** Deleted later, from the message loop: the window may be inside one of
        its own dialogs' callbacks. */
    void closeWhenDone();

    MessageRouterProxy* router;
    std::unique_ptr<GenericDialog> nameDialog;
    std::unique_ptr<GenericDialog> overwriteDialog;
    ConfigurationTarget* target;
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSaveWindow)
};

} // namespace mxq
