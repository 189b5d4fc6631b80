/*
 * Tests ConfigurationTarget through the PresetTargetTest fixture, which supplies a processor, a
 * target, a library with a writable user folder and file helpers. Saving asks the plug-in for its
 * state through getData, adds the reserved __metadata and __ident children, and writes the tree as
 * XML in an exact byte format. Loading goes through parsePreset, removes __ident, and names the
 * state after the library entry before passing the tree to the plug-in. The tests also cover the
 * reader's size and depth limits, failures that leave the current file and listeners untouched,
 * the order of listener calls, metadata defaults, the stored state, alternates, and cleanup when a
 * target is destroyed. The read-only save case repeats itself in a child process that runs as an
 * unprivileged user.
 */
#include "PresetTargetFixture.h"
#include "JuceXmlReference.h"
#include "TreeShapes.h"

#include <sys/stat.h>

namespace mxq::test
{
namespace
{

using ConfigurationTargetTest = PresetTargetTest;

//==============================================================================
TEST_F (ConfigurationTargetTest, SavedPresetFileMatchesTheFormatByteForByte)
{
    // A gain of 0.25 is what appears as the "gain" PARAM in the golden text, and bypass is written
    // as 0.0.
    processor->setGain (0.25f);

    // A plug-in that hands out a handle to its tree finds both reserved children in it.
    juce::ValueTree handedOut;
    // ValueTree assignment shares the underlying tree, so handedOut sees any children the target
    // adds after getData returns.
    target->getData = [&] (juce::ValueTree& state)
    {
        state = processor->parameters.copyState();
        handedOut = state;
        return juce::Result::ok();
    };

    // The entry "Warm" does not exist yet; the target adds the "preset" extension, so the file
    // becomes Warm.preset in the user folder.
    ASSERT_TRUE (target->savePreset (user->getChild ("Warm")).wasOk());

    // The golden text uses CRLF line endings, a blank line after the declaration and two-space
    // indents. The reserved children come after the parameters, __metadata first and then __ident,
    // which carries the fixture's type tag, instance tag and plug-in name.
    const std::string golden =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<state>\r\n"
        "  <PARAM id=\"bypass\" value=\"0.0\"/>\r\n"
        "  <PARAM id=\"gain\" value=\"0.25\"/>\r\n"
        "  <__metadata name=\"Warm\"/>\r\n"
        "  <__ident type_tag=\"zoli-test\" instance_tag=\"instance-1\" plugin_name=\"Zoli\"/>\r\n"
        "</state>\r\n";

    // The comparison is on raw bytes, so any change to whitespace, attribute order or line endings
    // fails here.
    EXPECT_EQ (readBytes (fileAt ("Warm.preset")), golden);

    // These checks prove the reserved children were added to the tree the plug-in handed out, not
    // to a separate copy.
    EXPECT_TRUE (handedOut.getChildWithName ("__metadata").isValid());
    EXPECT_TRUE (handedOut.getChildWithName ("__ident").isValid());

    // The live state takes the name; the current file is the one written.
    EXPECT_EQ (target->getCurrentMetadata().getName(), "Warm");
    // ASSERT rather than EXPECT, so a null current file stops the test before the pointer is
    // dereferenced.
    ASSERT_NE (target->getCurrentFile(), nullptr);
    EXPECT_TRUE (target->getCurrentFile()->isSameAs (at ("Warm.preset")));
    EXPECT_EQ (target->getCurrentFile()->getName(), "Warm.preset");
}

// Reserved children that are already in the tree stay in place and keep their own properties; the
// save only sets or adds the properties it owns.
TEST_F (ConfigurationTargetTest, ReservedChildrenTheTreeAlreadyHasKeepTheirPlace)
{
    target->getData = [] (juce::ValueTree& state)
    {
        state = juce::ValueTree ("state");
        // Here __ident comes before "first". Its plugin_name "old" is overwritten in place with
        // "Zoli", "extra" is kept, and type_tag and instance_tag are appended after the existing
        // properties.
        state.appendChild (juce::ValueTree ("__ident", { { "plugin_name", "old" }, { "extra", "kept" } }), nullptr);
        state.appendChild (juce::ValueTree ("first"), nullptr);
        // This __metadata sits between two ordinary children. The save adds name="Kept" after
        // colour and does not move the child to the end.
        state.appendChild (juce::ValueTree ("__metadata", { { "colour", "red" } }), nullptr);
        state.appendChild (juce::ValueTree ("last"), nullptr);
        return juce::Result::ok();
    };

    ASSERT_TRUE (target->savePreset (user->getChild ("Kept")).wasOk());

    EXPECT_EQ (readBytes (fileAt ("Kept.preset")),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<state>\r\n"
               "  <__ident plugin_name=\"Zoli\" extra=\"kept\" type_tag=\"zoli-test\" instance_tag=\"instance-1\"/>\r\n"
               "  <first/>\r\n"
               "  <__metadata colour=\"red\" name=\"Kept\"/>\r\n"
               "  <last/>\r\n"
               "</state>\r\n");
}

TEST_F (ConfigurationTargetTest, APresetLoadsBackUnderTheNameOfItsEntryWithoutItsIdentity)
{
    processor->setGain (0.25f);
    ASSERT_TRUE (target->savePreset (user->getChild ("Round")).wasOk());

    processor->setGain (0.75f);
    // The current file is cleared so that the check after loading cannot pass just because of the
    // earlier save.
    target->setCurrentFile (nullptr);

    // Whatever name the file holds, the entry's display name wins.
    auto text = readBytes (fileAt ("Round.preset"));
    // name="Round" is 12 characters, and name="Other" has the same length, so only the stored name
    // changes.
    text.replace (text.find ("name=\"Round\""), 12, "name=\"Other\"");
    fileAt ("Round.preset").replaceWithData (text.data(), text.size());

    struct Case { const char* what; LibraryFile::Ptr entry; const char* name; };

    // A plain entry gives its file name without the extension, and a withDisplayName entry gives
    // its display name. Both override the "Other" that is stored in the file.
    const Case cases[] = {
        { "listed entry",          at ("Round.preset"),                            "Round" },
        { "entry with a display name", at ("Round.preset")->withDisplayName ("Shown"), "Shown" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // received collects each tree the target passes to the plug-in; clearing it for each case
        // lets the size check count only this load.
        target->received.clear();
        // Gain is set back to 0.75 for each case, so reading 0.25 afterwards shows that the load
        // applied the saved state.
        processor->setGain (0.75f);

        EXPECT_TRUE (target->loadPreset (c.entry).wasOk());
        EXPECT_FLOAT_EQ (processor->getGain(), 0.25f);

        ASSERT_EQ (target->received.size(), 1u);
        const auto& tree = target->received.front();
        // The tree the plug-in receives never carries __ident; the target removes it before
        // handing the state over.
        EXPECT_FALSE (tree.getChildWithName ("__ident").isValid());
        EXPECT_EQ (tree.getChildWithName ("__metadata").getProperty ("name").toString(), c.name);
        // Pointer equality: the current file is the exact entry that was passed in, including the
        // display-named copy.
        EXPECT_TRUE (target->getCurrentFile() == c.entry);
        EXPECT_EQ (target->getCurrentMetadata().getName(), c.name);
    }
}

TEST_F (ConfigurationTargetTest, AnyTextInTheStateSurvivesASaveAndALoad)
{
    // The value mixes tabs, CRLF, control characters below space, XML-special characters, both
    // quote kinds and multi-byte UTF-8. Every character must be escaped on save and come back
    // unchanged on load.
    const auto awkward = juce::String ("tab\tline\r\nend \x01\x1f <&>\"' ") + juce::String::fromUTF8 ("caf\xc3\xa9 \xf0\x9f\x8e\xb9");

    target->getData = [&] (juce::ValueTree& state)
    {
        state = juce::ValueTree ("state");
        state.setProperty ("label", awkward, nullptr);
        // The double 1.5 is compared through toString, so only its text form has to survive the
        // round trip.
        state.appendChild (juce::ValueTree ("child", { { "n", 1.5 } }), nullptr);
        return juce::Result::ok();
    };

    ASSERT_TRUE (target->savePreset (user->getChild ("Awkward")).wasOk());
    ASSERT_TRUE (target->loadPreset (at ("Awkward.preset")).wasOk());

    ASSERT_EQ (target->received.size(), 1u);
    EXPECT_EQ (target->received.front().getProperty ("label").toString(), awkward);
    EXPECT_EQ (target->received.front().getChildWithName ("child").getProperty ("n").toString(), "1.5");
}

TEST_F (ConfigurationTargetTest, PresetsOfAnotherKindStillLoadWithOneErrorEach)
{
    // ScopedLogService captures log entries for its scope, so entries() holds only errors raised
    // by these loads.
    ScopedLogService log;

    struct Case { const char* file; juce::String text; int errors; };

    // Every case still loads. A type_tag that differs from the fixture's, even only in letter
    // case, or a missing __ident, adds one logged error. A file with two matching __ident children
    // adds none, and the check below shows that no __ident remains in it.
    const Case cases[] = {
        { "same.preset",      presetText (0.1f, "zoli-test"),  0 },
        { "other.preset",     presetText (0.2f, "other-kind"), 1 },
        { "case.preset",      presetText (0.3f, "Zoli-Test"),  1 },
        { "no-ident.preset",  presetText (0.4f, {}),           1 },
        { "two-idents.preset", presetText (0.5f, "zoli-test").replace ("</state>", "<__ident type_tag=\"zoli-test\"/></state>"), 0 },
    };

    // The log is never cleared between cases, so the expected count is a running total compared
    // after each load.
    int expectedErrors = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        write (c.file, c.text);
        target->received.clear();

        EXPECT_TRUE (target->loadPreset (at (c.file)).wasOk());
        ASSERT_EQ (target->received.size(), 1u);
        EXPECT_FALSE (target->received.front().getChildWithName ("__ident").isValid());

        expectedErrors += c.errors;
        EXPECT_EQ (log.entries().size(), (size_t) expectedErrors);
    }

    // Each logged entry is the same error with a fixed source file, line and message. "Will try
    // and load anyway" matches the loads above succeeding.
    for (const auto& entry : log.entries())
    {
        EXPECT_EQ (entry.criticality, "ERROR");
        EXPECT_EQ (entry.sourceFile, "mxq_plugin_vantor/presets/configuration_target");
        EXPECT_EQ (entry.sourceLine, 462);
        EXPECT_EQ (entry.message, "File does not appear to be the right kind of preset.  Will try and load anyway.");
    }
}

//==============================================================================
// The checker's rules have tests of their own; these are the preset reader's
// limits, its failure texts and what a refused file leaves alone.
TEST_F (ConfigurationTargetTest, TextThatIsNotAPresetIsRefusedBeforeParsing)
{
    // deep ends up as 256 nested <e> elements, exactly at the depth limit. tooDeep wraps it in
    // <state>, which makes 257.
    juce::String deep, tooDeep;

    // The limits are part of the file format: 256 levels, 8 MiB.
    for (int i = 0; i < 256; ++i)
        deep = "<e>" + deep + "</e>";

    tooDeep = "<state>" + deep + "</state>";

    const auto valid = presetText (0.5f, "zoli-test");
    // "<a>" and "</a>" add 7 bytes to 8*1024*1024 - 7 x's, so the text is exactly 8388608 bytes.
    // Appending one space makes 8388609, one byte over the limit.
    const auto atTheSizeLimit = "<a>" + juce::String::repeatedString ("x", 8 * 1024 * 1024 - 7) + "</a>";

    struct Case { const char* what; juce::String text; bool accepted; };

    // The accepted cases sit exactly at the limits or use the "0." form the writer produces for an
    // empty binary value. The refused ones cross a limit, are not XML, contain a DOCTYPE with an
    // entity, or give a base64 value whose size prefix before the dot is larger than its data.
    const Case cases[] = {
        { "a preset",                 valid,                                                           true },
        { "nesting at the limit",     deep,                                                            true },
        { "as large as the limit",    atTheSizeLimit,                                                  true },
        { "empty binary data as written", "<state base64:blob=\"0.\"/>",                            true },
        { "nesting beyond the limit", tooDeep,                                                         false },
        { "too large",                atTheSizeLimit + " ",                                            false },
        { "empty",                    "",                                                              false },
        { "plain text",               "not a preset",                                                  false },
        { "a DOCTYPE",                "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"&a;\">]><s>&a;</s>", false },
        { "binary data declaring more than it holds", "<state base64:blob=\"10.YWJj\"/>",           false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The tree starts with type "untouched", so a refused parse can be shown to leave the
        // output argument alone.
        juce::ValueTree result ("untouched");
        const auto parsed = target->parsePreset (c.text, result);

        EXPECT_EQ (parsed.wasOk(), c.accepted) << parsed.getErrorMessage();

        if (c.accepted)
            continue;

        EXPECT_TRUE (result.hasType ("untouched"));
        // The error text depends on size: more than 8 MiB in UTF-8 bytes gets the too-large
        // message, and every other refusal gets the shared notAPresetText.
        EXPECT_EQ (parsed.getErrorMessage(), juce::String (c.text.getNumBytesAsUTF8() > 8 * 1024 * 1024
                                                                ? "This preset file is too large."
                                                                : ConfigurationTarget::notAPresetText));

        // Through a file: the plug-in and the current preset stay as they were.
        target->received.clear();
        // The current file is cleared first, so the check after the failed load shows that a
        // refused file is never made current.
        target->setCurrentFile (nullptr);
        write ("bad.preset", c.text);

        // The same text is loaded from a file: the failure must reach neither the plug-in nor the
        // current file.
        const auto loaded = target->loadPreset (at ("bad.preset"));
        EXPECT_TRUE (loaded.failed());
        EXPECT_TRUE (target->received.empty());
        EXPECT_EQ (target->getCurrentFile(), nullptr);
    }
}

// Read without JUCE's reader, which is quadratic in references: the state
// must be the one JUCE's reader gives.
TEST_F (ConfigurationTargetTest, APresetFullOfReferencesLoadsAsJuceReadsIt)
{
    // The text uses named and numeric character references, a single-quoted attribute, a reference
    // inside a base64 value, and text content between elements. Each of these is a place where two
    // readers could disagree.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                             "<state a=\"&amp;&#9;&#20013;\" b='&quot;&apos;'>\r\n"
                             "  <PARAM id=\"gain\" value=\"0.5\" base64:blob=\"2&#46;YWJ\"/>text&lt;\r\n"
                             "  <__ident type_tag=\"zoli-test\" instance_tag=\"x\" plugin_name=\"Zoli\"/>\r\n"
                             "</state>\r\n";

    juce::ValueTree parsed;
    // The text is parsed from a juce::String built from the UTF-8 bytes, the same way a loaded
    // file would arrive.
    ASSERT_TRUE (target->parsePreset (juce::String::fromUTF8 (text.data(), (int) text.size()), parsed).wasOk());

    // parsePreset drops __ident, so it is removed from JUCE's tree as well before the exact forms
    // are compared.
    auto byJuce = readWithJuce (text);
    byJuce.removeChild (byJuce.getChildWithName ("__ident"), nullptr);
    EXPECT_EQ (exactForm (parsed), exactForm (byJuce)) << parsed.toXmlString();
}

TEST_F (ConfigurationTargetTest, AnEmptyBinaryValueSavesAndLoadsBack)
{
    target->getData = [] (juce::ValueTree& state)
    {
        state = juce::ValueTree ("state");
        // An empty MemoryBlock must be written as base64:empty="0." (size zero, no data) and must
        // come back as a zero-size binary value, not a string or a missing property.
        state.setProperty ("empty", juce::MemoryBlock(), nullptr);
        state.setProperty ("bytes", juce::MemoryBlock ("\0\1\2", 3), nullptr);
        return juce::Result::ok();
    };

    ASSERT_TRUE (target->savePreset (user->getChild ("Blobs")).wasOk());
    // Searching the raw file bytes checks the written form itself, not just the round trip.
    EXPECT_NE (readBytes (fileAt ("Blobs.preset")).find ("base64:empty=\"0.\""), std::string::npos);

    const auto loaded = target->loadPreset (at ("Blobs.preset"));
    ASSERT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();
    ASSERT_EQ (target->received.size(), 1u);

    const auto& state = target->received.front();
    // getBinaryData gives null unless the property holds a MemoryBlock, so the non-null checks
    // show both values stayed binary.
    const auto* empty = state.getProperty ("empty").getBinaryData();
    const auto* bytes = state.getProperty ("bytes").getBinaryData();
    ASSERT_NE (empty, nullptr);
    ASSERT_NE (bytes, nullptr);
    EXPECT_EQ (empty->getSize(), 0u);
    EXPECT_EQ (bytes->toString(), juce::MemoryBlock ("\0\1\2", 3).toString());
}

TEST_F (ConfigurationTargetTest, AStateThatWouldNotLoadBackIsNotSaved)
{
    // The reserved children sit one level below the state.
    const auto nested = [] (int levels) { return mxq::test::nestedTree ("state", levels); };
    // Builds a "state" tree with one property, so the refusal message can be checked for that
    // property's name.
    const auto withProperty = [] (const juce::String& name, const juce::var& value)
    {
        return mxq::test::treeWithProperty ("state", name, value);
    };

    struct Case { const char* what; juce::ValueTree state; bool saved; };

    // Only 256 levels is saved and loaded back. The others exceed the depth limit, become larger
    // than 8 MiB once written, or hold a name or value the format cannot carry: a list, an object,
    // a non-ASCII name, a name with a space, or NaN.
    const Case cases[] = {
        { "256 levels",                 nested (256),                                                     true },
        { "257 levels",                 nested (257),                                                     false },
        { "larger than 8 MiB",          withProperty ("big", juce::String::repeatedString ("x", 8 * 1024 * 1024)), false },
        { "a list",                     withProperty ("list", juce::Array<juce::var> { 1, 2, "three" }),  false },
        { "an object",                  withProperty ("object", new juce::DynamicObject()),               false },
        { "a name that is not ASCII",   withProperty (juce::String (juce::CharPointer_UTF8 ("gr\xc3\xb6\xc3\x9f" "e")), 1),     false },
        { "a name with a space",        withProperty ("two words", 1),                                    false },
        { "a value that is not a number", withProperty ("nan", std::numeric_limits<double>::quiet_NaN()),  false },
    };

    juce::StringArray calls;
    // The recorder appends entries such as "L library" and "L current" to calls as the target
    // notifies it.
    ListenerRecorder listener (calls, "L");
    target->addListener (&listener);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // createCopy gives each save its own tree, so what the target adds never reaches c.state,
        // whose property count is read below.
        target->getData = [&] (juce::ValueTree& state) { state = c.state.createCopy(); return juce::Result::ok(); };
        target->setCurrentFile (nullptr);
        calls.clear();

        // Every case saves as "Odd". A successful save's file is deleted afterwards, so the
        // refused cases can check that no Odd.preset exists.
        const auto saved = target->savePreset (user->getChild ("Odd"));
        EXPECT_EQ (saved.wasOk(), c.saved) << saved.getErrorMessage();

        if (c.saved)
        {
            target->received.clear();
            EXPECT_TRUE (target->loadPreset (at ("Odd.preset")).wasOk());
            EXPECT_EQ (target->received.size(), 1u);
            ASSERT_TRUE (fileAt ("Odd.preset").deleteFile());
            continue;
        }

        // Every refusal uses this prefix, and the detail follows after the colon.
        EXPECT_TRUE (saved.getErrorMessage().startsWith ("This preset cannot be saved, as it would not load again: "));

        // A value the file cannot carry is named.
        if (c.state.getNumProperties() == 1 && ! juce::String (c.what).startsWith ("larger"))
        {
            // The offending property name appears in double quotes. The "larger" case also has one
            // property, but it is refused for size, so it is skipped here.
            EXPECT_TRUE (saved.getErrorMessage().contains ("\"" + c.state.getPropertyName (0).toString() + "\"")) << saved.getErrorMessage();
        }
        // A refused save writes no file, leaves no current file, and notifies no listener.
        EXPECT_FALSE (fileAt ("Odd.preset").exists());
        EXPECT_EQ (target->getCurrentFile(), nullptr);
        EXPECT_TRUE (calls.isEmpty());
    }

    target->removeListener (&listener);
}

TEST_F (ConfigurationTargetTest, FailedLoadsAndSavesChangeNothingAndTellNoListener)
{
    juce::StringArray calls;
    ListenerRecorder listener (calls, "L");
    target->addListener (&listener);

    write ("kept.preset", presetText (0.1f, "zoli-test"));
    // A folder named Folder.preset means a save named "Folder" would land on a folder.
    makeFolder ("Folder.preset");
    const auto current = at ("kept.preset");
    target->setCurrentFile (current);

    // getData can fail in two ways, by returning a failed Result or by returning ok with an
    // invalid tree, and both give the message "getDataFromPlugin()".
    const auto failPlugin = [] (juce::ValueTree&) { return juce::Result::fail ("the plug-in's own reason"); };
    const auto invalidTree = [] (juce::ValueTree& state) { state = {}; return juce::Result::ok(); };

    struct Case { const char* what; std::function<juce::Result()> operation; const char* text; };

    // Each failure has a fixed message. The plug-in cases set getData back to nullptr once the
    // save returns.
    const Case cases[] = {
        { "load of nothing",          [&] { return target->loadPreset (nullptr); },                 "No preset(s)" },
        { "load of a missing file",   [&] { return target->loadPreset (at ("missing.preset")); },   "File not found" },
        { "save as nothing",          [&] { return target->savePreset (nullptr); },                 "No preset(s)" },
        { "save into the root",       [&] { return target->savePreset (library); },                 "Read-only location cannot have things written to it" },
        { "save onto a folder",       [&] { return target->savePreset (at ("Folder")); },           "You cannot overwrite a folder with a file of the same name." },
        { "plug-in fails",            [&] { target->getData = failPlugin;  auto r = target->savePreset (at ("new")); target->getData = nullptr; return r; }, "getDataFromPlugin()" },
        { "plug-in gives no tree",    [&] { target->getData = invalidTree; auto r = target->savePreset (at ("new")); target->getData = nullptr; return r; }, "getDataFromPlugin()" },
    };

    for (const auto& c : cases)
    {
        // After every failure the current file is still kept.preset.
        EXPECT_EQ (c.operation().getErrorMessage(), c.text) << c.what;
        EXPECT_TRUE (target->getCurrentFile() == current) << c.what;
    }

    // None of the failures notified a listener, created new.preset, or passed a tree to the
    // plug-in.
    EXPECT_TRUE (calls.isEmpty()) << calls.joinIntoString (", ");
    EXPECT_FALSE (fileAt ("new.preset").exists());
    EXPECT_TRUE (target->received.empty());

    // A plug-in that refuses the state does not stop the load.
    target->setDataResult = juce::Result::fail ("refused");
    // The load succeeds and sends exactly one "current" notification, even though setData reports
    // a failure.
    EXPECT_TRUE (target->loadPreset (current).wasOk());
    EXPECT_EQ (calls, juce::StringArray ({ "L current" }));

    target->removeListener (&listener);
}

TEST_F (ConfigurationTargetTest, ListenersHearOfTheLibraryBeforeTheCurrentPreset)
{
    juce::StringArray calls;
    ListenerRecorder first (calls, "first"), second (calls, "second");
    target->addListener (&first);
    target->addListener (&second);
    // second is added twice but is heard only once below, so a duplicate add is ignored. Listeners
    // are called in reverse order of adding.
    target->addListener (&second);

    ASSERT_TRUE (target->savePreset (user->getChild ("One")).wasOk());
    // A save notifies all listeners of the library first, because a new file appeared, and then of
    // the current preset.
    EXPECT_EQ (calls, juce::StringArray ({ "second library", "first library", "second current", "first current" }));

    calls.clear();
    ASSERT_TRUE (target->loadPreset (at ("One.preset")).wasOk());
    // A load changes only the current preset, so listeners hear "current" alone.
    EXPECT_EQ (calls, juce::StringArray ({ "second current", "first current" }));

    calls.clear();
    // Removing the same listener twice is harmless; afterwards only first is heard.
    target->removeListener (&second);
    target->removeListener (&second);
    ASSERT_TRUE (target->loadPreset (at ("One.preset")).wasOk());
    EXPECT_EQ (calls, juce::StringArray ({ "first current" }));

    // The load menu's refresh tells the views to list the library again.
    calls.clear();
    // Broadcasting msg/refresh_presets through the router produces a library notification and
    // nothing else.
    router.broadcast (Message (router.getMessageId ("msg/refresh_presets")));
    EXPECT_EQ (calls, juce::StringArray ({ "first library" }));

    target->removeListener (&first);
}

TEST_F (ConfigurationTargetTest, ANameWithAFullStopKeepsThePartBeforeTheLastOne)
{
    // Text after the last full stop is dropped like an extension, so the file becomes My.preset
    // and the name becomes "My".
    ASSERT_TRUE (target->savePreset (user->getChild ("My.Song")).wasOk());

    EXPECT_TRUE (fileAt ("My.preset").existsAsFile());
    EXPECT_EQ (target->getCurrentFile()->getName(), "My.preset");
    EXPECT_EQ (target->getCurrentMetadata().getName(), "My");
}

TEST_F (ConfigurationTargetTest, MetadataOfAStateWithoutNameReadsUntitled)
{
    EXPECT_FALSE (processor->parameters.state.getChildWithName ("__metadata").isValid());
    // Asking for the metadata of a state without __metadata returns "Untitled" and adds an empty
    // __metadata child, as the checks around it show.
    EXPECT_EQ (target->getCurrentMetadata().getName(), "Untitled");
    EXPECT_TRUE (processor->parameters.state.getChildWithName ("__metadata").isValid());
    EXPECT_EQ (processor->parameters.state.getChildWithName ("__metadata").getNumProperties(), 0);

    // PresetMetadata over an invalid tree has nowhere to write, so setName has no effect and
    // getName gives "Untitled".
    PresetMetadata invalid { juce::ValueTree() };
    invalid.setName ("ignored");
    EXPECT_EQ (invalid.getName(), "Untitled");

    juce::ValueTree state ("state");
    state.appendChild (juce::ValueTree ("x"), nullptr);
    // setName appends __metadata after the existing child "x". A new PresetMetadata over the same
    // tree reads the name back, so the name lives in the tree, not in the object.
    PresetMetadata named (state);
    named.setName ("Named");
    EXPECT_EQ (PresetMetadata (state).getName(), "Named");
    EXPECT_EQ (state.getNumChildren(), 2);
    EXPECT_EQ (state.getChild (1).getType().toString(), "__metadata");
}

TEST_F (ConfigurationTargetTest, StoredStateComesBackUnderItsName)
{
    processor->setGain (0.2f);
    // storeState keeps the gain of 0.2 but sets no name. recallStoredState("A") restores the gain
    // and takes "A" as the name.
    target->storeState();
    EXPECT_EQ (target->getStoredStateName(), "");

    processor->setGain (0.9f);
    target->recallStoredState ("A");
    EXPECT_FLOAT_EQ (processor->getGain(), 0.2f);
    EXPECT_EQ (target->getStoredStateName(), "A");

    target->setStoredStateName ("B");
    EXPECT_EQ (target->getStoredStateName(), "B");

    // A plug-in that cannot give its state is logged; the name stays.
    ScopedLogService log;
    // When getData fails, storeState logs one error with a fixed source location and message, and
    // keeps the name "B".
    target->getData = [] (juce::ValueTree&) { return juce::Result::fail ("no"); };
    target->storeState();
    EXPECT_EQ (target->getStoredStateName(), "B");

    const auto entries = log.entries();
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].criticality, "ERROR");
    EXPECT_EQ (entries[0].sourceFile, "mxq_plugin_vantor/presets/configuration_target");
    EXPECT_EQ (entries[0].sourceLine, 119);
    EXPECT_EQ (entries[0].message, "error occurred");
}

