#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
 #include <cerrno>
#endif

namespace mxq
{

#if ! JUCE_WINDOWS

// The module is one translation unit: helpers get a namespace of their own.
namespace privatefile
{
    juce::Result failure (const juce::String& what, const juce::File& file)
    {
        return juce::Result::fail (what + " " + file.getFullPathName() + ": " + juce::String (std::strerror (errno)));
    }

    juce::Result makeFolder (const juce::File& folder)
    {
        if (folder.isDirectory())
            return juce::Result::ok();

        const auto parent = folder.getParentDirectory();

        if (parent != folder)
        {
            const auto made = makeFolder (parent);

            if (made.failed())
                return made;
        }

        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) != 0 && errno != EEXIST)
            return failure ("Could not create the folder", folder);

        return juce::Result::ok();
    }

    /** A new file next to the target, opened 0600, that nobody else has. */
    juce::Result writeTemporary (const juce::File& target, const void* data, size_t numBytes, juce::File& temporary)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            temporary = target.getSiblingFile ("." + target.getFileName() + "."
                                               + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));

            const int fd = ::open (temporary.getFullPathName().toRawUTF8(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);

            if (fd < 0)
            {
                if (errno == EEXIST)
                    continue;

                return failure ("Could not write", target);
            }

            const auto* bytes = static_cast<const char*> (data);
            size_t written = 0;

            while (written < numBytes)
            {
                const auto n = ::write (fd, bytes + written, numBytes - written);

                if (n < 0 && errno == EINTR)
                    continue;

                if (n <= 0)
                    break;

                written += (size_t) n;
            }

            const bool ok = written == numBytes && ::fsync (fd) == 0;
            const int savedErrno = errno;
            ::close (fd);

            if (! ok)
            {
                ::unlink (temporary.getFullPathName().toRawUTF8());
                errno = savedErrno;
                return failure ("Could not write", target);
            }

            return juce::Result::ok();
        }

        return failure ("Could not write", target);
    }

    /** The target's folder made if need be, then the bytes in a new
        temporary file beside the target, ready to be moved into place.
    */
    juce::Result writeBeside (const juce::File& target, const void* data, size_t numBytes, juce::File& temporary)
    {
        const auto folder = makeFolder (target.getParentDirectory());

        if (folder.failed())
            return folder;

        return writeTemporary (target, data, numBytes, temporary);
    }
}

juce::Result PrivateFile::createExclusively (const juce::File& file, const void* data, size_t numBytes, bool& alreadyExisted)
{
    alreadyExisted = false;

    juce::File temporary;
    const auto written = privatefile::writeBeside (file, data, numBytes, temporary);

    if (written.failed())
        return written;

    // A hard link publishes the complete file under its name, or fails when
    // the name is taken.
    const bool linked = ::link (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
    const int savedErrno = errno;
    ::unlink (temporary.getFullPathName().toRawUTF8());

    if (linked)
        return juce::Result::ok();

    if (savedErrno == EEXIST)
    {
        alreadyExisted = true;
        return juce::Result::ok();
    }

    errno = savedErrno;
    return privatefile::failure ("Could not write", file);
}

juce::Result PrivateFile::replace (const juce::File& file, const void* data, size_t numBytes)
{
    juce::File temporary;
    const auto written = privatefile::writeBeside (file, data, numBytes, temporary);

    if (written.failed())
        return written;

    if (::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
    {
        const int savedErrno = errno;
        ::unlink (temporary.getFullPathName().toRawUTF8());
        errno = savedErrno;
        return privatefile::failure ("Could not write", file);
    }

    return juce::Result::ok();
}

#else

// Windows keeps a user's application data private by its folder's access
// list; the files are written whole beside their target and moved into place.
namespace privatefile
{
    juce::Result failure (const juce::File& file)
    {
        return juce::Result::fail ("Could not write " + file.getFullPathName());
    }

    /** The target's folder made if need be, then the bytes in a new hidden
        file beside the target, ready to be moved into place.
    */
    juce::Result writeBeside (const juce::File& file, const void* data, size_t numBytes, const juce::TemporaryFile& temporary)
    {
        // Another writer may make the folder between the look and the making.
        const auto folder = file.getParentDirectory();

        if (folder.createDirectory().failed() && ! folder.isDirectory())
            return failure (file);

        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (data, numBytes))
            return failure (file);

        out.flush();
        return out.getStatus().wasOk() ? juce::Result::ok() : failure (file);
    }
}

juce::Result PrivateFile::createExclusively (const juce::File& file, const void* data, size_t numBytes, bool& alreadyExisted)
{
    alreadyExisted = false;

    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    const auto written = privatefile::writeBeside (file, data, numBytes, temporary);

    if (written.failed())
        return written;

    // A move that may not replace publishes the complete file under its
    // name, or fails when the name is taken.
    if (::MoveFileExW (temporary.getFile().getFullPathName().toWideCharPointer(),
                       file.getFullPathName().toWideCharPointer(), MOVEFILE_WRITE_THROUGH))
        return juce::Result::ok();

    const auto error = ::GetLastError();

    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
    {
        alreadyExisted = true;
        return juce::Result::ok();
    }

    return privatefile::failure (file);
}

juce::Result PrivateFile::replace (const juce::File& file, const void* data, size_t numBytes)
{
    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    const auto written = privatefile::writeBeside (file, data, numBytes, temporary);

    if (written.failed())
        return written;

    // A move that replaces a file and nothing else, in one step. JUCE's own
    // replacement (ReplaceFileW) would move a folder in the way aside and
    // report success, and leaves a backup beside a target that another
    // program holds open. The temporary file goes with its holder whichever
    // way this ends.
    if (::MoveFileExW (temporary.getFile().getFullPathName().toWideCharPointer(),
                       file.getFullPathName().toWideCharPointer(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return juce::Result::ok();

    return privatefile::failure (file);
}

#endif

} // namespace mxq
