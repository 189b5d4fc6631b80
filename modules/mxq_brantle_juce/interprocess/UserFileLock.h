#pragma once

namespace mxq
{

/** CrossProcessLock over an advisory lock on a file in this user's private
    runtime folder.

    The lock belongs to the open file, not to the process: locks on the same
    file that are held through other descriptors (another object, another
    process) exclude this one, and closing any other descriptor of the file
    does not drop it, as per-process record locks would. Within one object
    the threads take turns; the thread that holds the lock may enter again.
*/
class UserFileLock final : public CrossProcessLock
{
public:
    explicit UserFileLock (const juce::String& name);
    ~UserFileLock() override;

    bool enter (int timeoutMs) override;
    void exit() override;

    /** The lock file's name for a lock name: letters, digits, '-', '_' and
        '.' kept, anything else replaced, and a hash of the whole name added
        so that names differing only in what was replaced stay apart.
    */
    static juce::String fileNameFor (const juce::String& lockName);

    juce::File getLockFile() const     { return lockFile; }

private:
    juce::File lockFile;
    juce::CriticalSection threadLock;
    int fileDescriptor = -1;
    int entryCount = 0;

    JUCE_DECLARE_NON_COPYABLE (UserFileLock)
};

} // namespace mxq
