/*
 * Finds or creates the per-user folder, and named child folders of it, that hold shared sockets
 * and lock files. On Linux, macOS and BSD, every candidate path goes through makePrivate. It
 * creates the folder with mode 0700, rejects anything lstat does not report as a directory owned
 * by the effective user, and strips access for others. On other platforms a folder in the
 * temporary directory is simply created.
 */
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace mxq
{

namespace runtimefolder
{
   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // Made when missing; accepted only as a real folder of ours that nobody
    // else can enter, because other users could otherwise plant sockets or
    // lock files in it.
    juce::File makePrivate (const juce::String& path)
    {
        const auto utf8 = path.toRawUTF8();

        // An existing path is accepted here and then checked below, like a newly made one.
        if (::mkdir (utf8, 0700) != 0 && errno != EEXIST)
            return {};

        struct stat info {};

        // lstat reports a symbolic link as a link, so a link fails S_ISDIR instead of being
        // followed.
        if (::lstat (utf8, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
            return {};

        // Group and other bits are removed: a folder with mode 0755 is changed to 0700. If chmod
        // fails, the folder is refused.
        if ((info.st_mode & 077) != 0 && ::chmod (utf8, 0700) != 0)
            return {};

        return juce::File (path);
    }
   #endif
}

juce::File getPrivateRuntimeFolder()
{
   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    const juce::String runtimeDir (juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {}));

    // An empty or relative XDG_RUNTIME_DIR falls back to /tmp/mxq-<uid>.
    if (juce::File::isAbsolutePath (runtimeDir))
        return runtimefolder::makePrivate (juce::File (runtimeDir).getChildFile ("mxq").getFullPathName());

    return runtimefolder::makePrivate (juce::File ("/tmp").getChildFile ("mxq-" + juce::String ((int) ::geteuid()))
                                                          .getFullPathName());
   #else
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("mxq");
    return folder.createDirectory() ? folder : juce::File();
   #endif
}

juce::File getPrivateRuntimeFolder (const juce::String& childName)
{
    const auto parent = getPrivateRuntimeFolder();

    // Child names that are empty, contain a separator or start with '.' are refused, so ".." or a
    // nested path cannot reach outside the parent.
    if (parent == juce::File() || childName.isEmpty() || childName.containsAnyOf ("/\\") || childName.startsWith ("."))
        return {};

   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    return runtimefolder::makePrivate (parent.getChildFile (childName).getFullPathName());
   #else
    auto folder = parent.getChildFile (childName);
    return folder.createDirectory() ? folder : juce::File();
   #endif
}

} // namespace mxq
