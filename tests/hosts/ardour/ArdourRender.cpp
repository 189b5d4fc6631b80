/*
 * Renders test sessions in Ardour for one plug-in format and collects what came out. run builds a
 * throwaway home, links the plug-in bundle where Ardour looks for it, runs Ardour's scanner if the
 * format has one, then runs the Lua session script with one argument per render case. The session
 * log is parsed into plug-in and control rows, and each case's WAV file, plus the "dry" one, is
 * read back. On any failure the work folder is kept and named in the failure text; it is deleted
 * only after a complete run.
 */
#include "ArdourRender.h"
#include "PluginBundles.h"
#include "TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
    struct Finished
    {
        bool ok;
        juce::String problem;
    };

    /** Runs a command with its output in a log file, and gives up on it after
        a while: a hung Ardour must not hang the tests.
    */
    Finished runLogged (const juce::String& what, const juce::StringArray& command, const juce::File& log, int timeoutSeconds)
    {
        // sh reports a crash as an exit status, where the process itself
        // would leave no status to read; timeout stops a hung run.
        juce::StringArray arguments { "/bin/sh", "-c", "log=\"$1\"; shift; \"$@\" > \"$log\" 2>&1", "sh",
                                      log.getFullPathName(), "timeout", "-k", "10", juce::String (timeoutSeconds) };
        // The command goes after "timeout -k 10 N", so timeout sends a kill 10 s after the
        // N-second limit if the run ignores the first signal.
        arguments.addArray (command);

        juce::ChildProcess process;

        if (! process.start (arguments, 0))
            return { false, "could not start " + what };

        // The wait allows 30 s more than timeout's limit, so timeout normally ends the run first
        // and reports it by status.
        if (! process.waitForProcessToFinish ((timeoutSeconds + 30) * 1000))
        {
            process.kill();
            return { false, what + " did not finish" };
        }

        const auto status = (int) process.getExitCode();

        // 124 is the status timeout exits with when it stopped the command.
        if (status == 124)
            return { false, what + " timed out after " + juce::String (timeoutSeconds) + " s" };

        // sh reports a process killed by a signal as 128 plus the signal number, so status 139
        // reads as "(signal 11)".
        if (status != 0)
            return { false, what + " failed with status " + juce::String (status)
                              + (status > 128 ? " (signal " + juce::String (status - 128) + ")" : juce::String()) };

        return { true, {} };
    }

    // env -i drops the caller's environment, so Ardour sees only this home and its plug-in paths.
    // PATH is kept, falling back to "/usr/bin:/bin".
    juce::StringArray cleanEnvironment (const juce::File& home)
    {
        return { "env", "-i",
                 "HOME=" + home.getFullPathName(),
                 "PATH=" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"),
                 "LV2_PATH=" + home.getChildFile (".lv2").getFullPathName(),
                 "LXVST_PATH=" + home.getChildFile (".vst").getFullPathName() };
    }

    // Gives "name" when a case sets no values, else "name:id=value,..." with only the values it
    // sets, each turned into the format's host units at 9 digits.
    juce::String renderArgument (const RenderCase& c, expected::HostUnits units)
    {
        juce::StringArray settings;

        const std::pair<const char*, std::optional<double>> values[] {
            { "master", c.master }, { "noise_level", c.noiseLevel }, { "enable", c.enable }
        };

        for (const auto& [id, value] : values)
            if (value)
                settings.add (juce::String (id) + "=" + juce::String (expected::toHost (expected::parameter (id), *value, units), 9));

        return juce::String (c.name) + (settings.isEmpty() ? juce::String() : ":" + settings.joinIntoString (","));
    }

    bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

        // A render at any other sample rate counts as unreadable.
        if (reader == nullptr || reader->sampleRate != ArdourRender::sampleRate)
            return false;

        buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        return reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    }

    void parseOutput (ArdourRender& render)
    {
        // Only tab-separated lines that start with "plugin" and have 4 fields, or start with
        // "control" and have 6, are taken; any other log line is ignored.
        for (const auto& line : juce::StringArray::fromLines (render.log))
        {
            const auto fields = juce::StringArray::fromTokens (line, "\t", {});

            if (fields[0] == "plugin" && fields.size() == 4)
                render.plugins.emplace_back (fields[2], fields[3]);

            if (fields[0] == "control" && fields.size() == 6)
                render.controls.push_back ({ fields[1], fields[2], fields[3].getDoubleValue(),
                                             fields[4].getDoubleValue(), fields[5].getDoubleValue() });
        }
    }
}

