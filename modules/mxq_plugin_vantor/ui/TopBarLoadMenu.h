#pragma once

namespace mxq
{

/** A popup menu that mirrors a target's preset library: a few fixed
    commands, then a sub-menu per library folder with its presets. It is
    rebuilt whenever the library changes, loads the chosen preset, asks the
    application to refresh the presets, or opens the preset manager over the
    plug-in editor.
*/
class TopBarLoadMenu : public ConfigurationTarget::Listener
{
public:
    enum Flags
    {
        saveItem = 1,       // "Save..."
        refreshItem = 2,    // "Refresh"
        manageItem = 4      // "Manage..."
    };

    enum ItemIds
    {
        saveId = 1,
        refreshId = 2,
        manageId = 4
    };

    /** The menu follows the target for its whole life. The anchor is any
        component inside the plug-in editor that the preset manager should
        cover; the look-and-feel may be null.
    */
    TopBarLoadMenu (ConfigurationTarget& target, MessageRouterProxy* router, int flags,
                    juce::Component* anchor, juce::LookAndFeel* lookAndFeel = nullptr);
    ~TopBarLoadMenu() override;

    void presetLibraryChanged (ConfigurationTarget*) override;
    void currentPresetChanged (ConfigurationTarget*) override;

    void rebuildMenu();
    void addFolderToMenu (juce::PopupMenu& menu, LibraryFile::Ptr folder, const juce::String& extension);

    /** Shows the menu at the component and carries out the choice when it
        is made. A choice is taken against the presets as they stood when the
        menu opened, so a library that changes meanwhile never loads the
        wrong one.
    */
    void showMenu (juce::Component* attachTo);

    /** What a choice does, given the presets behind the ids at the time. */
    void handleMenuResult (int result, const juce::ReferenceCountedArray<LibraryFile>& presetsWhenShown);

    /** The preset manager in a window over the plug-in editor around the
        anchor. One window is kept and shown again; without an editor
        nothing is made.
    */
    void openPresetManager();

    const juce::PopupMenu& getMenu() const noexcept                          { return menu; }
    const juce::ReferenceCountedArray<LibraryFile>& getPresetFiles() const   { return presetFiles; }
    BasicWindowHolder* getManagerWindow() const noexcept                     { return managerWindow.getComponent(); }

    static constexpr const char* logSourceFile = "mxq_plugin_vantor/ui/top_bar_load_menu";
    static constexpr int saveNotImplementedLogLine = 71;
    static constexpr int loadErrorLogLine = 82;

private:
    ConfigurationTarget* target;
    int flags;
    std::unique_ptr<juce::Component> ownedComponent;
    juce::LookAndFeel* lookAndFeel;
    juce::Component* anchor;
    juce::PopupMenu menu;
    juce::OwnedArray<juce::PopupMenu> subMenus;
    juce::ReferenceCountedArray<LibraryFile> presetFiles;
    int nextItemId = 10;
    int firstPresetId = 10;
    MessageRouterProxy* router;

    juce::Component::SafePointer<BasicWindowHolder> managerWindow;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TopBarLoadMenu)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBarLoadMenu)
};

} // namespace mxq
