/*
 * Builds the options file's text from a tree read from the file (the base) and a store's changes:
 * named properties and, when asked, the whole set of child trees. The constructor first judges
 * each change on its own (can it be written, can it fit at all), recording what it leaves out and
 * why. writeWhatFits then composes the kept changes over the base, writes them under the size
 * limit and, while the whole is too large, drops the changes that grow it most and tries again.
 * compose builds the tree either by editing a copy or in one assembler pass; layOver uses it
 * unjudged and unlimited.
 */
#include <algorithm>
#include <unordered_map>

namespace mxq
{

namespace optionscomposition
{
    // Up to this many changes are made in a copy of the base, each with a
    // search by name; more are put together in one pass.
    constexpr size_t fewChanges = 16;

    // JUCE pools Identifier text, so equal names share one string; the address of its characters
    // stands for the name and hashes and compares in constant time.
    const void* keyOf (const juce::Identifier& name) noexcept
    {
        return name.getCharPointer().getAddress();
    }

    /** A tree's values by name, in constant time each once there are many
        to find.
    */
    class NameIndex
    {
    public:
        NameIndex (const juce::ValueTree& treeToUse, bool manyLookUps)
            : tree (treeToUse), values (treeToUse)
        {
            // With few look-ups, find falls back to the tree's own linear search by name; building
            // the hash table only pays off for many.
            if (! manyLookUps)
                return;

            indexed = true;
            positions.reserve ((size_t) values.size());

            // The first of a name, as JUCE finds it.
            for (int i = 0; i < values.size(); ++i)
                positions.emplace (keyOf (tree.getPropertyName (i)), i);
        }

        const juce::var* find (const juce::Identifier& name) const
        {
            if (! indexed)
                return tree.getPropertyPointer (name);

            const auto found = positions.find (keyOf (name));
            return found == positions.end() ? nullptr : &values[found->second];
        }

    private:
        juce::ValueTree tree;
        TreePropertyValues values;
        std::unordered_map<const void*, int> positions;
        bool indexed = false;
    };