// Keeps the text after the last colon, with underscores as spaces, in lower case:
// "Zoli:Noise_Level" gives "noise level".
juce::String ArdourRender::controlKey (const juce::String& name)
{
    return name.fromLastOccurrenceOf (":", false, false).replaceCharacter ('_', ' ').toLowerCase();
}

ArdourRender ArdourRender::run (const ArdourFormat& format, const std::vector<RenderCase>& cases, double seconds)
{
    ArdourRender render;
    const juce::File testFolder { ZOLI_ARDOUR_TEST_DIR };
    const auto work = mxq::test::uniqueChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory),
                                                "zoli-ardour-" + format.pluginType);
    const auto home = work.getChildFile ("home");

    // Returns the render with failure set; the work folder is left in place for inspection.
    const auto fail = [&] (const juce::String& why)
    {
        render.failure = why + " (everything is in " + work.getFullPathName() + ")";
        return render;
    };

    if (! testFolder.getChildFile ("home").copyDirectoryTo (home.getChildFile (".config/ardour7")))
        return fail ("could not set up Ardour's configuration");

    home.getChildFile (".lv2").createDirectory();

    // The plug-in goes where Ardour looks for its format in any home.
    const auto bundle = PluginBundles::locate (format.bundleFormat);
    const auto installed = home.getChildFile (format.folder).getChildFile (bundle.getFileName());

    if (! bundle.exists())
        return fail ("no " + format.bundleFormat + " bundle at \"" + bundle.getFullPathName() + "\"");

    if (! installed.getParentDirectory().createDirectory() || ! bundle.createSymbolicLink (installed, true))
        return fail ("could not link " + bundle.getFullPathName());

    // The scanner is started with its own folder as the library path, and its log is kept in
    // render.log until the session run replaces it.
    if (format.scanner.isNotEmpty())
    {
        auto command = cleanEnvironment (home);
        command.add ("LD_LIBRARY_PATH=" + juce::File (format.scanner).getParentDirectory().getFullPathName());
        command.add (format.scanner);
        command.add (installed.getFullPathName());

        const auto scanLog = work.getChildFile ("scan.log");
        const auto scanned = runLogged ("Ardour's scanner", command, scanLog, 120);
        render.log = scanLog.loadFileAsString();

        if (! scanned.ok)
            return fail (scanned.problem);
    }

    auto command = cleanEnvironment (home);
    command.addArray ({ "ardour7-lua", testFolder.getChildFile ("render_session.lua").getFullPathName(),
                        work.getFullPathName(), juce::String (seconds), format.pluginType, format.pluginId, "dry" });

    for (const auto& c : cases)
        command.add (renderArgument (c, format.units));

    const auto sessionLog = work.getChildFile ("session.log");
    // The time limit grows with the render length: seconds is truncated before the multiply, so
    // 2.5 s gives 120 + 20 = 140 s.
    const auto ran = runLogged ("ardour7-lua", command, sessionLog, 120 + (int) seconds * 10);
    render.log = sessionLog.loadFileAsString();
    // Parsed before the status check, so a failed run still reports the plug-ins and controls it
    // logged.
    parseOutput (render);

    if (! ran.ok)
        return fail (ran.problem);

    if (! render.log.contains ("session-closed"))
        return fail ("the session script did not run to its end");

    // "dry" is also passed to the script above, so it is read back like the named cases.
    juce::StringArray names { "dry" };
    for (const auto& c : cases)
        names.add (c.name);

    for (const auto& name : names)
        if (! readWav (work.getChildFile (name + ".wav"), render.renders[name]))
            return fail ("no readable render " + name + ".wav");

    render.completed = true;
    // The work folder is deleted only on this path.
    work.deleteRecursively();
    return render;
}
