/*
 * Loads and saves a plug-in's state as preset files of the target's library. A load reads the
 * file's text, parses it into a tree without its "__ident" child, stamps the file's display name
 * into the metadata and hands the tree to the plug-in. A save takes the state from the plug-in,
 * stamps the name, refuses a tree whose text would not read back, and writes the text with a fresh
 * identity block. Only after a successful save, listeners hear of the library change and then of
 * the current preset change; a load reports only the latter. The constructor joins the shared
 * target list and registers a refresh handler, and the destructor undoes both.
 */
namespace mxq
{

// The child name that parsePreset strips and addIdentBlock writes back.
const juce::Identifier ConfigurationTarget::identType ("__ident");

namespace ConfigurationTargetHelpers
{
    static const juce::Identifier typeTagProperty ("type_tag");
    static const juce::Identifier instanceTagProperty ("instance_tag");
    static const juce::Identifier pluginNameProperty ("plugin_name");
    static const juce::Identifier alternateType ("alternate");
    // Written as "plugin_name" in every preset, whatever the target's own name.
    static constexpr const char* pluginName = "Zoli";
}

ConfigurationTarget::ConfigurationTarget (juce::AudioProcessorValueTreeState& state,
                                          LibrarySuperRoot::Ptr library,
                                          const Identity& identity,
                                          juce::Array<ConfigurationTarget*>& targets,
                                          MessageRouter& router)
    : libraryRoot (std::move (library)),
      pluginState (state),
      targetName (identity.targetName),
      typeTag (identity.typeTag),
      instanceTag (identity.instanceTag),
      fileExtension (identity.fileExtension),
      targetList (&targets),
      messageHandler (router)
{
    jassert (libraryRoot != nullptr);

    // The assertion only stops debug builds; elsewhere an empty super root stands in, so every
    // later libraryRoot-> call has an object to work on.
    if (libraryRoot == nullptr)
        libraryRoot = new LibrarySuperRoot ({});

    targetList->add (this);

    // The load menu's "Refresh": list folders afresh and let the views do the same.
    messageHandler.addCallback ("refresh_presets", "msg/refresh_presets", [this] (const Message&)
    {
        // An empty cache has a null folder, so the next getSibling lists the folder again instead
        // of using the old listing.
        folderCache = {};
        listeners.call ([this] (Listener& l) { l.presetLibraryChanged (this); });
    });
}

ConfigurationTarget::~ConfigurationTarget()
{
    // The root and its folders hold each other; only this breaks the cycle.
    libraryRoot->releaseTopLevelFolders();
    // Removes every entry for this target, not only the first.
    targetList->removeAllInstancesOf (this);
}

bool ConfigurationTarget::isLibraryReadOnly()
{
    return libraryRoot->areAllFoldersReadOnly();
}

//==============================================================================
juce::Result ConfigurationTarget::loadPreset (LibraryFile::Ptr file)
{
    if (file == nullptr)
        return juce::Result::fail ("No preset(s)");

    juce::String text;
    // A failure to read is passed on with its own message.
    const auto loaded = file->loadText (text);

    if (loaded.failed())
        return loaded;

    juce::ValueTree state;
    const auto parsed = parsePreset (text, state);

    if (parsed.failed())
        return parsed;

    // The name comes from the file, not from the metadata the file carried.
    PresetMetadata (state).setName (file->getDisplayName());

    // The load counts as done whatever the plug-in makes of the state.
    setDataInPlugin (state);

    // Also clears failedStep, so the next step starts from this file.
    setCurrentFile (file);
    listeners.call ([this] (Listener& l) { l.currentPresetChanged (this); });
    return juce::Result::ok();
}

juce::Result ConfigurationTarget::savePreset (LibraryFile::Ptr file)
{
    if (file == nullptr)
        return juce::Result::fail ("No preset(s)");

    juce::ValueTree state;

    // A reported success without a tree would write an empty file.
    if (getDataFromPlugin (state).failed() || ! state.isValid())
        return juce::Result::fail ("getDataFromPlugin()");

    const auto displayName = file->getDisplayName();
    PresetMetadata (state).setName (displayName);

    // The document is built only for a tree that can be written at all. createPresetXml adds
    // "__ident" to the same shared ValueTree data, so the read-back check compares a tree that
    // holds it too.
    auto readsBack = checkXmlCanWrite (state);
    const auto document = readsBack.wasOk() ? createPresetXml (state) : juce::String();

    if (readsBack.wasOk())
        readsBack = checkXmlReadsBack (state, document, presetLimits);

    if (readsBack.failed())
        return juce::Result::fail ("This preset cannot be saved, as it would not load again: "
                                     + readsBack.getErrorMessage());

    // The file written is the one with the preset extension, and that same file becomes current
    // below.
    const auto saved = file->withExtension (fileExtension)->saveText (document);

    if (saved.wasOk())
    {
        setCurrentFile (file->withExtension (fileExtension));
        // Also puts the name into the live plug-in state, creating its "__metadata" child the
        // first time.
        getCurrentMetadata().setName (displayName);

        listeners.call ([this] (Listener& l) { l.presetLibraryChanged (this); });
        listeners.call ([this] (Listener& l) { l.currentPresetChanged (this); });
    }

    return saved;
}

juce::Result ConfigurationTarget::parsePreset (const juce::String& text, juce::ValueTree& result)
{
    // Checked in UTF-8 bytes before any parsing, against the same limit the writer uses.
    if (text.getNumBytesAsUTF8() > presetLimits.maxBytes)
        return juce::Result::fail ("This preset file is too large.");

    // Text between elements is left out, as a state tree has none.
    juce::ValueTree parsed;

    // Parsed into a separate tree, so result stays untouched on failure; every parse error gets
    // the one notAPresetText message.
    if (readXmlTree (text, presetLimits, parsed).failed())
        return juce::Result::fail (notAPresetText);

    result = parsed;

    // A wrong or missing type tag is only logged; the load goes on.
    if (! hasIdentTypeTag (result))
        AnalyticsManager::log (logSourceFile, wrongPresetKindLogLine, AnalyticsManager::error,
                               "File does not appear to be the right kind of preset.  Will try and load anyway.");

    removeIdentBlock (result);
    return juce::Result::ok();
}

bool ConfigurationTarget::hasIdentTypeTag (const juce::ValueTree& state) const
{
    const auto ident = state.getChildWithName (identType);
    // Only the first "__ident" child is consulted.
    return ident.getProperty (ConfigurationTargetHelpers::typeTagProperty).toString() == typeTag;
}

void ConfigurationTarget::removeIdentBlock (juce::ValueTree& state) const
{
    // Every one: a file that carried two must not hand the plug-in the second.
    for (auto ident = state.getChildWithName (identType); ident.isValid(); ident = state.getChildWithName (identType))
        state.removeChild (ident, nullptr);
}

void ConfigurationTarget::addIdentBlock (juce::ValueTree& state) const
{
    if (! state.isValid())
        return;

    // An existing block is reused and keeps its place; its three properties are overwritten.
    auto ident = state.getOrCreateChildWithName (identType, nullptr);
    ident.setProperty (ConfigurationTargetHelpers::typeTagProperty, typeTag, nullptr);
    ident.setProperty (ConfigurationTargetHelpers::instanceTagProperty, instanceTag, nullptr);
    ident.setProperty (ConfigurationTargetHelpers::pluginNameProperty, ConfigurationTargetHelpers::pluginName, nullptr);
}

juce::String ConfigurationTarget::createPresetXml (juce::ValueTree state) const
{
    if (! state.isValid())
        return {};

    addIdentBlock (state);

    // The text JUCE's createXml and toString give, written without their
    // search by name for every attribute.
    return XmlTreeWriter::toText (state);
}

//==============================================================================
LibraryFile::Ptr ConfigurationTarget::getLibraryRoot() const
{
    return libraryRoot.get();
}

juce::String ConfigurationTarget::getTargetName() const
{
    return targetName;
}

juce::String ConfigurationTarget::getFileExtension() const
{
    return fileExtension;
}

LibraryFile::Ptr ConfigurationTarget::getCurrentFile() const
{
    return currentFile;
}

PresetMetadata ConfigurationTarget::getCurrentMetadata()
{
    return PresetMetadata (pluginState.state);
}

void ConfigurationTarget::setCurrentFile (LibraryFile::Ptr file)
{
    currentFile = std::move (file);
    // A new current preset ends the skipping of a preset that failed to load during a step.
    failedStep = nullptr;
}

void ConfigurationTarget::addListener (Listener* listener)
{
    listeners.add (listener);
}

void ConfigurationTarget::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

//==============================================================================
void ConfigurationTarget::storeState()
{
    // On failure storedState is left as getDataFromPlugin left it; the failure is only logged.
    if (getDataFromPlugin (storedState).failed())
        AnalyticsManager::log (logSourceFile, storeStateLogLine, AnalyticsManager::error, "error occurred");
}

void ConfigurationTarget::recallStoredState (const juce::String& name)
{
    // The name is set whatever setDataInPlugin returns.
    setDataInPlugin (storedState);
    storedStateName = name;
}

juce::String ConfigurationTarget::getStoredStateName() const
{
    return storedStateName;
}

void ConfigurationTarget::setStoredStateName (const juce::String& name)
{
    storedStateName = name;
}

bool ConfigurationTarget::hasAlternate (const juce::String& typeName) const
{
    if (typeName.isEmpty())
        return false;

    // Without an "alternate" child this is an invalid tree, whose child lookup is invalid too,
    // giving false.
    const auto alternate = pluginState.state.getChildWithName (ConfigurationTargetHelpers::alternateType);
    return alternate.getChildWithName (typeName).isValid();
}

} // namespace mxq
