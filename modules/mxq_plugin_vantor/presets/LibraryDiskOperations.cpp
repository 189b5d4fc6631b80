/*
 * Does the disk work behind library entries: resolving real paths, comparing paths and file
 * identities, listing folder children, reading and decoding text, and replacing or moving files so
 * that a target changes in one step. Windows goes through the Win32 API, other systems through
 * POSIX calls, each in its own branch. A save writes to a hidden sibling named ".saving-" plus hex
 * digits, which listChildren leaves out (a leading dot on POSIX, the hidden attribute on Windows),
 * then renames it over the target. A move tries a plain rename first; across volumes Windows
 * copies to a hidden sibling, moves it into place and only then removes the source, while POSIX
 * hands the work to CrossDiskMove::move.
 */
#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstdio>
 #include <cstdlib>
 #include <cstring>
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace mxq
{

namespace LibraryDiskOperationsHelpers
{
   #if ! JUCE_WINDOWS
    // Turns an errno value into a failed Result that carries the C library's message for it.
    // Callers store errno before making other calls, since those calls can change it.
    static juce::Result failWithErrno (int error)
    {
        return juce::Result::fail (juce::String (std::strerror (error)));
    }

    // Flushes the folder's own list of names, so that a rename or new entry inside it survives a
    // crash. A folder that cannot be opened is skipped without a word, so this never fails the
    // caller.
    static void syncFolder (const juce::File& folder)
    {
        const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (fd >= 0)
        {
            ::fsync (fd);
            ::close (fd);
        }
    }

    // Loops over partial writes until the whole buffer is out: 10000 bytes taken as 4096 and then
    // 5904 move bytes forward and shrink size each time. An interrupted write (EINTR) is retried.
    // A write of zero bytes is reported as ENOSPC, so a caller that reads errno on false always
    // finds a real error.
    static bool writeAll (int fd, const void* data, size_t size)
    {
        auto* bytes = static_cast<const char*> (data);

        while (size > 0)
        {
            const auto written = ::write (fd, bytes, size);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                return false;
            }

            if (written == 0)
            {
                errno = ENOSPC;
                return false;
            }

            bytes += written;
            size -= (size_t) written;
        }

        return true;
    }
   #else
    // Windows counterpart of failWithErrno. The message holds only the numeric code, as in
    // "Windows error 32".
    static juce::Result failWithError (DWORD error)
    {
        return juce::Result::fail ("Windows error " + juce::String ((juce::int64) error));
    }

    // The file or folder itself, links followed, opened for its attributes
    // only, so that neither sharing nor the content's rights stand in the way.
    static HANDLE openForQuery (const juce::File& file)
    {
        return ::CreateFileW (file.getFullPathName().toWideCharPointer(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }

    // The path of what the handle opened, as the system resolved it: links
    // followed and every name in the letter case of the disk. Empty when the
    // path cannot be opened.
    static juce::String getFinalPath (const juce::File& file)
    {
        const auto handle = openForQuery (file);

        if (handle == INVALID_HANDLE_VALUE)
            return {};

        const juce::ScopeGuard closer { [handle] { ::CloseHandle (handle); } };
        std::vector<wchar_t> buffer (MAX_PATH + 1);

        for (;;)
        {
            const auto length = ::GetFinalPathNameByHandleW (handle, buffer.data(), (DWORD) buffer.size(),
                                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);

            if (length == 0)
                return {};

            // On success the count leaves out the terminating null, so it is below the buffer
            // size. A count at or above it is the size needed: a 299-character path returns 300,
            // the buffer grows to 301 and the call is repeated.
            if (length < buffer.size())
                break;

            buffer.resize ((size_t) length + 1);
        }

        const juce::String path (buffer.data());

        // The system hands back prefixed paths. A network share comes as \\?\UNC\srv\lib; dropping
        // the 8-character prefix and putting back two backslashes gives \\srv\lib.
        if (path.startsWith ("\\\\?\\UNC\\"))
            return "\\\\" + path.substring (8);

        // A local path drops the four-character prefix, so \\?\C:\Presets becomes C:\Presets and
        // can match paths built without it.
        if (path.startsWith ("\\\\?\\"))
            return path.substring (4);

        return path;
    }

    // The volume and the file's index on it: what the system means by one file.
    static bool getIdentity (const juce::File& file, BY_HANDLE_FILE_INFORMATION& info)
    {
        // Fills info with the volume serial number and file index. Returns false when the path
        // cannot be opened or queried, and the handle is closed in both cases.
        const auto handle = openForQuery (file);

        if (handle == INVALID_HANDLE_VALUE)
            return false;

        const bool ok = ::GetFileInformationByHandle (handle, &info) != 0;
        ::CloseHandle (handle);
        return ok;
    }

    // The entry's own name as the folder holds it, which may differ in letter
    // case from the path asked for; the path as it is when there is none.
    static juce::File withNameOnDisk (const juce::File& file)
    {
        // Given a path without wildcards, FindFirstFileW finds only that entry and reports its
        // name as stored. Only that last name is taken and joined to the parent as written, so the
        // folders above keep the case they were asked for in.
        WIN32_FIND_DATAW found {};
        const auto search = ::FindFirstFileW (file.getFullPathName().toWideCharPointer(), &found);

        if (search == INVALID_HANDLE_VALUE)
            return file;

        ::FindClose (search);
        return LibraryDiskOperations::getChildByName (file.getParentDirectory(), juce::String (found.cFileName));
    }

    // WriteFile takes a DWORD count, so a large buffer goes out in pieces of at most 1 << 30
    // bytes: a 3 GiB buffer needs three calls or more. On false, GetLastError holds the reason.
    static bool writeAll (HANDLE handle, const void* data, size_t size)
    {
        auto* bytes = static_cast<const char*> (data);

        while (size > 0)
        {
            DWORD written = 0;
            const auto chunk = (DWORD) juce::jmin (size, (size_t) 1 << 30);

            if (! ::WriteFile (handle, bytes, chunk, &written, nullptr))
                return false;

            // Nothing written and no error: the caller must still see a failure.
            if (written == 0)
            {
                ::SetLastError (ERROR_HANDLE_DISK_FULL);
                return false;
            }

            bytes += written;
            size -= written;
        }

        return true;
    }

    // The attributes a file or folder can be given; the others (folder, link,
    // compression...) come from what it is.
    static constexpr DWORD settableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
                                              | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED
                                              | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY;

    // Masks the attributes to those that can be set. SetFileAttributesW needs a nonzero value to
    // clear them all, so FILE_ATTRIBUTE_NORMAL is passed when nothing is left: a folder whose only
    // attribute is FILE_ATTRIBUTE_DIRECTORY becomes zero after the mask. This also clears the
    // hidden mark on a copy.
    static bool setAttributes (const juce::File& file, DWORD attributes)
    {
        attributes &= settableAttributes;
        return ::SetFileAttributesW (file.getFullPathName().toWideCharPointer(),
                                     attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL) != 0;
    }

    // CopyFileExW progress callback. At the switch to stream 1, the main data stream reported as
    // the copy begins, it gives the copy the source's settable attributes plus hidden, through the
    // copy's own handle. sourceAttributes is the DWORD passed as the callback data. The copy
    // always continues, and a failed attribute call is ignored.
    static DWORD WINAPI hideCopyOnceMade (LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD stream,
                                          DWORD reason, HANDLE, HANDLE copyHandle, LPVOID sourceAttributes)
    {
        if (reason == CALLBACK_STREAM_SWITCH && stream == 1)
        {
            FILE_BASIC_INFO basic {};   // times left at zero stay as they are
            basic.FileAttributes = (*static_cast<DWORD*> (sourceAttributes) & settableAttributes) | FILE_ATTRIBUTE_HIDDEN;
            ::SetFileInformationByHandle (copyHandle, FileBasicInfo, &basic, sizeof (basic));
        }

        return PROGRESS_CONTINUE;
    }

    // Copies a file to a new name, hidden from listings from the moment it
    // is made: the copy may take long, and a listing goes by the attribute.
    static bool copyFileHidden (const juce::String& sourcePath, const juce::File& copy, DWORD sourceAttributes)
    {
        // COPY_FILE_FAIL_IF_EXISTS keeps the copy off anything that took the chosen hidden name
        // after it was picked.
        return ::CopyFileExW (sourcePath.toWideCharPointer(), copy.getFullPathName().toWideCharPointer(),
                              hideCopyOnceMade, &sourceAttributes, nullptr, COPY_FILE_FAIL_IF_EXISTS) != 0;
    }

    // Past MAX_PATH too: a tree as deep as a move allows can be longer.
    static juce::String withLongPathPrefix (const juce::String& path)
    {
        // A path that already has the prefix is kept as it is. A share \\srv\lib becomes
        // \\?\UNC\srv\lib and C:\Lib becomes \\?\C:\Lib. Prefixed paths are not normalised by the
        // system, so the callers here join names with backslashes only.
        if (path.startsWith ("\\\\?\\"))
            return path;

        return path.startsWith ("\\\\") ? "\\\\?\\UNC\\" + path.substring (2)
                                        : "\\\\?\\" + path;
    }

    // Looks through a folder about to be copied to another volume without
    // following a link. JUCE's copy follows every link and junction: it would
    // copy the whole tree one leads to, go round a loop until the paths grew
    // too long, and leave a copy where the original held a link.
    static juce::Result checkHoldsNoLink (const juce::String& folderPath, int depth)
    {
        // As deep as the move to another disk goes elsewhere.
        if (depth >= CrossDiskMove::maxDepth)
            return juce::Result::fail (CrossDiskMove::folderTooDeepText);

        // The * wildcard lists every entry. FindExInfoBasic leaves out the short 8.3 names, which
        // are not used here.
        WIN32_FIND_DATAW found {};
        const auto search = ::FindFirstFileExW ((folderPath + "\\*").toWideCharPointer(), FindExInfoBasic,
                                                &found, FindExSearchNameMatch, nullptr, 0);

        // A folder that cannot be listed fails the whole check, so nothing is copied from a tree
        // that was not fully looked through.
        if (search == INVALID_HANDLE_VALUE)
            return failWithError (::GetLastError());

        const juce::ScopeGuard closer { [search] { ::FindClose (search); } };

        do
        {
            const juce::String name (found.cFileName);

            // Following the entries for the folder itself and its parent would recurse without
            // end.
            if (name == "." || name == "..")
                continue;

            // Any reparse point fails the check, links and junctions among them, whether it is a
            // file or a folder.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
                return juce::Result::fail (CrossDiskMove::folderHoldsLinkText);

            // Each level down adds one to depth, so a tree nested maxDepth levels deep fails
            // before it is copied.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            {
                const auto inner = checkHoldsNoLink (folderPath + "\\" + name, depth + 1);

                if (inner.failed())
                    return inner;
            }
        }
        while (::FindNextFileW (search, &found));

        // The loop ends when FindNextFileW fails. Only ERROR_NO_MORE_FILES means the listing ran
        // to its end; any other error fails the check.
        const auto error = ::GetLastError();
        return error == ERROR_NO_MORE_FILES ? juce::Result::ok() : failWithError (error);
    }
   #endif
}

// Both system resolvers (getFinalPath, realpath) need the path to exist. For a path that does not
// exist, the parent is resolved recursively and the last name joined on, so links higher up still
// resolve: with /lib linking to /data/lib, /lib/new.preset gives /data/lib/new.preset. An empty
// path gives empty text.
juce::String LibraryDiskOperations::getRealPath (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return {};

   #if JUCE_WINDOWS
    const auto resolved = LibraryDiskOperationsHelpers::getFinalPath (file);

    if (resolved.isNotEmpty())
        return resolved;
   #else
    // realpath called with a null buffer allocates its result, which has to be released with free.
    if (char* resolved = ::realpath (path.toRawUTF8(), nullptr))
    {
        const auto result = juce::String::fromUTF8 (resolved);
        std::free (resolved);
        return result;
    }
   #endif

    const auto parentFolder = file.getParentDirectory();

    // A root is its own parent. It is returned as written, which ends the recursion.
    if (parentFolder == file)
        return path;

    const auto name = file.getFileName();
    const auto parentPath = getRealPath (parentFolder);

    // A trailing ".." steps up from the resolved parent: /data/missing/.. fails realpath, its
    // parent resolves to /data/missing, and one level up from that gives /data.
    if (name == "..")
        return juce::File (parentPath).getParentDirectory().getFullPathName();

    // An empty or "." last name adds nothing to the resolved parent.
    if (name.isEmpty() || name == ".")
        return parentPath;

    // Joined as text: getChildFile would read a name such as "~x" as a path
    // of its own.
    const auto separator = juce::File::getSeparatorString();
    return parentPath.endsWith (separator) ? parentPath + name
                                           : parentPath + separator + name;
}

// Joins the name as text instead of parsing it as a path, so a name such as "~x" stays one entry
// inside the folder. A folder path that already ends in the separator gets none added: "/" and "a"
// give "/a", not "//a".
juce::File LibraryDiskOperations::getChildByName (const juce::File& folder, const juce::String& name)
{
    const auto folderPath = folder.getFullPathName();
    return juce::File (folderPath.endsWithChar (juce::File::getSeparatorChar())
                           ? folderPath + name
                           : folderPath + juce::File::getSeparatorString() + name);
}

// Uses the file system's limit for one name: pathconf's _PC_NAME_MAX in bytes on POSIX, the
// volume's longest component in UTF-16 units on Windows. A failed query or a result that is not
// positive (pathconf gives -1 for no limit or an error) falls back to 255.
size_t LibraryDiskOperations::getLongestName (const juce::File& folder)
{
    long longest = -1;

   #if ! JUCE_WINDOWS
    longest = ::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
   #else
    wchar_t volume[MAX_PATH + 1] {};
    DWORD longestComponent = 0;

    if (::GetVolumePathNameW (folder.getFullPathName().toWideCharPointer(), volume, (DWORD) std::size (volume))
         && ::GetVolumeInformationW (volume, nullptr, 0, nullptr, &longestComponent, nullptr, nullptr, 0))
        longest = (long) longestComponent;
   #endif

    return longest > 0 ? (size_t) longest : 255;
}

// Counts the name in the unit its file system limits: an emoji counts as 2 UTF-16 units on Windows
// and 4 UTF-8 bytes elsewhere. The limit comes from the parent folder, because the file itself may
// not exist yet.
bool LibraryDiskOperations::isNameTooLong (const juce::File& file)
{
   #if JUCE_WINDOWS
    const auto name = file.getFileName();
    const auto units = juce::CharPointer_UTF16::getBytesRequiredFor (name.getCharPointer()) / sizeof (juce::CharPointer_UTF16::CharType);
    return units > getLongestName (file.getParentDirectory());
   #else
    return file.getFileName().getNumBytesAsUTF8() > getLongestName (file.getParentDirectory());
   #endif
}

// Collapses ".", ".." and doubled separators as text alone, without touching the disk or following
// links. The first token is kept as the root: empty for a POSIX path, the drive such as "C:" on
// Windows. A ".." at the root is dropped. For example, "/a/./b/../c" splits into "", "a", ".",
// "b", "..", "c" and gives "/a/c".
juce::String LibraryDiskOperations::getNormalisedPath (const juce::File& file)
{
    const auto separator = juce::File::getSeparatorString();
    juce::StringArray parts;
    parts.addTokens (file.getFullPathName(), separator, {});

    juce::StringArray kept;

    for (int i = 1; i < parts.size(); ++i)
    {
        const auto& part = parts[i];

        if (part.isEmpty() || part == ".")
            continue;

        if (part == "..")
        {
            if (! kept.isEmpty())
                kept.remove (kept.size() - 1);

            continue;
        }

        kept.add (part);
    }

    return parts[0] + separator + kept.joinIntoString (separator);
}

// A pure text test on normalised paths; letter case counts and links are not followed. The folder
// gets a trailing separator, so "/lib2/x" is not below "/lib", because the prefix compared is
// "/lib/". The folder is never below itself, since the file's path must be longer than that
// prefix.
bool LibraryDiskOperations::isStrictlyBelow (const juce::File& file, const juce::File& folder)
{
    const auto filePath = getNormalisedPath (file);
    auto folderPath = getNormalisedPath (folder);

    if (! folderPath.endsWith (juce::File::getSeparatorString()))
        folderPath += juce::File::getSeparatorString();

    return filePath.length() > folderPath.length() && filePath.startsWith (folderPath);
}

// The same kind of test on resolved real paths, where the folder itself also counts as inside. An
// empty path on either side gives false.
bool LibraryDiskOperations::isSameOrBelow (const juce::File& file, const juce::File& folder)
{
    const auto filePath = getRealPath (file);
    const auto folderPath = getRealPath (folder);

    if (filePath.isEmpty() || folderPath.isEmpty())
        return false;

    if (filePath == folderPath)
        return true;

    const auto prefix = folderPath.endsWithChar (juce::File::getSeparatorChar())
                            ? folderPath
                            : folderPath + juce::File::getSeparatorString();
    return filePath.startsWith (prefix);
}

// Decides by identity first, device and inode on POSIX or volume serial and file index on Windows,
// so hard links and differently spelled paths match. When the identities cannot be read or differ,
// the resolved real paths are compared as the last test.
bool LibraryDiskOperations::areSameExistingFile (const juce::File& first, const juce::File& second)
{
    if (! first.exists() || ! second.exists())
        return false;

   #if ! JUCE_WINDOWS
    struct stat a {}, b {};

    if (::stat (first.getFullPathName().toRawUTF8(), &a) == 0
         && ::stat (second.getFullPathName().toRawUTF8(), &b) == 0
         && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return true;
   #else
    BY_HANDLE_FILE_INFORMATION a {}, b {};

    if (LibraryDiskOperationsHelpers::getIdentity (first, a) && LibraryDiskOperationsHelpers::getIdentity (second, b)
         && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber
         && a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow)
        return true;
   #endif

    return getRealPath (first) == getRealPath (second);
}

// Lists the direct children that match the findFiles or findDirectories flags of whatToLookFor,
// leaves out hidden entries and sorts the rest in natural order. Windows uses JUCE's listing;
// other systems read the folder with readdir.
juce::Array<juce::File> LibraryDiskOperations::listChildren (const juce::File& folder, int whatToLookFor)
{
    juce::Array<juce::File> children;

   #if JUCE_WINDOWS
    children = folder.findChildFiles (whatToLookFor | juce::File::ignoreHiddenFiles, false);
   #else
    // JUCE's listing turns names into strings without checking them.
    if (auto* dir = ::opendir (folder.getFullPathName().toRawUTF8()))
    {
        const juce::ScopeGuard closer { [dir] { ::closedir (dir); } };

        while (auto* entry = ::readdir (dir))
        {
            // A name that is not strict UTF-8 is skipped, so no entry is listed under a string
            // that does not come from valid UTF-8.
            const char* name = entry->d_name;
            const auto length = std::strlen (name);

            // Hidden, ".", "..": the files being written beside their targets among them.
            if (name[0] == '.' || ! isStrictUtf8 (name, length))
                continue;

            const auto child = getChildByName (folder, juce::String::fromUTF8 (name, (int) length));
            struct stat info {};
            // stat follows links, so a link to a folder is listed as a folder. A broken link, or
            // an entry stat cannot read, counts as a file.
            const bool isFolder = ::stat (child.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);

            if ((whatToLookFor & (isFolder ? juce::File::findDirectories : juce::File::findFiles)) != 0)
                children.add (child);
        }
    }
   #endif

    // With false, folders are not sorted ahead of files. The natural comparison puts "preset2"
    // before "preset10".
    juce::File::NaturalFileComparator comparator (false);
    children.sort (comparator, true);
    return children;
}

// A negative maxBytes is clamped to zero before the size_t cast, which would otherwise turn -1
// into the largest possible limit. Each reader outcome maps to its own message.
juce::Result LibraryDiskOperations::readText (const juce::File& file, juce::int64 maxBytes, juce::String& text)
{
    using Outcome = RegularFileReader::Outcome;

    juce::MemoryBlock bytes;

    switch (RegularFileReader::read (file, (size_t) juce::jmax ((juce::int64) 0, maxBytes), bytes))
    {
        case Outcome::read:           break;
        case Outcome::missing:        return juce::Result::fail ("File not found");
        case Outcome::notRegularFile: return juce::Result::fail ("Not a regular file (a folder, a pipe or a device).");
        case Outcome::tooLarge:       return juce::Result::fail ("The file is too large to open.");
        case Outcome::unreadable:     return juce::Result::fail ("Could not read the file.");
    }

    return decodeText (bytes.getData(), bytes.getSize(), text);
}

// Strips one UTF-8 byte-order mark, then refuses any zero byte or invalid UTF-8, so a binary file
// is not taken for text. The bytes EF BB BF 41 give "A". Empty input, or a mark alone, gives empty
// text and ok.
juce::Result LibraryDiskOperations::decodeText (const void* bytes, size_t size, juce::String& text)
{
    auto* data = static_cast<const juce::uint8*> (bytes);

    if (size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf)
    {
        data += 3;
        size -= 3;
    }

    if (size > 0 && (std::memchr (data, 0, size) != nullptr || ! isStrictUtf8 (data, size)))
        return juce::Result::fail ("The file does not hold valid UTF-8 text.");

    text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    return juce::Result::ok();
}

// Draws names ".saving-" plus 16 hex digits next to the target: a random value of 255 gives
// ".saving-00000000000000ff". For a file only a free name is returned, and the caller creates it
// with an exclusive open, trying again on a clash. For a folder it is created here, and an empty
// File means a failure other than the name being taken.
juce::File LibraryDiskOperations::createHiddenSibling (const juce::File& target, bool asFolder)
{
    juce::Random random;

    for (;;)
    {
        const auto name = ".saving-" + juce::String::toHexString (random.nextInt64()).paddedLeft ('0', 16);
        const auto candidate = target.getSiblingFile (name);

        // A dangling link reports that it does not exist, so it is checked for separately to keep
        // its name out of use.
        if (! candidate.exists() && ! candidate.isSymbolicLink())
        {
            if (! asFolder)
                return candidate;

           #if JUCE_WINDOWS
            // Listings there leave out what is marked hidden, whatever its name.
            if (candidate.createDirectory())
            {
                ::SetFileAttributesW (candidate.getFullPathName().toWideCharPointer(), FILE_ATTRIBUTE_HIDDEN);
                return candidate;
            }
           #else
            // mkdir fails on a name that already exists, so a folder made there since the check
            // only leads to another draw. Mode 0700 keeps the folder to its owner.
            if (::mkdir (candidate.getFullPathName().toRawUTF8(), 0700) == 0)
                return candidate;

            if (errno != EEXIST)
                return {};
           #endif
        }
    }
}

// Writes the text as UTF-8 with CRLF line ends and no byte-order mark into a new hidden sibling,
// forces it to disk and checks its size, then renames it over the target. A reader sees either the
// old file or the whole new one, and on any failure the sibling is removed and the target left as
// it was.
juce::Result LibraryDiskOperations::replaceWithText (const juce::File& target, const juce::String& text)
{
    juce::MemoryOutputStream bytes;
    bytes.writeText (text, false, false, "\r\n");

   #if JUCE_WINDOWS
    using namespace LibraryDiskOperationsHelpers;

    // A replaced file stays hidden or archived as it was; a new one is plain.
    const auto existingAttributes = ::GetFileAttributesW (target.getFullPathName().toWideCharPointer());
    // Only the hidden, archive and not-indexed marks carry over: a target that is read-only and
    // archived gives the new file FILE_ATTRIBUTE_ARCHIVE alone.
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;

    if (existingAttributes != INVALID_FILE_ATTRIBUTES)
        if (const auto kept = existingAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED))
            attributes = kept;

    juce::File temp;
    auto handle = INVALID_HANDLE_VALUE;

    // Up to 100 names are tried. CREATE_NEW fails with an exists error when another file took the
    // name, which leads to a new name; any other error ends the save.
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt)
    {
        temp = createHiddenSibling (target, false);
        handle = ::CreateFileW (temp.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);

        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return failWithError (::GetLastError());
    }

    if (handle == INVALID_HANDLE_VALUE)
        return juce::Result::fail ("no temporary name");

    // error stays 0 while every step succeeds, and each later step runs only if all the earlier
    // ones did.
    DWORD error = 0;
    LARGE_INTEGER written {};
    FILE_BASIC_INFO basic {};   // times left at zero stay as they are
    basic.FileAttributes = attributes;

    // The flush puts the bytes on disk before the rename. The size read back catches a short
    // write. The final attributes are set last because the file was created hidden and has to show
    // once renamed.
    if (! writeAll (handle, bytes.getData(), bytes.getDataSize())
         || ! ::FlushFileBuffers (handle)
         || ! ::GetFileSizeEx (handle, &written))
        error = ::GetLastError();
    else if (written.QuadPart != (LONGLONG) bytes.getDataSize())
        error = ERROR_WRITE_FAULT;
    else if (! ::SetFileInformationByHandle (handle, FileBasicInfo, &basic, sizeof (basic)))
        error = ::GetLastError();

    ::CloseHandle (handle);

    // Onto the name the folder already holds, so that a save under another
    // letter case keeps the file's own name.
    if (error == 0 && ! ::MoveFileExW (temp.getFullPathName().toWideCharPointer(),
                                       withNameOnDisk (target).getFullPathName().toWideCharPointer(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = ::GetLastError();

    // The hidden sibling is removed on failure, so no half-written file is left beside the target.
    if (error != 0)
    {
        ::DeleteFileW (temp.getFullPathName().toWideCharPointer());
        return failWithError (error);
    }

    return juce::Result::ok();
   #else
    using namespace LibraryDiskOperationsHelpers;

    // A replaced file keeps its permissions; a new one gets the usual ones.
    mode_t mode = 0666;
    // keepMode is true only for an existing regular file; anything else at the target gets the
    // default mode.
    bool keepMode = false;
    struct stat existing {};

    if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode))
    {
        // Keeps the permission bits together with setuid, setgid and sticky, as in 0644 for a
        // usual file.
        mode = existing.st_mode & 07777;
        keepMode = true;
    }

    juce::File temp;
    int fd = -1;

    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temp = createHiddenSibling (target, false);
        // O_EXCL fails with EEXIST if another file took the name between the check and the open,
        // which leads to another try.
        fd = ::open (temp.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);

        if (fd < 0 && errno != EEXIST)
            return failWithErrno (errno);
    }

    if (fd < 0)
        return juce::Result::fail ("no temporary name");

    // The creation mode went through the umask; a replaced file keeps its own.
    if (keepMode)
        ::fchmod (fd, mode);

    // fsync before the rename keeps the new name from pointing at data not yet on disk. fstat
    // checks the size: 1200 bytes expected against 1024 found gives EIO.
    const auto expected = (off_t) bytes.getDataSize();
    struct stat written {};
    int error = 0;

    if (! writeAll (fd, bytes.getData(), bytes.getDataSize()))
        error = errno;
    else if (::fsync (fd) != 0 || ::fstat (fd, &written) != 0)
        error = errno;
    else if (written.st_size != expected)
        error = EIO;

    // close can report a delayed write error. It is kept only when no earlier error was recorded.
    if (::close (fd) != 0 && error == 0)
        error = errno;

    // The sibling sits in the target's folder, so rename stays within one file system and replaces
    // the target in one step.
    if (error == 0 && ::rename (temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        error = errno;

    if (error != 0)
    {
        ::unlink (temp.getFullPathName().toRawUTF8());
        return failWithErrno (error);
    }

    // Syncing the folder makes the new entry under the target's name last through a crash.
    syncFolder (target.getParentDirectory());
    return juce::Result::ok();
   #endif
}

// Moves source onto destination, replacing what is there. A rename is tried first, and copying
// happens only when the system reports that the two lie on different volumes or file systems.
juce::Result LibraryDiskOperations::moveReplacing (const juce::File& source, const juce::File& destination)
{
   #if JUCE_WINDOWS
    using namespace LibraryDiskOperationsHelpers;

    // Replacing a file with itself would delete it.
    if (areSameExistingFile (source, destination))
        return juce::Result::fail ("the source and the destination are the same file");

    const auto sourcePath = source.getFullPathName();
    const auto destinationPath = destination.getFullPathName();

    // Without MOVEFILE_COPY_ALLOWED a move across volumes fails with ERROR_NOT_SAME_DEVICE, which
    // leads to the copy below. WRITE_THROUGH returns only once the move is on disk.
    if (::MoveFileExW (sourcePath.toWideCharPointer(), destinationPath.toWideCharPointer(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return juce::Result::ok();

    if (::GetLastError() != ERROR_NOT_SAME_DEVICE)
        return failWithError (::GetLastError());

    // Another volume: copy beside the destination, put the copy in place in
    // one move, and only then remove the original.
    const auto sourceAttributes = ::GetFileAttributesW (sourcePath.toWideCharPointer());

    if (sourceAttributes == INVALID_FILE_ATTRIBUTES)
        return failWithError (::GetLastError());

    const bool isFolder = (sourceAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;

    if (isFolder)
    {
        // A folder that is itself a link or junction is refused instead of copying what it points
        // to.
        if ((sourceAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            return juce::Result::fail (CrossDiskMove::folderIsLinkText);

        // The prefix lets the walk reach paths longer than MAX_PATH inside a deep tree.
        const auto looked = checkHoldsNoLink (withLongPathPrefix (sourcePath), 0);

        if (looked.failed())
            return looked;
    }

    // The copy is made beside the destination, so it is on the destination's volume and the last
    // step is a plain rename.
    const auto temp = createHiddenSibling (destination, isFolder);

    if (temp == juce::File())
        return juce::Result::fail ("no temporary name");

    // A copied file must also match the source's size. A folder goes through JUCE's copy, whose
    // tree the check above has found to hold no link.
    const bool copied = isFolder ? source.copyDirectoryTo (temp)
                                 : (copyFileHidden (sourcePath, temp, sourceAttributes)
                                     && temp.getSize() == source.getSize());

    if (! copied)
    {
        // Whatever part of the copy was made is removed, and the source is left untouched.
        temp.deleteRecursively();
        return juce::Result::fail ("copy failed");
    }

    // Out of hiding, with the original's attributes, only as it is about to
    // take the destination's name.
    if (! setAttributes (temp, sourceAttributes))
    {
        const auto error = ::GetLastError();
        temp.deleteRecursively();
        return failWithError (error);
    }

    if (! ::MoveFileExW (temp.getFullPathName().toWideCharPointer(), destinationPath.toWideCharPointer(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        const auto error = ::GetLastError();
        temp.deleteRecursively();
        return failWithError (error);
    }

    // The destination already holds the copy at this point, so a failure here returns its own
    // message while the new file stays in place.
    if (! (isFolder ? source.deleteRecursively() : source.deleteFile()))
        return juce::Result::fail (CrossDiskMove::originalPartlyLeftText);

    return juce::Result::ok();
   #else
    using namespace LibraryDiskOperationsHelpers;

    const auto sourcePath = source.getFullPathName();
    const auto destinationPath = destination.getFullPathName();

    // rename replaces the destination in one step within one file system, and syncing its folder
    // makes the new name last.
    if (::rename (sourcePath.toRawUTF8(), destinationPath.toRawUTF8()) == 0)
    {
        syncFolder (destination.getParentDirectory());
        return juce::Result::ok();
    }

    // EXDEV means the two are on different file systems; any other error ends the move with its
    // message.
    if (errno != EXDEV)
        return failWithErrno (errno);

    // Another file system: the tree is copied without following links,
    // put in place in one rename, and only then is the original removed.
    return CrossDiskMove::move (source, destination);
   #endif
}

} // namespace mxq
