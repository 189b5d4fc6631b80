#pragma once

namespace mxq
{

/** Writes the crash report from inside a crash signal handler.

    Everything the handler needs (paths, the report's first line) is copied
    into fixed storage while the process is healthy, so that writing it
    allocates nothing and calls only what is safe in a signal handler.
*/
struct CrashReportRoutine
{
    /** Prepares the report for the given files; false when a path is too long. */
    static bool arm (const juce::File& reportFile, const juce::File& noticeFile, const juce::String& version);
    static void disarm();
    static bool isArmed();

    /** Writes "Version:<version>\n", then the stack of the calling thread, to
        the report file, and creates the notice file. Does nothing unless armed.
    */
    static void writeReport();
};

} // namespace mxq
