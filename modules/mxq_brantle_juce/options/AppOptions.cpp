#include <unordered_map>

namespace mxq
{

AppOptions::AppOptions (const juce::File& file, const juce::String& lockName, const juce::ValueTree& initialTree)
    : AppOptions (file, CrossProcessLock::create (lockName), AnnouncementChannel::getShared(), initialTree)
{
}

AppOptions::AppOptions (const juce::File& file,
                        std::unique_ptr<CrossProcessLock> lock,
                        std::shared_ptr<AnnouncementChannel> channelToUse,
                        const juce::ValueTree& initialTree)
    : optionsFile (file),
      fileLock (std::move (lock)),
      channel (std::move (channelToUse))
{
    jassert (fileLock != nullptr);

    juce::ValueTree loaded;
    const auto state = readOptionsFile (optionsFile, loaded);

    if (state == FileState::loaded)
        options = loaded;
    else
        options = initialTree.isValid() ? initialTree : juce::ValueTree ("state");

    if (state == FileState::unusable)
        AnalyticsManager::log (__FILE__, __LINE__, 1,
                               "Options file " + optionsFile.getFullPathName() + " could not be read, so the options "
                               "start from their defaults. It is left as it is until options are saved; then it is "
                               "kept beside it, as " + KeepAside::keptName (optionsFile, 1).getFileName()
                               + " (or a numbered name), for you to mend or delete");

    options.addListener (this);

    if (channel != nullptr)
        channel->addListener (this);
}

AppOptions::~AppOptions()
{
    stopTimer();

    // Only this store's own changes are written: a store that changed
    // nothing has nothing to put over what other processes saved.
    if (hasUnsavedChanges())
        save();

    if (channel != nullptr)
        channel->removeListener (this);

    options.removeListener (this);
}

//==============================================================================
AppOptions::FileState AppOptions::readOptionsFile (const juce::File& file, juce::ValueTree& result)
{
    auto read = readXmlTreeFile (file, fileLimits);

    if (read.isMissing())
        return FileState::missing;

    if (! read.tree.isValid())
        return FileState::unusable;

    result = std::move (read.tree);
    return FileState::loaded;
}

juce::ValueTree AppOptions::loadOptionsTree (const juce::File& file)
{
    juce::ValueTree tree;
    return readOptionsFile (file, tree) == FileState::loaded ? tree : juce::ValueTree();
}

juce::Result AppOptions::saveOptionsTree (const juce::File& file, const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return juce::Result::fail ("Save failed to " + file.getFullPathName());

    juce::String text;
    const auto readsBack = makeXmlTextThatReadsBack (tree, fileLimits, text);

    if (readsBack.failed())
        return juce::Result::fail ("Save failed to " + file.getFullPathName() + ": " + readsBack.getErrorMessage());

    return writeOptionsText (file, text);
}

juce::Result AppOptions::writeOptionsText (const juce::File& file, const juce::String& text)
{
    const auto failed = juce::Result::fail ("Save failed to " + file.getFullPathName());

    // Written beside the file and moved over it only once every byte is
    // known to be on disk; File::replaceWithText would report a cut-off
    // write as a success. The move opens nothing at the file's path, so a
    // FIFO put there cannot stall it.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return failed;

        out.setPosition (0);
        out.truncate();

        if (! out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return failed;

        out.flush();

        if (out.getStatus().failed())
            return failed;
    }

    if (temporary.getFile().getSize() != (juce::int64) text.getNumBytesAsUTF8()
         || ! temporary.overwriteTargetFileWithTemporary())
        return failed;

    return juce::Result::ok();
}

void AppOptions::applyUnsavedChanges (juce::ValueTree& target) const
{
    applyChanges (target, unsavedKeys, childrenChanged);
}

void AppOptions::applyChanges (juce::ValueTree& target, const std::set<juce::String>& keys, bool children) const
{
    target = OptionsComposition::layOver (target, options, keys, children);
}

juce::Result AppOptions::writeChanges (const juce::ValueTree& base, std::set<juce::String> keys, bool children)
{
    const auto path = optionsFile.getFullPathName();
    const OptionsComposition composition (base, options, keys, children, fileLimits);

    // What could never be written beside the rest is left out for good, so
    // that it holds back neither this save nor any later one.
    for (const auto& left : composition.getLeftOut())
    {
        AnalyticsManager::log (__FILE__, __LINE__, 0,
                               (left.isTree ? "Option tree \"" : "Option \"") + left.name + "\" not saved to " + path
                                   + ": " + left.reason);

        if (left.isTree)
            childrenChanged = false;
        else
            unsavedKeys.erase (left.name);
    }

    if (composition.getResult().failed())
        return juce::Result::fail ("Options not saved to " + path + ": " + composition.getResult().getErrorMessage());

    return writeOptionsText (optionsFile, composition.getText());
}

//==============================================================================
void AppOptions::save()
{
    if (! fileLock->enter (lockTimeoutMs))
    {
        // The changes stay pending, for the next save.
        AnalyticsManager::log (__FILE__, __LINE__, 0, "Timed out waiting to save " + optionsFile.getFullPathName());
        return;
    }

    juce::ValueTree onDisk;
    const auto state = readOptionsFile (optionsFile, onDisk);
    auto result = juce::Result::ok();

    if (state == FileState::loaded)
    {
        result = writeChanges (onDisk, unsavedKeys, childrenChanged);
    }
    else
    {
        // Whoever mends a file that could not be read may still want what it
        // holds: it is kept beside it, and the store's options take its name.
        result = state == FileState::missing ? juce::Result::ok() : keepUnreadableFileAside();

        // Without a file, every option this store holds is new to it.
        if (result.wasOk())
        {
            std::set<juce::String> allKeys;

            for (int i = 0; i < options.getNumProperties(); ++i)
                allKeys.insert (options.getPropertyName (i).toString());

            result = writeChanges (juce::ValueTree (options.getType()), allKeys, true);
        }
    }

    fileLock->exit();

    if (result.failed())
    {
        AnalyticsManager::log (__FILE__, __LINE__, 0, result.getErrorMessage());
    }
    else
    {
        unsavedKeys.clear();
        childrenChanged = false;
    }

    ++pendingBroadcastCount;

    if (channel != nullptr)
        channel->announce (optionsFile.getFullPathName());
}

juce::Result AppOptions::keepUnreadableFileAside()
{
    const auto path = optionsFile.getFullPathName();
    const auto kept = KeepAside::moveAside (optionsFile);

    switch (kept.outcome)
    {
        case KeepAside::Result::Outcome::keptAside:
            AnalyticsManager::log (__FILE__, __LINE__, 1,
                                   "Options file " + path + " could not be read. It was moved to "
                                   + kept.keptAs.getFullPathName() + " and the current options were saved in its "
                                   "place; to get the old options back, mend that file and move it back");
            return juce::Result::ok();

        // Under the lock nothing else moves it; whoever did left no file.
        case KeepAside::Result::Outcome::gone:
            return juce::Result::ok();

        case KeepAside::Result::Outcome::failed:
        default:
            return juce::Result::fail ("Options not saved: the options file " + path + " could not be read, "
                                       "nor moved aside to keep it (" + kept.error + "). Move or delete it, "
                                       "and the options are saved at the next change");
    }
}

void AppOptions::reload()
{
    if (! fileLock->enter (lockTimeoutMs))
    {
        AnalyticsManager::log (__FILE__, __LINE__, 0, "Timed out waiting to reload " + optionsFile.getFullPathName());
        return;
    }

    juce::ValueTree loaded;
    const auto state = readOptionsFile (optionsFile, loaded);
    fileLock->exit();

    if (state == FileState::unusable)
    {
        AnalyticsManager::log (__FILE__, __LINE__, 1,
                               "Options file could not be read; the options are kept: " + optionsFile.getFullPathName());
        return;
    }

    if (state == FileState::missing)
        loaded = juce::ValueTree ("state");

    // What this store changed and has not written yet is newer than the file.
    applyUnsavedChanges (loaded);

    const auto changed = findChangedKeys (options, loaded);

    // Assignment redirects the tree: the store stays its listener and no
    // save is scheduled for what was only read.
    options = loaded;
    options.addListener (this);

    for (const auto& key : changed)
        listeners.call ([&key] (Listener& l) { l.appOptionChanged (key); });
}

std::vector<juce::String> AppOptions::findChangedKeys (const juce::ValueTree& before, const juce::ValueTree& after)
{
    // By index and through a table of names: searching each key by name
    // would take time quadratic in the number of options.
    const TreePropertyValues oldValues (before), newValues (after);
    std::unordered_map<const void*, int> oldIndex;
    oldIndex.reserve ((size_t) oldValues.size());

    for (int i = 0; i < oldValues.size(); ++i)
        oldIndex.emplace (before.getPropertyName (i).getCharPointer().getAddress(), i);

    std::vector<bool> stillThere ((size_t) oldValues.size(), false);
    std::vector<juce::String> changed;

    // A key missing on one side is a void value there.
    for (int i = 0; i < newValues.size(); ++i)
    {
        const auto name = after.getPropertyName (i);
        const auto found = oldIndex.find (name.getCharPointer().getAddress());
        const auto* oldValue = found != oldIndex.end() ? &oldValues[found->second] : nullptr;

        if (found != oldIndex.end())
            stillThere[(size_t) found->second] = true;

        if (! haveSameValue (oldValue != nullptr ? *oldValue : juce::var(), newValues[i]))
            changed.push_back (name.toString());
    }

    for (int i = 0; i < oldValues.size(); ++i)
        if (! stillThere[(size_t) i] && ! haveSameValue (oldValues[i], juce::var()))
            changed.push_back (before.getPropertyName (i).toString());

    std::sort (changed.begin(), changed.end());
    changed.erase (std::unique (changed.begin(), changed.end()), changed.end());
    return changed;
}

void AppOptions::scheduleSave()
{
    startTimer (saveDelayMs);
}

//==============================================================================
void AppOptions::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    startTimer (saveDelayMs);
    changedKeys.insert (property.toString());

