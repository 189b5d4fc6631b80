#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace mxq::test
{

/** Leaves a socket file at the path, as a program that listened there and
    went away leaves one: the file outlives the socket that made it. False
    when the path is too long for a socket address or the bind fails. */
inline bool makeSocketFile (const juce::String& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;

    if (path.getNumBytesAsUTF8() >= sizeof (address.sun_path))
        return false;

    std::memcpy (address.sun_path, path.toRawUTF8(), path.getNumBytesAsUTF8());
    const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;

    if (fd >= 0)
        ::close (fd);

    return bound;
}

} // namespace mxq::test
