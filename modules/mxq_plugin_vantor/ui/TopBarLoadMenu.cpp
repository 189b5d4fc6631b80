/*
 * Builds a popup menu from the target's preset library and acts on the item chosen from it. The
 * constructor registers as a listener and builds the menu, and every library change rebuilds the
 * menu, its sub-menus and presetFiles from scratch. Preset ids count up from firstPresetId in the
 * order addFolderToMenu meets files, sub-folders before a folder's own files, so an id minus
 * firstPresetId indexes presetFiles. A shown menu keeps its own copy of that list.
 * handleMenuResult loads the preset, refreshes, or opens a single manager window that is kept and
 * reused.
 */
namespace mxq
{

TopBarLoadMenu::TopBarLoadMenu (ConfigurationTarget& targetToUse, MessageRouterProxy* routerToUse, int flagsToUse,
                                juce::Component* anchorToUse, juce::LookAndFeel* lookAndFeelToUse)
    : target (&targetToUse),
      flags (flagsToUse),
      lookAndFeel (lookAndFeelToUse),
      anchor (anchorToUse),
      router (routerToUse)
{
    target->addListener (this);
    rebuildMenu();
}

TopBarLoadMenu::~TopBarLoadMenu()
{
    subMenus.clear();
    target->removeListener (this);
    presetFiles.clear();

    // The manager window belongs to the editor it covers, but shows this
    // menu's target, which may go with the menu.
    delete managerWindow.getComponent();
}

void TopBarLoadMenu::presetLibraryChanged (ConfigurationTarget*)
{
    rebuildMenu();
}

void TopBarLoadMenu::currentPresetChanged (ConfigurationTarget*)
{
}

void TopBarLoadMenu::rebuildMenu()
{
    // Preset ids start above the command ids 1, 2 and 4 so the switch can tell them apart; the
    // third preset gets id 12, which is index 2.
    firstPresetId = 10;
    menu.clear();

    if (lookAndFeel != nullptr)
        menu.setLookAndFeel (lookAndFeel);

    // Emptied before refilling so presetFiles holds exactly the new menu's presets in id order.
    subMenus.clear();
    presetFiles.clear();

    if ((flags & saveItem) != 0)    menu.addItem (saveId, "Save...");
    if ((flags & manageItem) != 0)  menu.addItem (manageId, "Manage...");
    if ((flags & refreshItem) != 0) menu.addItem (refreshId, "Refresh");

    menu.addSeparator();
    nextItemId = firstPresetId;
    addFolderToMenu (menu, target->getLibraryRoot(), target->getFileExtension());
}

void TopBarLoadMenu::addFolderToMenu (juce::PopupMenu& parentMenu, LibraryFile::Ptr folder, const juce::String& extension)
{
    // With no library root the menu keeps only its commands and the separator.
    if (folder == nullptr)
        return;

    juce::Array<LibraryFile::Ptr> folders;
    folder->getSubFolders (folders);

    for (auto& subFolder : folders)
    {
        auto* subMenu = subMenus.add (new juce::PopupMenu());

        if (lookAndFeel != nullptr)
            subMenu->setLookAndFeel (lookAndFeel);

        // JUCE copies a sub-menu when it is added, so it is filled first.
        addFolderToMenu (*subMenu, subFolder, extension);
        parentMenu.addSubMenu (subFolder->getDisplayName(), *subMenu);
    }

    juce::Array<LibraryFile::Ptr> files;
    folder->getFiles (files, extension);

    for (auto& file : files)
    {
        // The id counter and presetFiles grow together, which keeps id minus firstPresetId equal
        // to the file's index.
        parentMenu.addItem (nextItemId++, file->getDisplayName());
        presetFiles.add (file.get());
    }
}

void TopBarLoadMenu::showMenu (juce::Component* attachTo)
{
    auto options = juce::PopupMenu::Options();

    if (attachTo != nullptr)
        options = options.withTargetComponent (attachTo);

    // The list is captured by value, so a rebuild while the menu is open cannot shift ids. The
    // weak reference turns a choice made after this object is gone into a no-op.
    menu.showMenuAsync (options, [weakThis = juce::WeakReference<TopBarLoadMenu> (this),
                                  presetsWhenShown = presetFiles] (int result)
    {
        if (auto* self = weakThis.get())
            self->handleMenuResult (result, presetsWhenShown);
    });
}

void TopBarLoadMenu::handleMenuResult (int result, const juce::ReferenceCountedArray<LibraryFile>& presetsWhenShown)
{
    switch (result)
    {
        // Zero means the menu was dismissed without a choice.
        case 0:
            return;

        case saveId:
            AnalyticsManager::log (logSourceFile, saveNotImplementedLogLine, 0, "Saving from this menu not implemented!");
            return;

        case refreshId:
            if (router != nullptr)
                router->broadcast ("msg/refresh_presets", {});

            // Rebuilt here as well, besides any rebuild the broadcast may cause through
            // presetLibraryChanged.
            rebuildMenu();
            return;

        case manageId:
            openPresetManager();
            return;

        default:
        {
            // An id outside the shown list gives a null file, which is then passed to loadPreset.
            const auto index = result - firstPresetId;
            LibraryFile::Ptr file = juce::isPositiveAndBelow (index, presetsWhenShown.size())
                                        ? presetsWhenShown[index].get() : nullptr;
            const auto loaded = target->loadPreset (file);

            if (loaded.failed())
                AnalyticsManager::log (logSourceFile, loadErrorLogLine, 0,
                                       juce::String ("Error loading (%s).").replace ("%s", loaded.getErrorMessage()));
            return;
        }
    }
}

void TopBarLoadMenu::openPresetManager()
{
    auto* editor = anchor != nullptr ? anchor->findParentComponentOfClass<juce::AudioProcessorEditor>() : nullptr;

    if (editor == nullptr)
        return;

    if (auto* existing = managerWindow.getComponent())
    {
        // The kept window is moved under the current editor if the anchor now sits in a different
        // one.
        if (existing->getParentComponent() != editor)
            editor->addChildComponent (existing);

        existing->setVisible (true);
        existing->toFront (false);
        return;
    }

    // A new manager view needs the router, so without one no window is made.
    if (router == nullptr)
        return;

    auto holder = std::make_unique<BasicWindowHolder>();
    auto* view = new ConfigurationManagerView (*target, *router);
    holder->content = view;
    holder->ownsContent = true;
    holder->addAndMakeVisible (view);
    holder->resized();
    holder->setWindowTitle ("Preset Manager");
    holder->border = 10;
    holder->fitToParent = true;
    holder->setVisible (true);
    editor->addChildComponent (holder.get());

    // The editor now holds the window as a child. The SafePointer goes null if the window is
    // deleted elsewhere.
    managerWindow = holder.release();
}

} // namespace mxq