TEST_F (ConfigurationTargetTest, AlternatesAreChildrenOfTheAlternateChild)
{
    auto& state = processor->parameters.state;
    juce::ValueTree alternate ("alternate");
    alternate.appendChild (juce::ValueTree ("stereo"), nullptr);
    state.appendChild (alternate, nullptr);
    state.appendChild (juce::ValueTree ("mono"), nullptr);

    struct Case { const char* type; bool has; };
    // Only an exact, case-sensitive type of a child of "alternate" counts. A top-level "mono",
    // "alternate" itself and the empty name all give false.
    const Case cases[] = { { "stereo", true }, { "STEREO", false }, { "mono", false }, { "alternate", false }, { "", false } };

    for (const auto& c : cases)
        EXPECT_EQ (target->hasAlternate (c.type), c.has) << c.type;
}

TEST_F (ConfigurationTargetTest, TheTargetLeavesItsListRouterAndLibraryWhenDestroyed)
{
    // targets is the shared list the fixture's target registered itself in. The added duplicate
    // and nullptr show that destruction removes every copy of itself and nothing else.
    EXPECT_EQ (targets, juce::Array<ConfigurationTarget*> ({ target.get() }));
    targets.add (target.get());
    targets.add (nullptr);

    EXPECT_FALSE (target->isLibraryReadOnly());
    EXPECT_EQ (target->getLibraryRoot().get(), library.get());
    EXPECT_EQ (target->getTargetName(), "Preset test");
    EXPECT_EQ (target->getFileExtension(), "preset");

    // The test and the folder hold the root, besides the target.
    EXPECT_EQ (library->getReferenceCount(), 3);
    const auto refreshId = router.getMessageId ("msg/refresh_presets");

    // Destroying the target releases its reference on the library root, so the count falls from 3
    // to 2.
    target.reset();

    EXPECT_EQ (targets, juce::Array<ConfigurationTarget*> ({ nullptr }));

    // Only the test's own handles are left: the root and one folder, which holds the root.
    EXPECT_EQ (library->getReferenceCount(), 2);
    // Releasing the user folder brings the count down to 1, which shows the folder held a
    // reference to the root.
    user = nullptr;
    EXPECT_EQ (library->getReferenceCount(), 1);

    // Nobody is left to answer.
    router.broadcast (Message (refreshId));
}

