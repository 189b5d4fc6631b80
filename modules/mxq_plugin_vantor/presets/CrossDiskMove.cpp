#if ! JUCE_WINDOWS
 #include <algorithm>
 #include <cerrno>
 #include <cstring>
 #include <dirent.h>
 #include <fcntl.h>
 #include <map>
 #include <string>
 #include <sys/stat.h>
 #include <unistd.h>
 #include <utility>
 #include <vector>
#endif

namespace mxq
{

bool CrossDiskMove::isRefusalForTheUser (const juce::Result& result)
{
    if (! result.failed())
        return false;

    const auto& text = result.getErrorMessage();

    for (const auto* shown : { folderHoldsSpecialFileText, fileIsSpecialText, folderTooDeepText,
                               folderHoldsAnotherDiskText, originalPartlyLeftText,
                              #if JUCE_WINDOWS
                               folderHoldsLinkText, folderIsLinkText,
                              #endif
                             })
        if (text == shown)
            return true;

    return false;
}

#if ! JUCE_WINDOWS

namespace CrossDiskMoveHelpers
{
    using LibraryDiskOperationsHelpers::failWithErrno;
    using LibraryDiskOperationsHelpers::writeAll;

    constexpr const char* changedText = "A file or folder changed while it was being copied.";

    /** One entry of the tree to move, as it was when it was looked at. Names
        are bytes as the file system holds them: they never pass through
        juce::String, which would change a name that is not valid UTF-8. */
    struct Entry
    {
        std::string name;
        struct stat info {};
        std::string linkTarget;
        std::vector<Entry> children;
    };

    class Descriptor
    {
    public:
        explicit Descriptor (int f = -1) noexcept : fd (f) {}
        ~Descriptor() { if (fd >= 0) ::close (fd); }

        Descriptor (const Descriptor&) = delete;
        Descriptor& operator= (const Descriptor&) = delete;

        int get() const noexcept      { return fd; }
        bool isOpen() const noexcept  { return fd >= 0; }

        /** Closes now, so that a failure to write back shows; errno tells why. */
        bool close() noexcept
        {
            const int closing = std::exchange (fd, -1);
            return closing < 0 || ::close (closing) == 0;
        }

    private:
        int fd;
    };

