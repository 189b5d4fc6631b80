namespace mxq
{

ConfigurationManagerView::ConfigurationManagerView (ConfigurationTarget& target, MessageRouterProxy& router)
    : pimpl (std::make_unique<Pimpl> (target, router))
{
    addAndMakeVisible (*pimpl);
}

ConfigurationManagerView::~ConfigurationManagerView() = default;

void ConfigurationManagerView::resized()
{
    pimpl->setBounds (getLocalBounds());
}

void ConfigurationManagerView::setDesktopOpener (DesktopOpener& opener)
{
    pimpl->desktopOpener = &opener;
}

void ConfigurationManagerView::setMenuPresenter (MenuPresenter presenter)
{
    pimpl->menuPresenter = std::move (presenter);
}

//==============================================================================
ConfigurationManagerView::Pimpl::Pimpl (ConfigurationTarget& t, MessageRouterProxy& r)
    : target (t), messageHandler (r), router (&r)
{
    listView = std::make_unique<ListView> (*this, target);
    addAndMakeVisible (*listView);
    listView->setBounds (getLocalBounds());
}

ConfigurationManagerView::Pimpl::~Pimpl()
{
    // The list view and the operations it holds go before the handler
    // leaves the router.
    listView.reset();
}

void ConfigurationManagerView::Pimpl::resized()
{
    listView->setBounds (getLocalBounds());
}

void ConfigurationManagerView::Pimpl::loadPresetFile (LibraryFile::Ptr file)
{
    // A preset that fails to load leaves the plug-in as it was; the list has
    // nothing to say about it.
    target.loadPreset (file);
}

void ConfigurationManagerView::Pimpl::showMenu (const juce::PopupMenu& menu, std::function<void (int)> onChoice)
{
    if (menuPresenter)
    {
        menuPresenter (menu, std::move (onChoice));
        return;
    }

    // Menus run asynchronously: the entry that opened one may be rebuilt
    // before the user chooses.
    juce::PopupMenu copy (menu);
    copy.showMenuAsync (juce::PopupMenu::Options(), std::move (onChoice));
}

//==============================================================================
ConfigurationManagerView::Pimpl::View::View (Pimpl& owner, ConfigurationTarget& t)
    : pimpl (&owner), target (&t)
{
    target->addListener (this);
}

ConfigurationManagerView::Pimpl::View::~View()
{
    target->removeListener (this);
    currentFolder = nullptr;

    // Last first; an operation's dialog goes with it, unanswered.
    for (int i = pendingOperations.size(); --i >= 0;)
        pendingOperations.remove (i);
}

void ConfigurationManagerView::Pimpl::View::setFolder (LibraryFile::Ptr folder)
{
    currentFolder = folder;
}

void ConfigurationManagerView::Pimpl::View::currentPresetChanged (ConfigurationTarget*)
{
}

void ConfigurationManagerView::Pimpl::View::presetLibraryChanged (ConfigurationTarget*)
{
    refresh();
}

void ConfigurationManagerView::Pimpl::View::addOperation (FileOperation* operation)
{
    std::unique_ptr<FileOperation> incoming (operation);

    for (int i = pendingOperations.size(); --i >= 0;)
        if (pendingOperations.getUnchecked (i)->finished)
            pendingOperations.remove (i);

    if (incoming != nullptr)
        pendingOperations.add (incoming.release());
}

juce::String ConfigurationManagerView::Pimpl::View::getFileExtension() const
{
    return target->getFileExtension();
}

} // namespace mxq