    /** Levels of the tree, counting no further than limit + 1. */
    int depthOf (const juce::ValueTree& tree, int limit)
    {
        // An explicit stack instead of recursion, with the root at depth 1.
        std::vector<std::pair<juce::ValueTree, int>> pending { { tree, 1 } };
        int deepest = 0;

        while (! pending.empty())
        {
            auto [node, depth] = std::move (pending.back());
            pending.pop_back();
            deepest = std::max (deepest, depth);

            // Stops at the first node past the limit, so a very deep tree is not walked further.
            // With limit 31, a chain of 40 levels returns 32.
            if (depth > limit)
                return depth;

            for (const auto& child : node)
                pending.emplace_back (child, depth + 1);
        }

        return deepest;
    }
}

OptionsComposition::OptionsComposition (const juce::ValueTree& fileTree, const juce::ValueTree& options,
                                        const std::set<juce::String>& keys, bool children, const XmlTextLimits& limitsToUse)
    : limits (limitsToUse)
{
    // An invalid file tree is treated as an empty tree of the options' type.
    const auto base = fileTree.isValid() ? fileTree : juce::ValueTree (options.getType());
    judgeEach (base, options, keys, children);

    // The root's name is written in every file, so if it cannot be written no change can be: each
    // one is left out with that reason, result fails and text stays empty.
    const auto type = checkXmlCanWriteType (base.getType());

    if (type.failed())
    {
        result = type;

        for (size_t i = 0; i < changes.size(); ++i)
            if (kept[i])
                leaveOut (changes[i], type.getErrorMessage());

        return;
    }

    writeWhatFits (base, base.getType(), children);
}

// A child tree is reported by its type, a property by its key.
void OptionsComposition::leaveOut (const Change& change, const juce::String& reason)
{
    leftOut.push_back ({ change.isTree ? change.child.getType().toString() : change.key, change.isTree, reason });
}

void OptionsComposition::judgeEach (const juce::ValueTree& base, const juce::ValueTree& options,
                                    const std::set<juce::String>& keys, bool children)
{
    // More than 16 keys (fewChanges) switch both look-ups to hash tables; 16 or fewer search by
    // name.
    const bool many = keys.size() > optionscomposition::fewChanges;
    const optionscomposition::NameIndex inBase (base, many), inOptions (options, many);
    const auto tooLarge = describeXmlTextTooLarge (limits);

    for (const auto& key : keys)
    {
        Change change;
        change.key = key;
        change.name = juce::Identifier (key);

        const auto* old = inBase.find (change.name);
        // The old attribute's written size, or 0 when the base lacks it, so that growth is the net
        // change in bytes.
        const auto oldSize = old != nullptr ? (juce::int64) XmlTreeWriter::measureAttribute (change.name, *old) : 0;

        if (const auto* value = inOptions.find (change.name))
        {
            change.value = *value;
            const auto writable = checkXmlCanWriteProperty (change.name, change.value);

            if (writable.failed())
            {
                leaveOut (change, writable.getErrorMessage());
                continue;
            }

            const auto size = (juce::int64) XmlTreeWriter::measureAttribute (change.name, change.value);

            // An attribute larger than the whole file can never fit, so it is left out here rather
            // than in the fitting loop.
            if (size > (juce::int64) limits.maxBytes)
            {
                leaveOut (change, tooLarge);
                continue;
            }

            // Worked example: an old attribute of 20 bytes replaced by one of 35 gives growth 15;
            // a removal of it gives -20.
            change.growth = size - oldSize;
        }
        else
        {
            // A key absent from the options is a removal from the file.
            change.removes = true;
            change.growth = -oldSize;
        }

        changes.push_back (std::move (change));
    }

    if (children)
    {
        // Each child of the options is one change; compose replaces all the base's children with
        // these, so no child is compared with the file's.
        for (const auto& child : options)
        {
            Change change;
            change.isTree = true;
            change.child = child;

            auto writable = checkXmlCanWrite (child);

            // Below the document element, one level less than the file allows.
            if (writable.wasOk() && optionscomposition::depthOf (child, limits.maxDepth - 1) > limits.maxDepth - 1)
                writable = juce::Result::fail ("the tree is nested more than " + juce::String (limits.maxDepth - 1) + " levels deep");

            if (writable.failed())
            {
                leaveOut (change, writable.getErrorMessage());
                continue;
            }

            // A child's growth is its whole written size, since it is added, not diffed.
            change.growth = (juce::int64) XmlTreeWriter::measureChildOfRoot (child);

            if (change.growth > (juce::int64) limits.maxBytes)
            {
                leaveOut (change, tooLarge);
                continue;
            }

            changes.push_back (std::move (change));
        }
    }

    // kept runs parallel to changes; writeWhatFits clears entries as it drops them.
    kept.assign (changes.size(), true);
}

void OptionsComposition::writeWhatFits (const juce::ValueTree& base, const juce::Identifier& type, bool children)
{
    // Fails the whole composition, leaving out every change still kept with the same reason.
    auto leaveOutTheRest = [this] (const juce::Result& why)
    {
        result = why;

        for (size_t i = 0; i < changes.size(); ++i)
            if (kept[i])
                leaveOut (changes[i], why.getErrorMessage());
    };

    // Each too-large pass clears at least one kept entry with positive growth, or returns when
    // none is left, so the loop ends.
    for (;;)
    {
        std::vector<const Change*> properties;
        std::vector<juce::ValueTree> trees;

        for (size_t i = 0; i < changes.size(); ++i)
        {
            if (! kept[i])
                continue;

            if (changes[i].isTree)
                trees.push_back (changes[i].child);
            else
                properties.push_back (&changes[i]);
        }

        // Without children, the base's child trees are carried over unchanged.
        const auto composed = compose (base, type, properties, children ? &trees : nullptr);

        if (! composed.isValid())
            return leaveOutTheRest (juce::Result::fail ("the options could not be put together"));

        std::string written;
        juce::String problem;
        // The cap stops the writer once the limit is passed. Besides written and tooLarge, an
        // outcome names, in problem, a property whose value is not a number.
        const auto outcome = XmlTreeWriter::write (composed, limits.maxBytes, written, problem);

        if (outcome == XmlTreeWriter::Outcome::written)
        {
            // Each change passed on its own: a failure here is the file's.
            const auto readsBack = checkXmlReadsBack (composed, written.data(), written.size(), limits);

            if (readsBack.failed())
                return leaveOutTheRest (readsBack);

            // Taken only after the text is shown to read back as the composed tree.
            text = juce::String (juce::CharPointer_UTF8 (written.data()), juce::CharPointer_UTF8 (written.data() + written.size()));
            return;
        }

        if (outcome != XmlTreeWriter::Outcome::tooLarge)
            return leaveOutTheRest (juce::Result::fail ("the value of \"" + problem + "\" is not a number"));

        // How far over the whole would be; each change left out here was
        // found to be at most the file's size on its own.
        XmlTreeWriter::write (composed, std::numeric_limits<size_t>::max() - 64, written, problem);
        // Worked example: maxBytes 1048576 and a full write of 1048700 bytes give an excess of
        // 124. With growths 200, 80 and 30, only the 200 is dropped (200 >= 124) and the loop
        // composes again.
        const auto excess = (juce::int64) written.size() - (juce::int64) limits.maxBytes;

        std::vector<size_t> growing;

        for (size_t i = 0; i < changes.size(); ++i)
            if (kept[i] && changes[i].growth > 0)
                growing.push_back (i);

        // Only removals or the base itself are left, and dropping them would not shrink the file.
        if (growing.empty())
            return leaveOutTheRest (juce::Result::fail (describeXmlTextTooLarge (limits)));

        // The ones that add the most go first, so that as many as possible stay.
        std::stable_sort (growing.begin(), growing.end(),
                          [this] (size_t a, size_t b) { return changes[a].growth > changes[b].growth; });

        juce::int64 removed = 0;

        for (const auto i : growing)
        {
            kept[i] = false;
            leaveOut (changes[i], describeXmlTextTooLarge (limits));
            removed += changes[i].growth;

            // Growth is measured per attribute, so the next pass checks the real size again and
            // may drop more.
            if (removed >= excess)
                break;
        }
    }
}

juce::ValueTree OptionsComposition::compose (const juce::ValueTree& base, const juce::Identifier& type,
                                             const std::vector<const Change*>& properties,
                                             const std::vector<juce::ValueTree>* children)
{
    // The assembler path needs every name, the root's included, to pass the plain-name check;
    // otherwise the copy path is taken.
    bool plainNames = checkXmlCanWriteType (type).wasOk();

    for (const auto* change : properties)
        plainNames = plainNames && checkXmlCanWriteType (change->name).wasOk();

    juce::ValueTree composed;

    if (properties.size() <= optionscomposition::fewChanges || ! plainNames)
    {
        // A copy keeps the base's property order; a set value keeps its place and a new one goes
        // last.
        composed = base.createCopy();

        for (const auto* change : properties)
        {
            if (change->removes)
                composed.removeProperty (change->name, nullptr);
            else if (const auto* old = composed.getPropertyPointer (change->name); old == nullptr || ! haveSameValue (*old, change->value))
                composed.setProperty (change->name, change->value, nullptr);
        }

        // The given children are appended after this, so they replace the base's rather than add
        // to them.
        if (children != nullptr)
            composed.removeAllChildren (nullptr);
    }
    else
    {
        // Every property in the base's order, changed ones in their place,
        // new ones after them in the order of the changes.
        std::unordered_map<const void*, const Change*> byName;

        for (const auto* change : properties)
            byName.emplace (optionscomposition::keyOf (change->name), change);

        XmlTreeAssembler assembler;
        assembler.startElement (type.getCharPointer().getAddress());

        const TreePropertyValues baseValues (base);

        for (int i = 0; i < baseValues.size(); ++i)
        {
            const auto name = base.getPropertyName (i);
            const auto found = byName.find (optionscomposition::keyOf (name));

            if (found == byName.end())
            {
                assembler.addProperty (name, baseValues[i]);
                continue;
            }

            if (! found->second->removes)
                assembler.addProperty (name, found->second->value);

            // Erased once placed, so that only names new to the base are left for the loop below.
            byName.erase (found);
        }

        for (const auto* change : properties)
            if (! change->removes && byName.count (optionscomposition::keyOf (change->name)) > 0)
                assembler.addProperty (change->name, change->value);

        assembler.endOfAttributes (true);
        assembler.endElement (type.getCharPointer().getAddress());

        // An invalid tree tells writeWhatFits that the options could not be put together.
        if (assembler.build (composed).failed())
            return {};

        // The assembler built only the element and its attributes, so the base's children are
        // copied across when not replaced.
        if (children == nullptr)
            for (const auto& child : base)
                composed.appendChild (child.createCopy(), nullptr);
    }

    if (children != nullptr)
        for (const auto& child : *children)
            composed.appendChild (child.createCopy(), nullptr);

    return composed;
}

// Lays the changes over the base with no judging and no size limit: every key is set or removed,
// and with children the base's children are replaced by the options'.
juce::ValueTree OptionsComposition::layOver (const juce::ValueTree& base, const juce::ValueTree& options,
                                             const std::set<juce::String>& keys, bool children)
{
    const optionscomposition::NameIndex inOptions (options, keys.size() > optionscomposition::fewChanges);
    std::vector<Change> changes;
    changes.reserve (keys.size());

    for (const auto& key : keys)
    {
        Change change;
        change.key = key;
        change.name = juce::Identifier (key);

        if (const auto* value = inOptions.find (change.name))
            change.value = *value;
        else
            change.removes = true;

        changes.push_back (std::move (change));
    }

    std::vector<const Change*> properties;

    // Pointers into changes stay valid because changes is not resized after this.
    for (const auto& change : changes)
        properties.push_back (&change);

    std::vector<juce::ValueTree> trees;

    for (const auto& child : options)
        trees.push_back (child);

    return compose (base, base.getType(), properties, children ? &trees : nullptr);
}

} // namespace mxq
