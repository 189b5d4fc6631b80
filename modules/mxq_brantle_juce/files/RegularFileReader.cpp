#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
 #include <cerrno>
#endif

namespace mxq
{

namespace regularfilereader
{
    /** Reads from the open file until its end or until more than maxBytes
        arrived. readSome returns the bytes read, 0 at the end, -1 on error.
    */
    template <typename ReadSome>
    RegularFileReader::Outcome readAll (size_t maxBytes, juce::MemoryBlock& result, ReadSome&& readSome)
    {
        // The file may grow while it is read: ask for one byte more than the
        // cap, so that growth past it is seen.
        juce::MemoryOutputStream out (result, false);
        char buffer[16384];
        size_t total = 0;

        for (;;)
        {
            const auto wanted = (size_t) juce::jmin ((juce::uint64) sizeof (buffer), (juce::uint64) maxBytes - total + 1);
            const auto n = readSome (buffer, wanted);

            if (n < 0)
                return RegularFileReader::Outcome::unreadable;

            if (n == 0)
                break;

            total += (size_t) n;

            if (total > maxBytes)
                return RegularFileReader::Outcome::tooLarge;

            out.write (buffer, (size_t) n);
        }

        out.flush();
        return RegularFileReader::Outcome::read;
    }
}

RegularFileReader::Outcome RegularFileReader::read (const juce::File& file, size_t maxBytes, juce::MemoryBlock& result)
{
    result.reset();

    const auto outcome = [&]
    {
        if (file.getFullPathName().isEmpty())
            return Outcome::missing;

       #if JUCE_WINDOWS
        // Opening a folder needs FILE_FLAG_BACKUP_SEMANTICS, so it fails here;
        // GetFileType tells pipes and devices from files on disk.
        const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

        if (handle == INVALID_HANDLE_VALUE)
        {
            const auto error = GetLastError();

            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                return Outcome::missing;

            return file.isDirectory() ? Outcome::notRegularFile : Outcome::unreadable;
        }

        const juce::ScopeGuard closer { [handle] { CloseHandle (handle); } };

        if (GetFileType (handle) != FILE_TYPE_DISK)
            return Outcome::notRegularFile;

        LARGE_INTEGER size {};

        if (! GetFileSizeEx (handle, &size))
            return Outcome::unreadable;

        if ((juce::uint64) size.QuadPart > (juce::uint64) maxBytes)
            return Outcome::tooLarge;

        return regularfilereader::readAll (maxBytes, result, [handle] (char* buffer, size_t wanted) -> juce::int64
        {
            DWORD got = 0;

            if (! ReadFile (handle, buffer, (DWORD) wanted, &got, nullptr))
                return -1;

            return (juce::int64) got;
        });
       #else
        // Only a regular file is opened: opening a device can act on it (a
        // tape rewinds, a serial line raises its control lines), and a
        // socket cannot be opened at all.
        const auto pathName = file.getFullPathName();
        const auto* path = pathName.toRawUTF8();

        {
            struct stat info {};

            if (::stat (path, &info) != 0)
                return errno == ENOENT || errno == ENOTDIR ? Outcome::missing : Outcome::unreadable;

            if (! S_ISREG (info.st_mode))
                return Outcome::notRegularFile;
        }

        // Something else may take the name before the open: without
        // O_NONBLOCK, opening a FIFO would then wait for a writer, for ever
        // if none came. A regular file ignores the flag.
        const int fd = ::open (path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

        if (fd < 0)
            return errno == ENOENT || errno == ENOTDIR ? Outcome::missing : Outcome::unreadable;

        const juce::ScopeGuard closer { [fd] { ::close (fd); } };

        struct stat info {};

        if (::fstat (fd, &info) != 0)
            return Outcome::unreadable;

        if (! S_ISREG (info.st_mode))
            return Outcome::notRegularFile;

        if ((juce::uint64) info.st_size > (juce::uint64) maxBytes)
            return Outcome::tooLarge;

        return regularfilereader::readAll (maxBytes, result, [fd] (char* buffer, size_t wanted) -> juce::int64
        {
            for (;;)
            {
                const auto n = ::read (fd, buffer, wanted);

                if (n < 0 && errno == EINTR)
                    continue;

                return (juce::int64) n;
            }
        });
       #endif
    }();

    if (outcome != Outcome::read)
        result.reset();

    return outcome;
}

} // namespace mxq
