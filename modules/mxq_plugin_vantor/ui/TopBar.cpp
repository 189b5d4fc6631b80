/*
 * Lays out the header bar's four controls in columns and connects them: LOAD opens the load menu,
 * the name display follows the target's current preset through the bar's listener, SAVE opens a
 * PresetSaveWindow over the given parent, and MENU builds a popup whose items depend on which
 * messages the router has handlers for. Children are kept in order alongside their column numbers,
 * and column 1 stretches to fill the width. Menu results arrive asynchronously and are dropped if
 * the bar has been deleted in the meantime.
 */
namespace mxq
{

TopBar::TopBar (ConfigurationTarget& targetToUse, juce::Component& saveWindowParentToUse,
                MessageRouterProxy& routerToUse, const juce::URL& webSiteToUse)
    : target (&targetToUse),
      saveWindowParent (&saveWindowParentToUse),
      router (&routerToUse),
      loadMenu (targetToUse, &routerToUse,
                TopBarLoadMenu::refreshItem | TopBarLoadMenu::manageItem, this, &menuLookAndFeel.get()),
      messageHandler (routerToUse),
      webSite (webSiteToUse)
{
    auto* loadButton = new juce::TextButton ("LOAD");
    // The button is captured so the menu can be placed next to it.
    loadButton->onClick = [this, loadButton] { loadMenu.showMenu (loadButton); };
    addChild (loadButton, 0);

    // addChild returns the pointer it was given, so the cast yields the new display.
    presetNameDisplay = static_cast<PresetNameDisplay*> (addChild (new PresetNameDisplay(), 1));

    auto* saveButton = new juce::TextButton ("SAVE");
    saveButton->onClick = [this] { showSaveWindow(); };
    addChild (saveButton, 2);

    auto* menu = new juce::TextButton ("MENU");
    menu->setComponentID ("top_bar_menu");
    // The modifiers are read when the button is clicked; holding Alt adds the two folder items.
    menu->onClick = [this] { showMenu (juce::ModifierKeys::getCurrentModifiers()); };
    menuButton = addChild (menu, 3);

    target->addListener (this);
    // Shows the current name straight away rather than waiting for the first change.
    updatePresetName();
}

// The members then go in the bar's order: the message handler, the
// children (last first), then the load menu.
TopBar::~TopBar()
{
    // The SafePointer is null once the window has deleted itself, and deleting null does nothing.
    delete saveWindow.getComponent();
    target->removeListener (this);
}

juce::Component* TopBar::addChild (juce::Component* child, int column)
{
    // The column must index columnWidths. Children are placed left to right in the order they were
    // added, each taking its column's width.
    jassert (juce::isPositiveAndBelow (column, columnWidths.size()));

    children.add (child);
    childColumns.add (column);
    addAndMakeVisible (child);
    return child;
}

void TopBar::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void TopBar::resized()
{
    const auto area = getLocalBounds().reduced (2);

    int total = 0;

    // If the widths added up to 400 in an area 600 wide, column 1 would grow by 204, making 604;
    // because each child is drawn 4 px narrower than its column, the last one then ends exactly at
    // the area's right edge.
    for (auto width : columnWidths)
        total += width;

    // Kept, so that laying out again at the same size changes nothing.
    columnWidths.set (1, columnWidths[1] + area.getWidth() - total + 4);

    int offset = 0;

    for (int i = 0; i < children.size(); ++i)
    {
        const auto columnWidth = columnWidths[childColumns[i]];
        children[i]->setBounds (area.getX() + offset, area.getY(), columnWidth - 4, area.getHeight());
        offset += columnWidth;
    }
}

void TopBar::parentSizeChanged()
{
    // Only the width follows the parent; the position and height stay as they are.
    setBounds (getX(), getY(), getParentWidth(), getHeight());
}

void TopBar::currentPresetChanged (ConfigurationTarget*)
{
    updatePresetName();
}

// Library changes do not affect the name shown, so nothing happens here.
void TopBar::presetLibraryChanged (ConfigurationTarget*)
{
}

void TopBar::updatePresetName()
{
    presetNameDisplay->setText (target->getCurrentMetadata().getName());
}

juce::PopupMenu TopBar::createMenu (const juce::ModifierKeys& mods)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel.get());
    // With no router, isHandled is false for every name, and only Manual and Support appear.
    auto* r = router->getRouter();

    // Asking gives each name an id, as the application's handlers would.
    auto isHandled = [r] (const char* name) { return r != nullptr && r->isRegisteredId (r->getMessageId (name)); };

    if (isHandled ("msg/show_about"))       menu.addItem (aboutId, "About");
    if (isHandled ("msg/play_tour"))        menu.addItem (tourId, "Tour");
    menu.addItem (manualId, "Manual");
    if (isHandled ("msg/show_settings"))    menu.addItem (settingsId, "Settings");
    menu.addSeparator();
    menu.addItem (supportId, "Support");

    if (mods.isAltDown())
    {
        menu.addSeparator();
        menu.addItem (factoryFolderId, "Factory Settings Folder...");
        menu.addItem (userFolderId, "User Settings Folder...");
    }

    return menu;
}

void TopBar::showMenu (const juce::ModifierKeys& mods)
{
    createMenu (mods).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (menuButton),
                                     [safeThis = SafePointer<TopBar> (this)] (int result)
                                     {
                                         // The bar may have been deleted while the menu was open.
                                         if (auto* bar = safeThis.getComponent())
                                             bar->performMenuItem (result);
                                     });
}

void TopBar::performMenuItem (int itemId)
{
    switch (itemId)
    {
        case aboutId:         router->broadcast ("msg/show_about", {}); break;
        case tourId:          router->broadcast ("msg/play_tour", {}); break;
        case settingsId:      router->broadcast ("msg/show_settings", {}); break;
        // Manual and Support both open the same web site.
        case manualId:
        case supportId:       opener->openWebPage (webSite); break;
        case factoryFolderId: opener->revealFile (getFactorySettingsFolder()); break;
        case userFolderId:    opener->revealFile (getUserSettingsFolder()); break;
        // A dismissed menu returns 0, which does nothing.
        default:              break;
    }
}

void TopBar::showSaveWindow()
{
    // Only one save window at a time; one that is closing, hidden and waiting to be deleted, does
    // not block a new one.
    if (auto* open = saveWindow.getComponent())
        if (! open->isClosing())
            return;

    auto* window = new PresetSaveWindow (router, target);
    saveWindowParent->addAndMakeVisible (window);
    window->showNameDialog();
    window->setBounds (saveWindowParent->getLocalBounds());
    // Kept as a SafePointer, which becomes null when the window deletes itself.
    saveWindow = window;
}

} // namespace mxq
