#pragma once

namespace mxq
{

/** Binds a plug-in's state to a preset library.

    A plug-in that offers presets derives from this and implements
    getDataFromPlugin and setDataInPlugin. The target owns the library, reads
    and writes preset files, remembers the current preset, steps through the
    library and tells its listeners when the current preset or the library
    changes. Everything runs on the message thread.

    Preset files are UTF-8 XML with CR LF line ends and no byte-order mark:
    the plug-in's state tree, with a "__metadata" child (attribute "name")
    and an "__ident" child ("type_tag", "instance_tag", "plugin_name"). The
    reserved children follow the plug-in's own unless the tree already had
    them, in which case they keep their place.
*/
class ConfigurationTarget
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** After every successful load and save. */
        virtual void currentPresetChanged (ConfigurationTarget* target) = 0;

        /** After every successful save, before currentPresetChanged. */
        virtual void presetLibraryChanged (ConfigurationTarget* target) = 0;
    };

    /** The listing of one folder, kept so that stepping within a folder does
        not list it again on every step. */
    struct FolderCache
    {
        void refresh (LibraryFile::Ptr folderToList, const juce::String& extension);

        /** The entry offset places away from the item in the listing of the
            item's folder, or null. */
        LibraryFile::Ptr getSibling (LibraryFile::Ptr item, const juce::String& extension, int offset);

        juce::Array<LibraryFile::Ptr> entries;
        LibraryFile::Ptr folder;
    };

    struct Identity
    {
        /** The target's name, for whoever shows it. */
        juce::String targetName;
        /** The kind of state this target saves; written into every preset and
            compared on load. */
        juce::String typeTag;
        /** Written into every preset, never compared. */
        juce::String instanceTag;
        /** Preset file extension, without the dot. */
        juce::String fileExtension = "preset";
    };

    /** The target takes over the library (whose top-level folders must hold it
        as their parent, as LibrarySuperRoot::build makes them), joins the
        target list and registers a handler with the router, which answers
        "msg/refresh_presets". The list and the router must outlive the target. */
    ConfigurationTarget (juce::AudioProcessorValueTreeState& pluginState,
                         LibrarySuperRoot::Ptr library,
                         const Identity& identity,
                         juce::Array<ConfigurationTarget*>& targetList,
                         MessageRouter& router);

    virtual ~ConfigurationTarget();

    /** True when no top-level folder may be written, also when there are none. */
    virtual bool isLibraryReadOnly();

    /** The state the plug-in starts with, before any preset. */
    virtual juce::ValueTree createInitialState() = 0;

    /** A "Default" preset lying directly in a top-level folder, in any letter
        case: the first one in a writable folder, else the last read-only one. */
    virtual LibraryFile::Ptr findDefaultPreset();

    /** Puts the plug-in's current state into the tree; a success must leave a
        valid tree. */
    virtual juce::Result getDataFromPlugin (juce::ValueTree& state) = 0;

    /** The plug-in takes on the state in the tree. */
    virtual juce::Result setDataInPlugin (const juce::ValueTree& state) = 0;

    //==============================================================================
    juce::Result loadPreset (LibraryFile::Ptr file);

    /** Saves as file's withExtension of the preset extension. A state that
        would not load back as it is (a name XML cannot carry, a value that is
        not a number, a list, an object or a method, a tree beyond
        presetLimits) fails naming the property, and nothing is written. */
    juce::Result savePreset (LibraryFile::Ptr file);

    /** Preset text to a state tree without its "__ident" child. Text that is
        not a preset document leaves the tree untouched. */
    juce::Result parsePreset (const juce::String& text, juce::ValueTree& result);

    bool hasIdentTypeTag (const juce::ValueTree& state) const;
    void removeIdentBlock (juce::ValueTree& state) const;
    void addIdentBlock (juce::ValueTree& state) const;

    /** Adds the identity block to the tree itself, then gives the document
        text; empty for an invalid tree or one holding a value that is not a
        number. */
    juce::String createPresetXml (juce::ValueTree state) const;

    LibraryFile::Ptr getLibraryRoot() const;
    juce::String getTargetName() const;
    juce::String getFileExtension() const;
    LibraryFile::Ptr getCurrentFile() const;

    /** Over the live plug-in state: gives it an empty "__metadata" child the
        first time. */
    PresetMetadata getCurrentMetadata();

    void setCurrentFile (LibraryFile::Ptr file);

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    //==============================================================================
    void storeState();
    void recallStoredState (const juce::String& name);
    juce::String getStoredStateName() const;
    void setStoredStateName (const juce::String& name);
    const juce::ValueTree& getStoredState() const noexcept { return storedState; }

    /** Whether the plug-in state has an "alternate" child holding a child of
        this type. */
    bool hasAlternate (const juce::String& typeName) const;

    //==============================================================================
    /** Loads the preset after the current one, wrapping round to the first.
        After a step whose preset could not be loaded, the current preset
        stays and the next step starts from the one that failed. */
    void loadNextPreset();

    /** Loads the preset before the current one; nothing before the first.
        Steps past a preset that could not be loaded as loadNextPreset does. */
    void loadPreviousPreset();

    /** The first preset after the item in library order (inside it, for a
        folder), or null. */
    LibraryFile::Ptr findNextPreset (LibraryFile::Ptr item);

    /** The last preset under the folder, following only the last sub-folder at
        each level, at most maxSearchDepth levels down; or null. */
    LibraryFile::Ptr findLastPreset (LibraryFile::Ptr folder);

    int countEntries (LibraryFile::Ptr folder, const juce::String& extension) const;
    LibraryFile::Ptr getEntry (LibraryFile::Ptr folder, int index, const juce::String& extension) const;

    static constexpr int maxSearchDepth = 50;

    /** Where the target's log entries are reported from. */
    static constexpr const char* logSourceFile = "mxq_plugin_vantor/presets/configuration_target";
    static constexpr int wrongPresetKindLogLine = 462;
    static constexpr int storeStateLogLine = 119;

    static const juce::Identifier identType;

    /** What a preset file may hold, read or written; deeper than the options
        file, as plug-in states nest more. */
    static constexpr XmlTextLimits presetLimits { (size_t) LibraryDiskFile::maxTextBytes, 256 };

    /** The failure text for anything that is not a preset document. */
    static constexpr const char* notAPresetText = "This file is not a valid preset.";

private:
    LibraryFile::Ptr findLastPresetOfLibrary();
    LibraryFile::Ptr getStepOrigin() const;
    void loadStep (LibraryFile::Ptr preset);

    LibrarySuperRoot::Ptr libraryRoot;
    juce::AudioProcessorValueTreeState& pluginState;
    FolderCache folderCache;
    juce::ListenerList<Listener> listeners;
    juce::String targetName;
    juce::String typeTag;
    juce::String instanceTag;
    LibraryFile::Ptr currentFile;
    /** The preset the last step tried and could not load, until the current
        preset changes. */
    LibraryFile::Ptr failedStep;
    juce::String fileExtension;
    juce::Array<ConfigurationTarget*>* targetList;
    juce::ValueTree storedState;
    juce::String storedStateName;
    AutoMessageHandler<MessageRouter> messageHandler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfigurationTarget)
};

} // namespace mxq
