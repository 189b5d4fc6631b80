#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <unistd.h>
 #include <cerrno>
 #include <cstdio>
 #include <cstring>
#endif

namespace mxq
{

namespace keepaside
{
    using Outcome = KeepAside::Result::Outcome;

    static KeepAside::Result kept (const juce::File& where)                { return { Outcome::keptAside, where, {} }; }
    static KeepAside::Result gone()                                        { return { Outcome::gone, {}, {} }; }
    static KeepAside::Result failed (const juce::String& why)              { return { Outcome::failed, {}, why }; }

   #if ! JUCE_WINDOWS
    static juce::String noFreeName (const juce::File& file)
    {
        return "No free name to keep " + file.getFullPathName() + " aside: "
                 + KeepAside::keptName (file, 1).getFileName() + " to "
                 + KeepAside::keptName (file, KeepAside::maxNumber).getFileName() + " are taken";
    }
   #endif

    static juce::File privateName (const juce::File& file)
    {
        // A generator of this call's own: the shared one is not for many threads.
        return file.getSiblingFile (file.getFileName() + ".unreadable-"
                                    + juce::String::toHexString (juce::Random().nextInt64()));
    }

    /** Takes whatever has the file's name under a new name that only this
        call knows, replacing nothing of anyone else's.
    */
    static Outcome takePrivately (const juce::File& file, juce::File& taken, juce::String& error)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            taken = privateName (file);

           #if JUCE_WINDOWS
            // A process that opened the file before another moved it may
            // still move it by its handle: to a name of its own, never over
            // a kept file. (Wine reports such a move to the file's new name
            // as done, as if the process had moved it itself.)
            switch (NoReplaceRename::rename (file, taken, error))
            {
                case NoReplaceRename::Outcome::renamed:     return Outcome::keptAside;
                case NoReplaceRename::Outcome::nameTaken:   continue;
                case NoReplaceRename::Outcome::sourceGone:  return Outcome::gone;
                case NoReplaceRename::Outcome::failed:
                default:                                    return Outcome::failed;
            }
           #else
            // An empty file is made there exclusively, then replaced by the
            // rename, so the rename replaces nothing but it.
            const auto path = taken.getFullPathName();
            const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);

            if (fd < 0)
            {
                const int code = errno;

                if (code == EEXIST)
                    continue;

                error = "Could not keep " + file.getFullPathName() + " aside: " + juce::String (std::strerror (code));
                return Outcome::failed;
            }

            ::close (fd);

            if (::rename (file.getFullPathName().toRawUTF8(), path.toRawUTF8()) == 0)
                return Outcome::keptAside;

            const int code = errno;
            ::unlink (path.toRawUTF8());

            if (code == ENOENT)
                return Outcome::gone;

            error = "Could not keep " + file.getFullPathName() + " aside: " + juce::String (std::strerror (code));
            return Outcome::failed;
           #endif
        }

        error = "Could not keep " + file.getFullPathName() + " aside: no free name for it";
        return Outcome::failed;
    }

    /** The file taken under a name of its own first, then given the first
        free kept name: racing callers cannot both move it to kept names,
        and no unlink takes a file that someone put under the name meanwhile.
    */
    static KeepAside::Result moveByTaking (const juce::File& file, NoReplaceRename::Method method)
    {
        juce::File taken;
        juce::String error;

        switch (takePrivately (file, taken, error))
        {
            case Outcome::keptAside:  break;
            case Outcome::gone:       return gone();
            case Outcome::failed:
            default:                  return failed (error);
        }

        // Whatever else stops the renames leaves the file under the taken
        // name: it is kept there.
        for (int number = 1; number <= KeepAside::maxNumber; ++number)
        {
            const auto name = KeepAside::keptName (file, number);

            switch (NoReplaceRename::rename (taken, name, error, method))
            {
                case NoReplaceRename::Outcome::renamed:     return kept (name);
                case NoReplaceRename::Outcome::nameTaken:   continue;

                // Moved on by a process that had it open before it was taken.
                case NoReplaceRename::Outcome::sourceGone:  return gone();

                case NoReplaceRename::Outcome::failed:
                case NoReplaceRename::Outcome::unsupported:
                default:                                    return kept (taken);
            }
        }

        return kept (taken);
    }
}

juce::File KeepAside::keptName (const juce::File& file, int number)
{
    return file.getSiblingFile (file.getFileName() + (number <= 1 ? juce::String() : "." + juce::String (number))
                                  + ".unreadable");
}

KeepAside::Result KeepAside::moveAside (const juce::File& file, NoReplaceRename::Method method)
{
    if (file.getFullPathName().isEmpty())
        return keepaside::gone();

   #if JUCE_WINDOWS
    juce::ignoreUnused (method);
    return keepaside::moveByTaking (file, NoReplaceRename::Method::automatic);
   #else
    if (method == NoReplaceRename::Method::linkThenUnlink)
        return keepaside::moveByTaking (file, method);

    for (int number = 1; number <= maxNumber; ++number)
    {
        const auto name = keptName (file, number);
        juce::String error;

        switch (NoReplaceRename::rename (file, name, error, NoReplaceRename::Method::atomicOnly))
        {
            case NoReplaceRename::Outcome::renamed:     return keepaside::kept (name);
            case NoReplaceRename::Outcome::nameTaken:   continue;
            case NoReplaceRename::Outcome::sourceGone:  return keepaside::gone();
            case NoReplaceRename::Outcome::unsupported: return keepaside::moveByTaking (file, NoReplaceRename::Method::linkThenUnlink);
            case NoReplaceRename::Outcome::failed:
            default:                                    return keepaside::failed (error);
        }
    }

    return keepaside::failed (keepaside::noFreeName (file));
   #endif
}

} // namespace mxq