    static bool isSameInode (const struct stat& a, const struct stat& b) noexcept
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    /** Opens a folder by name without following a link in its place. */
    static Descriptor openFolderIn (int parentFd, const std::string& name)
    {
        return Descriptor (::openat (parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }

    static Descriptor openFolderAt (const juce::File& folder)
    {
        return Descriptor (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }

    /** The names in an open folder, without "." and "..". False with errno set
        when the folder cannot be read to its end. */
    static bool readNames (int folderFd, std::vector<std::string>& names)
    {
        const int streamFd = ::fcntl (folderFd, F_DUPFD_CLOEXEC, 0);

        if (streamFd < 0)
            return false;

        DIR* dir = ::fdopendir (streamFd);

        if (dir == nullptr)
        {
            const int error = errno;
            ::close (streamFd);
            errno = error;
            return false;
        }

        // The duplicate shares its position with folderFd.
        ::rewinddir (dir);

        for (;;)
        {
            errno = 0;
            const auto* entry = ::readdir (dir);

            if (entry == nullptr)
                break;

            if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                names.emplace_back (entry->d_name);
        }

        const int error = errno;
        ::closedir (dir);
        errno = error;
        return error == 0;
    }

    static juce::Result readLink (int parentFd, Entry& entry)
    {
        std::vector<char> buffer ((size_t) juce::jmax ((off_t) 256, entry.info.st_size + 1));

        for (;;)
        {
            const auto length = ::readlinkat (parentFd, entry.name.c_str(), buffer.data(), buffer.size());

            if (length < 0)
                return failWithErrno (errno);

            if ((size_t) length < buffer.size())
            {
                entry.linkTarget.assign (buffer.data(), (size_t) length);
                return juce::Result::ok();
            }

            // Longer than it said it was: it changed since it was looked at.
            if (buffer.size() >= (1u << 20))
                return juce::Result::fail (changedText);

            buffer.resize (buffer.size() * 2);
        }
    }

    /** Looks at the entry named in entry.name and, for a folder, at all it
        holds, following no link. disk is the top entry's file system; the
        top entry (depth 0) sets it. */
    static juce::Result scan (int parentFd, Entry& entry, int depth, dev_t disk = 0)
    {
        if (::fstatat (parentFd, entry.name.c_str(), &entry.info, AT_SYMLINK_NOFOLLOW) != 0)
            return failWithErrno (errno);

        // A disk mounted inside would be copied whole, emptied, and then
        // stop the removal at its mount point.
        if (depth == 0)
            disk = entry.info.st_dev;
        else if (entry.info.st_dev != disk)
            return juce::Result::fail (CrossDiskMove::folderHoldsAnotherDiskText);

        const auto mode = entry.info.st_mode;

        if (S_ISREG (mode))
            return juce::Result::ok();

        if (S_ISLNK (mode))
            return readLink (parentFd, entry);

        // Pipes, sockets and devices: opening one may wait for ever, reading
        // one may never end.
        if (! S_ISDIR (mode))
            return juce::Result::fail (depth == 0 ? CrossDiskMove::fileIsSpecialText
                                                  : CrossDiskMove::folderHoldsSpecialFileText);

        if (depth >= CrossDiskMove::maxDepth)
            return juce::Result::fail (CrossDiskMove::folderTooDeepText);

        // Everything in the folder is removed once the copy is in place: a
        // folder whose entries could not be removed is refused now, before a
        // copy is made.
        if (::faccessat (parentFd, entry.name.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return failWithErrno (errno);

        const auto folder = openFolderIn (parentFd, entry.name);
        struct stat opened {};

        if (! folder.isOpen() || ::fstat (folder.get(), &opened) != 0)
            return failWithErrno (errno);

        if (! isSameInode (opened, entry.info))
            return juce::Result::fail (changedText);

        std::vector<std::string> names;

        if (! readNames (folder.get(), names))
            return failWithErrno (errno);

        // In a fixed order, so that whatever stops a copy stops it at the same place.
        std::sort (names.begin(), names.end());
        entry.children.resize (names.size());

        for (size_t i = 0; i < names.size(); ++i)
        {
            entry.children[i].name = std::move (names[i]);
            const auto result = scan (folder.get(), entry.children[i], depth + 1, disk);

            if (result.failed())
                return result;
        }

        return juce::Result::ok();
    }

    /** Gives a copy the owner, permissions and times of its original. */
    static juce::Result applyAttributes (int fd, const struct stat& info)
    {
        // Only root may give a file away; the set-id bits stay only with the
        // owner they were set for.
        const bool owned = ::fchown (fd, info.st_uid, info.st_gid) == 0;

        if (::fchmod (fd, info.st_mode & (owned ? 07777 : 01777)) != 0)
            return failWithErrno (errno);

        const struct timespec times[2] { info.st_atim, info.st_mtim };

        if (::futimens (fd, times) != 0)
            return failWithErrno (errno);

        return juce::Result::ok();
    }

    /** Copies exactly size bytes, and fails when the file turns out shorter
        or longer than that. */
    static juce::Result copyBytes (int from, int to, off_t size)
    {
        std::vector<char> buffer (1 << 16);

        for (off_t left = size; left > 0;)
        {
            const auto n = ::read (from, buffer.data(), (size_t) juce::jmin (left, (off_t) buffer.size()));

            if (n < 0 && errno == EINTR)
                continue;

            if (n < 0)
                return failWithErrno (errno);

            if (n == 0)
                return juce::Result::fail (changedText);

            if (! writeAll (to, buffer.data(), (size_t) n))
                return failWithErrno (errno);

            left -= n;
        }

        for (;;)
        {
            char extra = 0;
            const auto n = ::read (from, &extra, 1);

            if (n < 0 && errno == EINTR)
                continue;

            if (n < 0)
                return failWithErrno (errno);

            return n == 0 ? juce::Result::ok() : juce::Result::fail (changedText);
        }
    }

    /** Builds the copy of a scanned tree. Hard links between files of the
        tree stay hard links, as they would through a rename. */
    class TreeCopy
    {
    public:
        explicit TreeCopy (int stagingFolderFd) : stagingFd (stagingFolderFd) {}

        /** Copies the entry from its source folder into the target folder under
            targetName; pathInStaging is that name's path from the staging folder. */
        juce::Result copy (int sourceParentFd, const Entry& entry, int targetParentFd,
                           const std::string& targetName, const std::string& pathInStaging)
        {
            const auto mode = entry.info.st_mode;

            if (S_ISLNK (mode))
                return copyLink (entry, targetParentFd, targetName);

            if (S_ISDIR (mode))
                return copyFolder (sourceParentFd, entry, targetParentFd, targetName, pathInStaging);

            return copyFile (sourceParentFd, entry, targetParentFd, targetName, pathInStaging);
        }

    private:
        juce::Result copyLink (const Entry& entry, int targetParentFd, const std::string& targetName)
        {
            if (::symlinkat (entry.linkTarget.c_str(), targetParentFd, targetName.c_str()) != 0)
                return failWithErrno (errno);

            // A link has no permissions of its own; its owner and times are kept where allowed.
            ::fchownat (targetParentFd, targetName.c_str(), entry.info.st_uid, entry.info.st_gid, AT_SYMLINK_NOFOLLOW);
            const struct timespec times[2] { entry.info.st_atim, entry.info.st_mtim };
            ::utimensat (targetParentFd, targetName.c_str(), times, AT_SYMLINK_NOFOLLOW);
            return juce::Result::ok();
        }

        juce::Result copyFolder (int sourceParentFd, const Entry& entry, int targetParentFd,
                                 const std::string& targetName, const std::string& pathInStaging)
        {
            const auto from = openFolderIn (sourceParentFd, entry.name);
            struct stat opened {};

            if (! from.isOpen() || ::fstat (from.get(), &opened) != 0)
                return failWithErrno (errno);

            if (! isSameInode (opened, entry.info))
                return juce::Result::fail (changedText);

            // Private until it is complete; its own permissions come last.
            if (::mkdirat (targetParentFd, targetName.c_str(), 0700) != 0)
                return failWithErrno (errno);

            const auto to = openFolderIn (targetParentFd, targetName);

            if (! to.isOpen())
                return failWithErrno (errno);

            for (const auto& child : entry.children)
            {
                const auto result = copy (from.get(), child, to.get(), child.name, pathInStaging + "/" + child.name);

                if (result.failed())
                    return result;
            }

            const auto applied = applyAttributes (to.get(), entry.info);

            if (applied.failed())
                return applied;

            return ::fsync (to.get()) == 0 ? juce::Result::ok() : failWithErrno (errno);
        }

        juce::Result copyFile (int sourceParentFd, const Entry& entry, int targetParentFd,
                               const std::string& targetName, const std::string& pathInStaging)
        {
            // Without O_NONBLOCK, a pipe put in the file's place since it was
            // looked at would make the open wait for a writer.
            Descriptor from (::openat (sourceParentFd, entry.name.c_str(),
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
            struct stat opened {};

            if (! from.isOpen() || ::fstat (from.get(), &opened) != 0)
                return failWithErrno (errno);

            if (! S_ISREG (opened.st_mode) || ! isSameInode (opened, entry.info) || opened.st_size != entry.info.st_size)
                return juce::Result::fail (changedText);

            const auto inode = std::make_pair (entry.info.st_dev, entry.info.st_ino);

            if (entry.info.st_nlink > 1)
            {
                const auto earlier = copiedInodes.find (inode);

                if (earlier != copiedInodes.end())
                    return ::linkat (stagingFd, earlier->second.c_str(), targetParentFd, targetName.c_str(), 0) == 0
                               ? juce::Result::ok() : failWithErrno (errno);
            }

            Descriptor to (::openat (targetParentFd, targetName.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));

            if (! to.isOpen())
                return failWithErrno (errno);

            auto result = copyBytes (from.get(), to.get(), entry.info.st_size);

            if (result.wasOk())
                result = applyAttributes (to.get(), entry.info);

            if (result.failed())
                return result;

            if (::fsync (to.get()) != 0 || ! to.close())
                return failWithErrno (errno);

            if (entry.info.st_nlink > 1)
                copiedInodes[inode] = pathInStaging;

            return juce::Result::ok();
        }

        int stagingFd;
        std::map<std::pair<dev_t, ino_t>, std::string> copiedInodes;
    };

    /** Removes a partial copy, whatever permissions it was given. */
    static void removeCopy (int parentFd, const std::string& name, int depth)
    {
        struct stat info {};

        if (::fstatat (parentFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return;

        if (! S_ISDIR (info.st_mode))
        {
            ::unlinkat (parentFd, name.c_str(), 0);
            return;
        }

        // The copy is never deeper than the original, which was checked.
        if (depth <= CrossDiskMove::maxDepth + 2)
        {
            const auto folder = openFolderIn (parentFd, name);
            std::vector<std::string> names;

            if (folder.isOpen())
            {
                ::fchmod (folder.get(), 0700);
                readNames (folder.get(), names);
            }

            for (const auto& child : names)
                removeCopy (folder.get(), child, depth + 1);
        }

        ::unlinkat (parentFd, name.c_str(), AT_REMOVEDIR);
    }

    /** Removes the original, entry by entry as it was scanned. Anything that
        was not there then, or was replaced or written to since, is left, and
        so is the folder that holds it. */
    static bool removeOriginal (int parentFd, const Entry& entry)
    {
        struct stat now {};

        if (::fstatat (parentFd, entry.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT;

        if (! isSameInode (now, entry.info) || (now.st_mode & S_IFMT) != (entry.info.st_mode & S_IFMT))
            return false;

        // Written in place since the copy: what was written is only here. The
        // change time would not do, as removing a hard link to it changes it.
        if (S_ISREG (now.st_mode)
             && (now.st_size != entry.info.st_size
                  || now.st_mtim.tv_sec != entry.info.st_mtim.tv_sec
                  || now.st_mtim.tv_nsec != entry.info.st_mtim.tv_nsec))
            return false;

        if (! S_ISDIR (now.st_mode))
            return ::unlinkat (parentFd, entry.name.c_str(), 0) == 0;

        const auto folder = openFolderIn (parentFd, entry.name);

        if (! folder.isOpen())
            return false;

        bool removedAll = true;

        for (const auto& child : entry.children)
            removedAll = removeOriginal (folder.get(), child) && removedAll;

        return removedAll && ::unlinkat (parentFd, entry.name.c_str(), AT_REMOVEDIR) == 0;
    }
}

juce::Result CrossDiskMove::move (const juce::File& source, const juce::File& destination)
{
    using namespace CrossDiskMoveHelpers;

    const auto sourceParent = openFolderAt (source.getParentDirectory());

    if (! sourceParent.isOpen())
        return failWithErrno (errno);

    const auto destinationParent = openFolderAt (destination.getParentDirectory());

    if (! destinationParent.isOpen())
        return failWithErrno (errno);

    Entry original;
    original.name = source.getFileName().toStdString();
    const auto destinationName = destination.getFileName().toStdString();

    const auto scanned = scan (sourceParent.get(), original, 0);

    if (scanned.failed())
        return scanned;

    // What a rename would have needed to take the original away.
    if (::faccessat (sourceParent.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return failWithErrno (errno);

    // The copy is built inside a private hidden folder beside the destination
    // and renamed out of it once whole: until then nobody sees it.
    const auto stagingFolder = LibraryDiskOperations::createHiddenSibling (destination, true);

    if (stagingFolder == juce::File())
        return failWithErrno (errno);

    const auto stagingName = stagingFolder.getFileName().toStdString();
    const auto staging = openFolderIn (destinationParent.get(), stagingName);

    if (! staging.isOpen())
    {
        const auto error = failWithErrno (errno);
        removeCopy (destinationParent.get(), stagingName, 0);
        return error;
    }

    TreeCopy copier (staging.get());
    auto result = copier.copy (sourceParent.get(), original, staging.get(), destinationName, destinationName);

    if (result.wasOk() && ::renameat (staging.get(), destinationName.c_str(),
                                      destinationParent.get(), destinationName.c_str()) != 0)
        result = failWithErrno (errno);

    if (result.failed())
    {
        removeCopy (destinationParent.get(), stagingName, 0);
        return result;
    }

    ::unlinkat (destinationParent.get(), stagingName.c_str(), AT_REMOVEDIR);
    ::fsync (destinationParent.get());

    if (! removeOriginal (sourceParent.get(), original))
        return juce::Result::fail (originalPartlyLeftText);

    ::fsync (sourceParent.get());
    return juce::Result::ok();
}

#endif

} // namespace mxq
