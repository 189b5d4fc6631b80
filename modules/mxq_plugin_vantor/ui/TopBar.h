#pragma once

namespace mxq
{

/** The header bar of an editor that works with presets: a "LOAD" button
    with the preset menu, the current preset's name, a "SAVE" button that
    opens the save window, and a "MENU" button with help and settings.

    Children are laid out in columns, one child per column; column 1 (the
    name) takes whatever width the others leave.
*/
class TopBar : public juce::Component,
               public ConfigurationTarget::Listener
{
public:
    /** The bar follows the target for its whole life. The save window is
        put into saveWindowParent; the web site is what "Manual" and
        "Support" open.
    */
    TopBar (ConfigurationTarget& target, juce::Component& saveWindowParent,
            MessageRouterProxy& router, const juce::URL& webSite);
    ~TopBar() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentSizeChanged() override;

    void currentPresetChanged (ConfigurationTarget*) override;
    void presetLibraryChanged (ConfigurationTarget*) override;

    void updatePresetName();

    /** Shows the help and settings menu at the menu button; the modifier
        keys are those held when the menu was asked for.
    */
    void showMenu (const juce::ModifierKeys& mods);

    /** The help and settings menu as it would be shown now. */
    juce::PopupMenu createMenu (const juce::ModifierKeys& mods);

    /** Carries out a choice from that menu. */
    void performMenuItem (int itemId);

    void showSaveWindow();

    enum MenuIds
    {
        aboutId = 1,
        manualId = 2,
        tourId = 4,
        settingsId = 6,
        supportId = 7,
        factoryFolderId = 12,
        userFolderId = 13
    };

    TopBarLoadMenu& getLoadMenu() noexcept                         { return loadMenu; }
    PresetNameDisplay& getPresetNameDisplay() noexcept             { return *presetNameDisplay; }
    PresetSaveWindow* getSaveWindow() const noexcept               { return saveWindow.getComponent(); }
    juce::Component* getChild (int index) const noexcept           { return children[index]; }
    int getNumChildren() const noexcept                            { return children.size(); }
    const juce::Array<int>& getColumnWidths() const noexcept      { return columnWidths; }

    /** Where web pages and folders are opened; tests put a recorder here. */
    DesktopOpener* opener = &DesktopOpener::getDefault();

private:
    juce::Component* addChild (juce::Component* child, int column);

    ConfigurationTarget* target;
    juce::Component* saveWindowParent;
    MessageRouterProxy* router;
    juce::Array<int> columnWidths { 56, 0, 56, 56 };
    juce::Colour backgroundColour { Palette::backgroundDark };

    // The framework's look for both menus, shared with whoever else holds it.
    juce::SharedResourcePointer<LookAndFeelMX> menuLookAndFeel;
    TopBarLoadMenu loadMenu;
    PresetNameDisplay* presetNameDisplay = nullptr;
    juce::Component* menuButton = nullptr;
    juce::OwnedArray<juce::Component> children;
    juce::Array<int> childColumns;      // the column of each child, by index
    juce::Component::SafePointer<PresetSaveWindow> saveWindow;
    AutoMessageHandler<MessageRouterProxy> messageHandler;

    juce::URL webSite;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};

} // namespace mxq
