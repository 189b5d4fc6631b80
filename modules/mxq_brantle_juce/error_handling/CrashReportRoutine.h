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
    /** Prepares the report for the given files; false when a path is too
        long.
    */
    static bool arm (const juce::File& reportFile, const juce::File& noticeFile, const juce::String& version);
    static void disarm();
    static bool isArmed();

    /** Makes the function (which should call writeReport) the process's
        crash handler, remembering the handlers it replaces. Where crashes
        come as signals, the calling thread also gets an alternate signal
        stack for the handler until uninstall(), so that a stack overflow on
        it is reported too; uninstall() gives back the stack it had, when
        called on the same thread.
    */
    static void install (juce::SystemStats::CrashHandlerFunction handler);

    /** Puts back the handlers that install() replaced, unless someone has
        replaced the routine's own since.
    */
    static void uninstall();

    /** Writes "Version:<version>\n", then the stack of the calling thread, to
        the report file, and creates the notice file. Where crashes come as
        signals, it makes the report's folder again if it has gone. Does
        nothing unless armed.

        On Windows, called from the routine's exception filter, the report
        names the exception ("Exception 0x<code>") and gives the stack from
        the faulting instruction down; each frame is a line
        "<n>: <module>+0x<offset>", the offset from where the module was
        loaded, which the linker map of that module turns into a function.
        The argument is what the platform's crash hook passes: on Windows the
        EXCEPTION_POINTERS of the fault, without which (null) the stack is
        the caller's; elsewhere it is ignored.

        A thread that calls it while another is writing the report waits for
        that report to be finished (ten seconds at most), and writes none.
    */
    static void writeReport (void* platformCrashInfo = nullptr);
};

} // namespace mxq
