/*
 * Replaces malloc, its relatives, free and pthread_mutex_lock with versions that bump thread-local
 * counters while the calling thread is watching. The allocator calls then forward to glibc's
 * __libc_ functions, and the lock call forwards to the next definition found through
 * dlsym(RTLD_NEXT). startWatching zeroes the counts and raises the flag; stopWatching lowers it
 * and returns the figures. Under address or thread sanitizers all of the interposition is compiled
 * out, and the probe reports itself unavailable with zero counts.
 */
#include "AudioThreadProbe.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define ZOLI_PROBE_AVAILABLE 0
#else
 #define ZOLI_PROBE_AVAILABLE 1
#endif

#if ZOLI_PROBE_AVAILABLE

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
    // Plain thread-locals of the program itself: reading them never allocates,
    // which matters because the allocator entry points below read them.
    thread_local bool watching = false;
    // Per thread, so each watch sees only its own thread's calls.
    thread_local AudioThreadProbe::Counts counts;

    inline void noteAllocation() noexcept
    {
        // Runs inside every allocation, so this path itself must neither allocate nor lock.
        if (watching)
            ++counts.allocations;
    }
}

// glibc's own allocator, under the names it exports for exactly this use.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void* __libc_valloc (size_t);
    void* __libc_pvalloc (size_t);
    void __libc_free (void*);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        // Forwarded to __libc_memalign, since no separate aligned_alloc entry is declared here.
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();

        // An alignment that is not a power of two, or not a multiple of the pointer size, returns
        // EINVAL and leaves *result alone; it has already been counted. For example, 24 on a
        // 64-bit system passes 24 % 8 but fails 24 & 23 = 16.
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        void* memory = __libc_memalign (alignment, size);

        if (memory == nullptr)
            return ENOMEM;

        *result = memory;
        return 0;
    }

    void* valloc (size_t size)
    {
        noteAllocation();
        return __libc_valloc (size);
    }

    void* pvalloc (size_t size)
    {
        noteAllocation();
        return __libc_pvalloc (size);
    }

    void free (void* pointer)
    {
        // free of a null pointer is not counted.
        if (pointer != nullptr && watching)
            ++counts.releases;

        __libc_free (pointer);
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        using LockFunction = int (*) (pthread_mutex_t*);

        // Looked up on first use without a function-local static: its guard
        // could itself take a mutex.
        static std::atomic<LockFunction> next { nullptr };
        auto lock = next.load (std::memory_order_acquire);

        // Threads racing here each look the symbol up and store the same pointer.
        if (lock == nullptr)
        {
            lock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
            next.store (lock, std::memory_order_release);
        }

        // Counted before forwarding, so a lock that blocks still counts exactly once.
        if (watching)
            ++counts.mutexLocks;

        return lock (mutex);
    }
}

bool AudioThreadProbe::isAvailable() noexcept { return true; }

void AudioThreadProbe::startWatching() noexcept
{
    // Zeroed before the flag is raised, so a watch always starts from nothing.
    counts = {};
    watching = true;
}

AudioThreadProbe::Counts AudioThreadProbe::stopWatching() noexcept
{
    // Counting stops first; the returned copy keeps its values, and the thread-local keeps them
    // too until the next start.
    watching = false;
    return counts;
}

#else

// Here the counts always come back zero and isClean() is true, so callers must check isAvailable()
// to tell a clean run from a missing probe.
bool AudioThreadProbe::isAvailable() noexcept { return false; }
void AudioThreadProbe::startWatching() noexcept {}
AudioThreadProbe::Counts AudioThreadProbe::stopWatching() noexcept { return {}; }

#endif
