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

    KeepAside::Result kept (const juce::File& where)                { return { Outcome::keptAside, where, {} }; }
    KeepAside::Result gone()                                        { return { Outcome::gone, {}, {} }; }
    KeepAside::Result failed (const juce::String& why)              { return { Outcome::failed, {}, why }; }

    juce::String noFreeName (const juce::File& file)
    {
        return "No free name to keep " + file.getFullPathName() + " aside: "
                 + KeepAside::keptName (file, 1).getFileName() + " to "
                 + KeepAside::keptName (file, KeepAside::maxNumber).getFileName() + " are taken";
    }

   #if ! JUCE_WINDOWS
    /** Takes whatever has the file's name under a new name that only this
        call knows: an empty file is made there exclusively, then replaced
        by the rename, so nothing of anyone else's is ever replaced.
    */
    Outcome takePrivately (const juce::File& file, juce::File& taken, juce::String& error)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            taken = file.getSiblingFile (file.getFileName() + ".unreadable-"
                                         + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
            const auto path = taken.getFullPathName();
            const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);

            if (fd < 0)
            {
                if (errno == EEXIST)
                    continue;

                error = "Could not keep " + file.getFullPathName() + " aside: " + juce::String (std::strerror (errno));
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
        }

        error = "Could not keep " + file.getFullPathName() + " aside: no free name for it";
        return Outcome::failed;
    }

    KeepAside::Result moveByLinking (const juce::File& file)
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

        // Nothing but this call uses the taken name, so linking and then
        // unlinking it is safe. Whatever stops the links leaves the file
        // under the taken name: it is kept there.
        for (int number = 1; number <= KeepAside::maxNumber; ++number)
        {
            const auto name = KeepAside::keptName (file, number);

            switch (NoReplaceRename::rename (taken, name, error, NoReplaceRename::Method::linkThenUnlink))
            {
                case NoReplaceRename::Outcome::renamed:     return kept (name);
                case NoReplaceRename::Outcome::nameTaken:   continue;
                case NoReplaceRename::Outcome::sourceGone:
                case NoReplaceRename::Outcome::failed:
                default:                                    return kept (taken);
            }
        }

        return kept (taken);
    }
   #endif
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
   #elif MXQ_HAS_ATOMIC_NO_REPLACE_RENAME
    if (method == NoReplaceRename::Method::linkThenUnlink)
        return keepaside::moveByLinking (file);
   #else
    // Without an atomic rename, racing callers must not share the name.
    juce::ignoreUnused (method);
    return keepaside::moveByLinking (file);
   #endif

   #if JUCE_WINDOWS || MXQ_HAS_ATOMIC_NO_REPLACE_RENAME
    for (int number = 1; number <= maxNumber; ++number)
    {
        const auto name = keptName (file, number);
        juce::String error;

       #if JUCE_WINDOWS
        const auto outcome = NoReplaceRename::rename (file, name, error);
       #else
        bool refused = false;
        const auto outcome = noreplacerename::renameAtomically (file, name, error, refused);

        if (refused)
            return keepaside::moveByLinking (file);
       #endif

        switch (outcome)
        {
            case NoReplaceRename::Outcome::renamed:     return keepaside::kept (name);
            case NoReplaceRename::Outcome::nameTaken:   continue;
            case NoReplaceRename::Outcome::sourceGone:  return keepaside::gone();
            case NoReplaceRename::Outcome::failed:
            default:                                    return keepaside::failed (error);
        }
    }

    return keepaside::failed (keepaside::noFreeName (file));
   #endif
}

} // namespace mxq
