#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <unistd.h>
 #include <cerrno>
 #include <cstdio>
 #include <cstring>
#endif

#if JUCE_LINUX && defined (RENAME_NOREPLACE)
 #define MXQ_HAS_ATOMIC_NO_REPLACE_RENAME 1
#else
 #define MXQ_HAS_ATOMIC_NO_REPLACE_RENAME 0
#endif

namespace mxq
{

namespace noreplacerename
{
   #if JUCE_WINDOWS
    static NoReplaceRename::Outcome moveWithoutReplacing (const juce::File& from, const juce::File& to, juce::String& error)
    {
        // Neither flag: an existing target fails the move, and a move that
        // cannot be a rename fails instead of copying.
        if (::MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(), 0))
            return NoReplaceRename::Outcome::renamed;

        const auto code = ::GetLastError();

        switch (code)
        {
            case ERROR_ALREADY_EXISTS:
            case ERROR_FILE_EXISTS:     return NoReplaceRename::Outcome::nameTaken;
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:  return NoReplaceRename::Outcome::sourceGone;
            default:                    break;
        }

        error = "Could not move " + from.getFullPathName() + " to " + to.getFullPathName()
                  + ": Windows error " + juce::String ((juce::int64) code);
        return NoReplaceRename::Outcome::failed;
    }
   #else
    static NoReplaceRename::Outcome fromErrno (int code, const juce::File& from, const juce::File& to, juce::String& error)
    {
        switch (code)
        {
            case EEXIST:    return NoReplaceRename::Outcome::nameTaken;
            case ENOENT:    return NoReplaceRename::Outcome::sourceGone;
            default:        break;
        }

        error = "Could not move " + from.getFullPathName() + " to " + to.getFullPathName()
                  + ": " + juce::String (std::strerror (code));
        return NoReplaceRename::Outcome::failed;
    }

    static NoReplaceRename::Outcome linkThenUnlink (const juce::File& from, const juce::File& to, juce::String& error)
    {
        const auto oldName = from.getFullPathName();
        const auto* oldPath = oldName.toRawUTF8();

        // Without AT_SYMLINK_FOLLOW a link is linked as it is: following it
        // would keep its target under the new name and drop the link.
        if (::linkat (AT_FDCWD, oldPath, AT_FDCWD, to.getFullPathName().toRawUTF8(), 0) != 0)
            return fromErrno (errno, from, to, error);

        ::unlink (oldPath);
        return NoReplaceRename::Outcome::renamed;
    }

    /** renameat2 with RENAME_NOREPLACE; unsupported when the kernel or the
        file system does not take the flag (and nothing happened).
    */
    static NoReplaceRename::Outcome renameAtomically (const juce::File& from, const juce::File& to, juce::String& error)
    {
       #if MXQ_HAS_ATOMIC_NO_REPLACE_RENAME
        if (::renameat2 (AT_FDCWD, from.getFullPathName().toRawUTF8(),
                         AT_FDCWD, to.getFullPathName().toRawUTF8(), RENAME_NOREPLACE) == 0)
            return NoReplaceRename::Outcome::renamed;

        const int code = errno;

        // Siblings never make EINVAL's other cause, a folder moved into itself.
        if (code == EINVAL || code == ENOSYS || code == EOPNOTSUPP)
            return NoReplaceRename::Outcome::unsupported;

        return fromErrno (code, from, to, error);
       #else
        juce::ignoreUnused (from, to, error);
        return NoReplaceRename::Outcome::unsupported;
       #endif
    }
   #endif
}

NoReplaceRename::Outcome NoReplaceRename::rename (const juce::File& from, const juce::File& to,
                                                  juce::String& error, Method method)
{
   #if JUCE_WINDOWS
    juce::ignoreUnused (method);
    return noreplacerename::moveWithoutReplacing (from, to, error);
   #else
    if (method != Method::linkThenUnlink)
    {
        const auto outcome = noreplacerename::renameAtomically (from, to, error);

        if (outcome != Outcome::unsupported || method == Method::atomicOnly)
            return outcome;
    }

    return noreplacerename::linkThenUnlink (from, to, error);
   #endif
}

} // namespace mxq
