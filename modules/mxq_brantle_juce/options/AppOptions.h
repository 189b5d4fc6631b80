#pragma once

#include <set>

namespace mxq
{

/** Application options kept as the properties of a ValueTree, stored in an
    XML file and kept in step between processes.

    A change is written 1000 ms after the last change of a burst, under a
    lock shared with the other processes, and each write is announced with
    the file's full path. Stores in other processes (and in other libraries
    built on the framework) reload the file when they hear it and tell their
    listeners what changed; stores in the sending library hear nothing.

    A write merges this store's own changes into what the file holds, so
    options that another process saved meanwhile are kept. A file that is
    there but cannot be read or understood (a FIFO, a device or a socket
    included, which are never opened) is never written over: the first
    save moves it aside, beside it, to "<name>.unreadable" (or a numbered
    name), logs a warning saying where, and writes every option the store
    holds in its place. Nothing is written that a store could not read
    back. Each change is judged in the file that will be written: an option
    the file cannot carry (a name that is not a plain ASCII XML name, a
    value that is not a number, a list, an object), a child tree beyond the
    file's depth, or a change that does not fit in the file's size beside
    the others is left out of the file and no longer pending, with a logged
    error naming it; the other changes are written. Use it on the message
    thread.
*/
class AppOptions : public juce::ValueTree::Listener,
                   public juce::Timer,
                   public juce::ActionListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** After this store wrote the file: once for each key changed here. */
        virtual void appOptionSaved (const juce::String& key)      { juce::ignoreUnused (key); }

        /** For each key whose value changed, after a timed save or a reload. */
        virtual void appOptionChanged (const juce::String& key) = 0;
    };

    /** Opens the store on a file. When the file holds options they are the
        store's; otherwise the initial tree is (an empty "state" tree when
        that is invalid). The lock name is shared by every process that
        uses the same file.
    */
    AppOptions (const juce::File& optionsFile, const juce::String& lockName,
                const juce::ValueTree& initialTree = {});

    /** The same, with a lock and a channel of the caller's choosing. */
    AppOptions (const juce::File& optionsFile,
                std::unique_ptr<CrossProcessLock> lock,
                std::shared_ptr<AnnouncementChannel> channel,
                const juce::ValueTree& initialTree = {});

    ~AppOptions() override;

    /** The options, one property each. Read and change them here; after a
        reload this refers to the reloaded tree.
    */
    juce::ValueTree& getOptions() noexcept        { return options; }

    void addListener (Listener* l)                { listeners.add (l); }
    void removeListener (Listener* l)             { listeners.remove (l); }

    /** Writes the options into the file now and announces the write. */
    void save();

    /** Reads the file back and reports each key whose value changed. */
    void reload();

    /** Restarts the 1000 ms save countdown, as a change does. */
    void scheduleSave();

    /** The options in a file; the invalid tree when the file is missing,
        unreadable, not a regular file, too large or not options XML.
    */
    static juce::ValueTree loadOptionsTree (const juce::File& file);

    /** Writes a tree as the options file, replacing it whole; refuses, and
        writes nothing, when the file would not read back as the tree.
    */
    static juce::Result saveOptionsTree (const juce::File& file, const juce::ValueTree& tree);

    static constexpr int saveDelayMs = 1000;
    static constexpr int lockTimeoutMs = 10000;

    /** What an options file may hold, read or written. */
    static constexpr XmlTextLimits fileLimits { 1024 * 1024, 32 };

    //==============================================================================
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override;
    void valueTreeParentChanged (juce::ValueTree&) override;
    void timerCallback() override;
    void actionListenerCallback (const juce::String& message) override;

private:
    enum class FileState { missing, unusable, loaded };
    static FileState readOptionsFile (const juce::File&, juce::ValueTree& result);
    static juce::Result writeOptionsText (const juce::File&, const juce::String& text);

    /** Keys whose values differ between the two trees, in ascending order. */
    static std::vector<juce::String> findChangedKeys (const juce::ValueTree& before, const juce::ValueTree& after);

    /** Moves a file that could not be read aside before a save; fails,
        saying what to do, when it cannot.
    */
    juce::Result keepUnreadableFileAside();

    bool hasUnsavedChanges() const noexcept       { return ! unsavedKeys.empty() || childrenChanged; }
    /** This store's unwritten changes, laid over a tree read from the file. */
    void applyUnsavedChanges (juce::ValueTree& target) const;
    /** These keys (and the children, when asked) as this store holds them. */
    void applyChanges (juce::ValueTree& target, const std::set<juce::String>& keys, bool children) const;
    /** Writes the changes laid over the base, each judged in the tree that
        is written. A change left out (one the file cannot carry, or one that
        does not fit beside the rest) is logged by name and no longer
        pending.
    */
    juce::Result writeChanges (const juce::ValueTree& base, std::set<juce::String> keys, bool children);

    juce::ValueTree options;
    juce::File optionsFile;
    std::set<juce::String> changedKeys;
    std::unique_ptr<CrossProcessLock> fileLock;
    juce::ListenerList<Listener> listeners;
    int pendingBroadcastCount = 0;

    // What this store changed since its last successful write: merged into
    // the file, and kept for the next write when one fails.
    std::set<juce::String> unsavedKeys;
    bool childrenChanged = false;
    std::shared_ptr<AnnouncementChannel> channel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppOptions)
};

} // namespace mxq
