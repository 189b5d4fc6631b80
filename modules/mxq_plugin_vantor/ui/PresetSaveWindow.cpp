namespace mxq
{

PresetSaveWindow::PresetSaveWindow (MessageRouterProxy* routerToUse, ConfigurationTarget* targetToUse)
    : router (routerToUse), target (targetToUse)
{
    setOpaque (true);
}

PresetSaveWindow::~PresetSaveWindow()
{
    overwriteDialog.reset();
    nameDialog.reset();
}

void PresetSaveWindow::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
}

void PresetSaveWindow::showNameDialog()
{
    const auto initialName = target->getCurrentMetadata().getName();

    nameDialog.reset (showTextEntryDialog ("Save Preset", "Enter preset name", this, initialName));
    nameDialog->onResult = [this] (int index) { nameDialogFinished (index); };
}

void PresetSaveWindow::nameDialogFinished (int buttonIndex)
{
    if (buttonIndex == 0 && nameDialog != nullptr)
        save (nameDialog->getText());

    closeWhenDone();
}

bool PresetSaveWindow::isValidPresetName (const juce::String& name)
{
    // The whole name becomes one file name in the save folder, so it is
    // judged whole: a separator, "..", "~" or a leading "/" never passes.
    // Its length is the folder's to judge: the name of a loaded preset can
    // be longer than the name dialog lets anyone type.
    return name.isNotEmpty() && name.containsOnly (textEntryAllowedCharacters);
}

void PresetSaveWindow::save (const juce::String& name)
{
    if (! isValidPresetName (name))
    {
        postErrorMessage (router, "Invalid characters in name, or name too short.");
        return;
    }

    juce::Array<LibraryFile::Ptr> topLevelFolders;

    if (auto root = target->getLibraryRoot())
        root->getSubFolders (topLevelFolders);

    for (auto& folder : topLevelFolders)
    {
        if (folder == nullptr || folder->isReadOnly())
            continue;

        if (auto entry = folder->getChild (name))
        {
            saveTo (entry);
            return;
        }

        break;
    }

    AnalyticsManager::log (logSourceFile, noSaveLocationLogLine, 0, "no save location found");
}

void PresetSaveWindow::saveTo (LibraryFile::Ptr entry)
{
    const auto withExtension = entry->withExtension (target->getFileExtension());

    if (withExtension != nullptr && withExtension->exists())
    {
        overwriteDialog.reset (showYesNoDialog ("SAVE", "Overwrite existing preset with this name?", this));
        overwriteDialog->onResult = [this, entry] (int index) { overwriteConfirmed (entry, index); };
        return;
    }

    const auto result = target->savePreset (entry);

    if (result.failed())
        postErrorMessage (router, result.getErrorMessage());
}

void PresetSaveWindow::overwriteConfirmed (LibraryFile::Ptr entry, int buttonIndex)
{
    if (buttonIndex == 0)
    {
        const auto result = target->savePreset (entry);

        if (result.failed())
            postErrorMessage (router, result.getErrorMessage());
    }

    closeWhenDone();
}

void PresetSaveWindow::closeWhenDone()
{
    // A pending overwrite question keeps the window, and with it the
    // question, on screen until it is answered.
    if (closing || (overwriteDialog != nullptr && overwriteDialog->isVisible()))
        return;

    closing = true;
    setVisible (false);

    juce::MessageManager::callAsync ([safeThis = SafePointer<PresetSaveWindow> (this)]
    {
        delete safeThis.getComponent();
    });
}

} // namespace mxq
