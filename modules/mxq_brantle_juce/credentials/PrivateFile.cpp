#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace mxq
{

namespace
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
}

juce::Result PrivateFile::createExclusively (const juce::File& file, const void* data, size_t numBytes, bool& alreadyExisted)
{
    alreadyExisted = false;

    const auto folder = makeFolder (file.getParentDirectory());

    if (folder.failed())
        return folder;

    juce::File temporary;
    const auto written = writeTemporary (file, data, numBytes, temporary);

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
    return failure ("Could not write", file);
}

juce::Result PrivateFile::replace (const juce::File& file, const void* data, size_t numBytes)
{
    const auto folder = makeFolder (file.getParentDirectory());

    if (folder.failed())
        return folder;

    juce::File temporary;
    const auto written = writeTemporary (file, data, numBytes, temporary);

    if (written.failed())
        return written;

    if (::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
    {
        const int savedErrno = errno;
        ::unlink (temporary.getFullPathName().toRawUTF8());
        errno = savedErrno;
        return failure ("Could not write", file);
    }

    return juce::Result::ok();
}

} // namespace mxq
