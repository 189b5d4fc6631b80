#pragma once

namespace mxq
{

/** One line of the framework's log. userData and timestamp stay empty until
    the entry is written.
*/
struct LogEntry
{
    int sourceLine = 0;
    juce::String sourceFile;
    int criticality = 0;
    juce::String message;
    juce::String userData;
    juce::String timestamp;

    /** "timestamp=…;; criticality=…;; userData=…;; sourceFile=…;; sourceLine=…;; message=…"
        on one line: carriage returns and line feeds inside the fields are
        written as the two characters \r and \n, so no field can start a line
        of its own.
    */
    juce::String toString() const;
};

} // namespace mxq
