#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <signal.h>
 #include <sys/mman.h>
 #include <unistd.h>
 #define MXQ_ALTERNATE_SIGNAL_STACK 1
#else
 #define MXQ_ALTERNATE_SIGNAL_STACK 0
#endif

namespace mxq
{

size_t AlternateSignalStack::getUsableSize()
{
   #if MXQ_ALTERNATE_SIGNAL_STACK
    // The report takes a backtrace and resolves its symbols; SIGSTKSZ
    // (8 KiB on most systems) is too tight for that.
    return juce::jmax ((size_t) 64 * 1024, (size_t) SIGSTKSZ);
   #else
    return 0;
   #endif
}

AlternateSignalStack::AlternateSignalStack()
{
   #if MXQ_ALTERNATE_SIGNAL_STACK
    const auto pageSize = (size_t) ::sysconf (_SC_PAGESIZE);
    const auto usable = (getUsableSize() + pageSize - 1) / pageSize * pageSize;
    mappedSize = usable + pageSize;

    auto* mapping = ::mmap (nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

    if (mapping == MAP_FAILED)
        return;

    // Stacks grow down: the guard page goes at the low end.
    ::mprotect (mapping, pageSize, PROT_NONE);

    stack_t ours {};
    ours.ss_sp = static_cast<char*> (mapping) + pageSize;
    ours.ss_size = usable;
    ours.ss_flags = 0;

    stack_t previous {};

    if (::sigaltstack (&ours, &previous) != 0)
    {
        ::munmap (mapping, mappedSize);
        return;
    }

    memory = mapping;
    owner = juce::Thread::getCurrentThreadId();
    previousStack = previous.ss_sp;
    previousSize = previous.ss_size;
    previousFlags = previous.ss_flags & SS_DISABLE;
   #endif
}

AlternateSignalStack::~AlternateSignalStack()
{
   #if MXQ_ALTERNATE_SIGNAL_STACK
    if (memory == nullptr)
        return;

    // Another thread's alternate stack cannot be changed from here.
    if (juce::Thread::getCurrentThreadId() != owner)
        return;

    const auto pageSize = (size_t) ::sysconf (_SC_PAGESIZE);
    stack_t current {};

    if (::sigaltstack (nullptr, &current) != 0
        || current.ss_sp != static_cast<char*> (memory) + pageSize)
    {
        // Someone put in a stack of their own after ours, and may give ours
        // back later: it stays mapped.
        return;
    }

    stack_t previous {};
    previous.ss_sp = previousStack;
    previous.ss_size = previousSize;
    previous.ss_flags = previousFlags;

    if (::sigaltstack (&previous, nullptr) == 0)
        ::munmap (memory, mappedSize);
   #endif
}

} // namespace mxq
