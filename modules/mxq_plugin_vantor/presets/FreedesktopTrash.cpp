#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstdio>
 #include <cstring>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace mxq
{

namespace FreedesktopTrashHelpers
{
    // Bytes outside the unreserved set are written as %XX, as in a URI path.
    static juce::String escapePath (const juce::String& path)
    {
        juce::String result;
        const auto* bytes = path.toRawUTF8();

        for (auto* p = reinterpret_cast<const juce::uint8*> (bytes); *p != 0; ++p)
        {
            const auto c = (char) *p;

            if (juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) *p) && *p < 0x80)
                result << c;
            else if (juce::String ("/-_.!~*'()").containsChar ((juce::juce_wchar) *p))
                result << c;
            else
                result << "%" << juce::String::toHexString ((int) *p).paddedLeft ('0', 2).toUpperCase();
        }

        return result;
    }

   #if ! JUCE_WINDOWS
    // Joined as text: getChildFile reads a name that starts with "~" as a
    // path of its own.
    static juce::File childOf (const juce::File& folder, const juce::String& name)
    {
        return juce::File (folder.getFullPathName() + "/" + name);
    }

    static bool existsAsEntry (const juce::File& file)
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
    }

    static bool makePrivateFolder (const juce::File& folder)
    {
        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0)
            return true;

        if (errno != EEXIST)
            return false;

        struct stat info {};
        return ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
    }

    // A trash folder fit to use: its "files" and "info" folders exist or can be made.
    static bool prepareTrash (const juce::File& trash)
    {
        return makePrivateFolder (trash)
            && makePrivateFolder (trash.getChildFile ("files"))
            && makePrivateFolder (trash.getChildFile ("info"));
    }

    static bool deviceOf (const juce::File& file, dev_t& device, bool followLinks)
    {
        struct stat info {};
        const auto path = file.getFullPathName().toRawUTF8();

        if ((followLinks ? ::stat (path, &info) : ::lstat (path, &info)) != 0)
            return false;

        device = info.st_dev;
        return true;
    }

    // The top folder of the mount that holds the file: climb while the device stays the same.
    static juce::File findMountTop (const juce::File& file, dev_t device)
    {
        auto top = file.getParentDirectory();

        for (;;)
        {
            const auto up = top.getParentDirectory();
            dev_t upDevice {};

            if (up == top || ! deviceOf (up, upDevice, true) || upDevice != device)
                return top;

            top = up;
        }
    }

    // $topdir/.Trash/$uid when $topdir/.Trash is a real sticky folder, else $topdir/.Trash-$uid.
    static juce::File findMountTrash (const juce::File& top)
    {
        const auto uid = juce::String ((juce::int64) ::getuid());
        const auto shared = top.getChildFile (".Trash");
        struct stat info {};

        if (::lstat (shared.getFullPathName().toRawUTF8(), &info) == 0
             && S_ISDIR (info.st_mode) && (info.st_mode & S_ISVTX) != 0)
        {
            const auto own = shared.getChildFile (uid);

            if (prepareTrash (own))
                return own;
        }

        const auto own = top.getChildFile (".Trash-" + uid);

        if (prepareTrash (own))
            return own;

        return {};
    }

    static bool writeAll (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            data += written;
            size -= (size_t) written;
        }

        return true;
    }

    // The longest start of the text that fits in maxBytes of UTF-8, cut
    // between letters.
    static juce::String cutToFit (const juce::String& text, size_t maxBytes)
    {
        auto end = text.getCharPointer();

        for (size_t used = 0; ! end.isEmpty();)
        {
            auto next = end;
            const auto letter = next.getAndAdvance();

            if (used + juce::CharPointer_UTF8::getBytesRequiredFor (letter) > maxBytes)
                break;

            used += juce::CharPointer_UTF8::getBytesRequiredFor (letter);
            end = next;
        }

        return juce::String (text.getCharPointer(), end);
    }

    // The name an entry takes in the trash: its own, or with ".n" before its
    // extension, the stem shortened when the record's name, which adds
    // ".trashinfo", would be longer than the folder allows. Where the record
    // says the entry came from is not shortened.
    static juce::String makeTrashName (const juce::String& stem, const juce::String& number,
                                       const juce::String& extension, size_t maxBytes)
    {
        const auto whole = stem + number + extension;

        if (whole.getNumBytesAsUTF8() <= maxBytes)
            return whole;

        const auto tail = number + extension;

        if (tail.getNumBytesAsUTF8() < maxBytes)
            return cutToFit (stem, maxBytes - tail.getNumBytesAsUTF8()) + tail;

        return cutToFit (stem, maxBytes - number.getNumBytesAsUTF8()) + number;
    }

    // Claims a free name in the trash by creating its record exclusively;
    // "a.preset" becomes "a.2.preset", "a.3.preset" and so on when taken.
    static juce::String claimName (const juce::File& trash, const juce::String& name, const juce::String& info)
    {
        const auto dot = name.lastIndexOfChar ('.');
        const auto stem = dot > 0 ? name.substring (0, dot) : name;
        const auto extension = dot > 0 ? name.substring (dot) : juce::String();

        static constexpr const char* recordSuffix = ".trashinfo";
        const auto longest = LibraryDiskOperations::getLongestName (trash.getChildFile ("info"));
        const auto maxBytes = longest > std::strlen (recordSuffix) ? longest - std::strlen (recordSuffix) : longest;

        for (int n = 1; n < 10000; ++n)
        {
            const auto candidate = makeTrashName (stem, n == 1 ? juce::String() : "." + juce::String (n), extension, maxBytes);
            const auto infoFile = childOf (trash.getChildFile ("info"), candidate + recordSuffix);

            if (existsAsEntry (childOf (trash.getChildFile ("files"), candidate)))
                continue;

            const int fd = ::open (infoFile.getFullPathName().toRawUTF8(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

            if (fd < 0)
            {
                if (errno == EEXIST)
                    continue;

                return {};
            }

            const auto text = info.toStdString();
            const bool written = writeAll (fd, text.data(), text.size()) && ::fsync (fd) == 0;

            if (::close (fd) != 0 || ! written)
            {
                infoFile.deleteFile();
                return {};
            }

            return candidate;
        }

        return {};
    }
   #endif
}

juce::File FreedesktopTrash::getHomeTrash()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

    if (juce::File::isAbsolutePath (dataHome) && dataHome.startsWithChar ('/'))
        return juce::File (dataHome).getChildFile ("Trash");

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

juce::String FreedesktopTrash::createTrashInfo (const juce::String& pathToRecord, juce::Time deletionTime)
{
    return "[Trash Info]\nPath=" + FreedesktopTrashHelpers::escapePath (pathToRecord)
         + "\nDeletionDate=" + deletionTime.formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}

bool FreedesktopTrash::moveToTrash (const juce::File& file)
{
   #if JUCE_WINDOWS
    return file.moveToTrash();
   #else
    using namespace FreedesktopTrashHelpers;

    dev_t fileDevice {};

    // The entry itself, not what a link points to.
    if (! deviceOf (file, fileDevice, false))
        return errno == ENOENT || errno == ENOTDIR;

    auto trash = getHomeTrash();
    juce::String recordedPath = file.getFullPathName();

    // The user's trash takes what lives on its own file system; the folder it
    // would be made in tells which one that is.
    auto existingAncestor = trash;

    while (! existingAncestor.exists() && existingAncestor.getParentDirectory() != existingAncestor)
        existingAncestor = existingAncestor.getParentDirectory();

    dev_t trashDevice {};

    if (deviceOf (existingAncestor, trashDevice, true) && trashDevice == fileDevice)
    {
        if (! trash.getParentDirectory().createDirectory().wasOk() || ! prepareTrash (trash))
            return false;
    }
    else
    {
        const auto top = findMountTop (file, fileDevice);
        trash = findMountTrash (top);

        if (trash == juce::File())
            return false;

        recordedPath = file.getRelativePathFrom (top);
    }

    const auto name = claimName (trash, file.getFileName(),
                                 createTrashInfo (recordedPath, juce::Time::getCurrentTime()));

    if (name.isEmpty())
        return false;

    const auto target = childOf (trash.getChildFile ("files"), name);

    if (::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        childOf (trash.getChildFile ("info"), name + ".trashinfo").deleteFile();
        return false;
    }

    return true;
   #endif
}

} // namespace mxq
