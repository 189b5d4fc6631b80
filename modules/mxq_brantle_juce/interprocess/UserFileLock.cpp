/*
 * Implements CrossProcessLock with flock on a file in the private "locks" folder. enter() takes
 * threadLock and keeps it for as long as the lock is held. Other threads of the same object
 * therefore wait, while the holding thread re-enters by counting. The first entry opens and flocks
 * the file, and the last exit() unlocks and closes it. create() picks this class on Linux, macOS
 * and BSD, and a wrapper around JUCE's InterProcessLock elsewhere.
 */
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <fcntl.h>
 #include <sys/file.h>
 #include <unistd.h>
#endif

namespace mxq
{

juce::String UserFileLock::fileNameFor (const juce::String& lockName)
{
    juce::String safe;

    // Only the first 100 characters go into the readable part; the hash still covers the whole
    // name.
    for (auto c : lockName.substring (0, 100))
        safe << ((juce::CharacterFunctions::isLetterOrDigit (c) && c < 128) || c == '-' || c == '_' || c == '.'
                    ? juce::String::charToString (c) : juce::String ("_"));

    // A leading '.' is replaced so the lock file is not hidden: ".cfg" becomes "_cfg-<hash>.lock".
    if (safe.startsWithChar ('.'))
        safe = "_" + safe.substring (1);

    return safe + "-" + juce::String::toHexString ((juce::int64) lockName.hashCode64()) + ".lock";
}

UserFileLock::UserFileLock (const juce::String& name)
{
    const auto folder = getPrivateRuntimeFolder ("locks");

    // With no folder, lockFile stays invalid and every enter() fails.
    if (folder != juce::File())
        lockFile = folder.getChildFile (fileNameFor (name));
}

UserFileLock::~UserFileLock()
{
    // Waits for any other thread that holds the lock, then calls exit() once for each entry still
    // outstanding.
    const juce::ScopedLock sl (threadLock);

    while (entryCount > 0)
        exit();
}

bool UserFileLock::enter (int timeoutMs)
{
   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // A negative time-out never expires, because timeLeft tests timeoutMs < 0 first. A time-out of
    // 0 makes a single attempt.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    auto timeLeft = [&] { return timeoutMs < 0 || juce::Time::getMillisecondCounter() < deadline; };

    // The thread lock is polled rather than waited on, so the time-out also covers waiting for
    // other threads of this object.
    while (! threadLock.tryEnter())
    {
        if (! timeLeft())
            return false;

        juce::Thread::sleep (2);
    }

    // Re-entry by the holding thread: tryEnter took threadLock once more, and the matching exit()
    // releases that hold.
    if (entryCount > 0)
    {
        ++entryCount;
        return true;
    }

    if (lockFile != juce::File())
    {
        // O_NOFOLLOW refuses a symbolic link planted at the lock path.
        fileDescriptor = ::open (lockFile.getFullPathName().toRawUTF8(),
                                 O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

        if (fileDescriptor >= 0)
        {
            for (;;)
            {
                if (::flock (fileDescriptor, LOCK_EX | LOCK_NB) == 0)
                {
                    entryCount = 1;
                    return true;
                }

                // Busy locks and interrupted calls are retried every 5 ms until time runs out; any
                // other error gives up at once.
                if ((errno != EWOULDBLOCK && errno != EINTR) || ! timeLeft())
                    break;

                juce::Thread::sleep (5);
            }

            ::close (fileDescriptor);
            fileDescriptor = -1;
        }
    }

    // Every failure path releases the thread lock, so a failed enter() leaves nothing held.
    threadLock.exit();
    return false;
   #else
    juce::ignoreUnused (timeoutMs);
    return false;
   #endif
}

void UserFileLock::exit()
{
   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    const juce::ScopedLock sl (threadLock);

    if (entryCount == 0)
        return;

    if (--entryCount == 0)
    {
        ::flock (fileDescriptor, LOCK_UN);
        ::close (fileDescriptor);
        fileDescriptor = -1;
    }

    // The ScopedLock above releases only its own hold; this line releases the one kept by enter().
    threadLock.exit();   // the one taken by enter()
   #endif
}

//==============================================================================
namespace crossprocesslock
{
    /** JUCE's own lock, where no private runtime folder exists. */
    class JuceLock final : public CrossProcessLock
    {
    public:
        explicit JuceLock (const juce::String& name) : lock (name) {}

        bool enter (int timeoutMs) override
        {
            if (! lock.enter (timeoutMs))
                return false;

            // The count lets exit() ignore calls that have no matching successful enter().
            ++entryCount;
            return true;
        }

        void exit() override
        {
            if (entryCount > 0)
            {
                --entryCount;
                lock.exit();
            }
        }

    private:
        juce::InterProcessLock lock;
        std::atomic<int> entryCount { 0 };
    };
}

std::unique_ptr<CrossProcessLock> CrossProcessLock::create (const juce::String& name)
{
   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    return std::make_unique<UserFileLock> (name);
   #else
    return std::make_unique<crossprocesslock::JuceLock> (name);
   #endif
}

} // namespace mxq