    if (tree == options)
        unsavedKeys.insert (property.toString());
    else
        childrenChanged = true;
}

void AppOptions::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&)
{
    startTimer (saveDelayMs);
    childrenChanged = true;
}

void AppOptions::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int)
{
    startTimer (saveDelayMs);
    childrenChanged = true;
}

void AppOptions::valueTreeChildOrderChanged (juce::ValueTree&, int, int)
{
    startTimer (saveDelayMs);
    childrenChanged = true;
}

void AppOptions::valueTreeParentChanged (juce::ValueTree&)
{
    startTimer (saveDelayMs);
}

void AppOptions::timerCallback()
{
    stopTimer();
    save();

    // Taken before the calls: a listener that changes an option starts a
    // new burst, whose key must survive until that burst is written.
    const auto keys = std::exchange (changedKeys, {});

    for (const auto& key : keys)
        listeners.call ([&key] (Listener& l) { l.appOptionSaved (key); });

    for (const auto& key : keys)
        listeners.call ([&key] (Listener& l) { l.appOptionChanged (key); });
}

void AppOptions::actionListenerCallback (const juce::String& message)
{
    if (message != optionsFile.getFullPathName())
        return;

    // Our own saves never come back on this channel, so every matching
    // announcement is another process's save.
    --pendingBroadcastCount;
    reload();
}

} // namespace mxq