TEST_F (ConfigurationTargetTest, ALibraryWithoutWritableFoldersIsReadOnly)
{
    juce::Array<ConfigurationTarget*> others;
    // A super root built from an empty folder list has nothing writable, so it reports read-only
    // and has no default preset.
    TestPresetTarget empty (*processor, new LibrarySuperRoot ({}), others, router);
    EXPECT_TRUE (empty.isLibraryReadOnly());
    EXPECT_EQ (empty.findDefaultPreset(), nullptr);
}

// CI runs as root, which writes anywhere: the failing save runs in a child
// process as an unprivileged user.
TEST_F (ConfigurationTargetTest, ASaveThatCannotBeWrittenLeavesTheCurrentPresetAndListeners)
{
    // This variable carries the parent's user folder path to the child process.
    static constexpr const char* folderVariable = "ZOLI_PRESETS_TEST_FOLDER";

    // The parent makes locked.preset 0444 and the folder 0555, then reruns this test in a child
    // with the "read-only save" role as an unprivileged user. Afterwards it checks that the locked
    // file is unchanged.
    if (getChildRole() != "read-only save")
    {
        write ("locked.preset", presetText (0.1f, "zoli-test"));
        ::chmod (fileAt ("locked.preset").getFullPathName().toRawUTF8(), 0444);
        ::chmod (userFolder.getFullPathName().toRawUTF8(), 0555);

        juce::StringPairArray environment;
        environment.set (folderVariable, userFolder.getFullPathName());
        const auto run = runCurrentTestInChild ("read-only save", environment, true);
        EXPECT_TRUE (run.passed()) << run.output;
        EXPECT_EQ (readBytes (fileAt ("locked.preset")), presetText (0.1f, "zoli-test").toStdString());
        return;
    }

    // In the child, the fixture's target is dropped and a separate target is built on the shared
    // folder passed through the environment.
    target.reset();
    const juce::File shared (juce::SystemStats::getEnvironmentVariable (folderVariable, {}));
    juce::Array<ConfigurationTarget*> others;
    const auto readOnlyLibrary = LibrarySuperRoot::build ({ shared });
    const auto top = readOnlyLibrary->getFirstFolder();
    TestPresetTarget readOnly (*processor, readOnlyLibrary, others, router);

    EXPECT_TRUE (readOnly.isLibraryReadOnly());

    juce::StringArray calls;
    ListenerRecorder first (calls, "first"), second (calls, "second");
    readOnly.addListener (&first);
    readOnly.addListener (&second);

    // Loading makes locked.preset the current file; calls is then cleared, so only notifications
    // from the saves would be counted.
    ASSERT_TRUE (readOnly.loadPreset (top->getChild ("locked.preset")).wasOk());
    const auto current = readOnly.getCurrentFile();
    calls.clear();

    // Overwriting the 0444 file and creating a new file in the 0555 folder fail with two different
    // messages.
    EXPECT_EQ (readOnly.savePreset (top->getChild ("locked")).getErrorMessage(), "Trying to overwrite a read-only file.");
    EXPECT_EQ (readOnly.savePreset (top->getChild ("fresh")).getErrorMessage(), "Could not save.  Disk space?");

    // Neither failed save changed the current file, notified a listener, or left fresh.preset
    // behind.
    EXPECT_TRUE (readOnly.getCurrentFile() == current);
    EXPECT_TRUE (calls.isEmpty()) << calls.joinIntoString (", ");
    EXPECT_FALSE (shared.getChildFile ("fresh.preset").exists());

    readOnly.removeListener (&first);
    readOnly.removeListener (&second);
}

} // namespace
} // namespace mxq::test
