/*
 * Sends short text announcements between this user's processes and hands incoming ones to
 * listeners on the message thread. On Linux, macOS and BSD, each channel binds its own datagram
 * socket in a shared folder. announce() walks that folder and sends one packet to every other
 * socket. A background thread polls the channel's own socket, checks each packet with readPacket,
 * and drops packets whose token is its own. Listeners sit behind a shared_ptr, so callbacks queued
 * by run() reach them only while the channel still exists. getShared gives one channel per process
 * for as long as any caller holds it; on other platforms JUCE's broadcast messages are used
 * instead.
 */
#include <random>
#include <mutex>
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <dirent.h>
 #include <poll.h>
 #include <sys/socket.h>
 #include <sys/stat.h>
 #include <sys/un.h>
 #include <unistd.h>
#endif

namespace mxq
{

namespace datagramchannel
{
    constexpr char magic[4] = { 'M', 'X', 'Q', 'A' };
    // Header layout: 4 magic bytes, an 8-byte sender token and a 4-byte text length, so the text
    // starts at byte 16.
    constexpr size_t headerSize = 4 + 8 + 4;

    juce::uint64 randomToken()
    {
        std::random_device device;
        // Two 32-bit draws are combined into 64 bits: the first fills the high half and the second
        // is mixed into the low half.
        return ((juce::uint64) device() << 32) ^ (juce::uint64) device();
    }

   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    bool toAddress (const juce::File& file, sockaddr_un& address)
    {
        const auto path = file.getFullPathName().toStdString();
        address = {};
        address.sun_family = AF_UNIX;

        // The path and its terminating zero must both fit. For example, on Linux sun_path holds
        // 108 bytes, so the longest usable path is 107 bytes.
        if (path.size() >= sizeof (address.sun_path))
            return false;

        // Copies size() + 1 bytes, which includes the terminating zero.
        std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
        return true;
    }
   #endif
}

juce::MemoryBlock DatagramAnnouncementChannel::makePacket (juce::uint64 senderToken, const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    // Byte length of the UTF-8, not the character count: "é" counts as 2.
    const auto length = (juce::uint32) std::strlen (utf8);

    juce::MemoryOutputStream out;
    out.write (datagramchannel::magic, 4);
    // JUCE writes these integers little-endian, which is what readPacket decodes.
    out.writeInt64 ((juce::int64) senderToken);
    out.writeInt ((int) length);
    out.write (utf8, length);
    return out.getMemoryBlock();
}

std::optional<std::pair<juce::uint64, juce::String>> DatagramAnnouncementChannel::readPacket (const void* data, size_t size)
{
    // Size is checked before any field is read, so a short datagram never reads past its end.
    if (data == nullptr || size < datagramchannel::headerSize || std::memcmp (data, datagramchannel::magic, 4) != 0)
        return {};

    auto* bytes = static_cast<const char*> (data);
    const auto token = (juce::uint64) juce::ByteOrder::littleEndianInt64 (bytes + 4);
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 12);

    // The length field must match exactly the bytes after the header. A 21-byte packet is accepted
    // only with length 5, so truncated packets and packets with trailing bytes are both refused.
    if (length > maxTextBytes || length != size - datagramchannel::headerSize)
        return {};

    auto* text = bytes + datagramchannel::headerSize;

    // Zero bytes inside the text and invalid UTF-8 are refused before any String is built.
    if (std::memchr (text, 0, length) != nullptr || ! juce::CharPointer_UTF8::isValidString (text, (int) length))
        return {};

    return std::make_pair (token, juce::String::fromUTF8 (text, (int) length));
}

void DatagramAnnouncementChannel::Listeners::deliver (const juce::String& text)
{
    juce::Array<juce::ActionListener*> snapshot;

    {
        const juce::ScopedLock sl (lock);
        // Works on a copy taken under the lock, so a callback that adds or removes listeners does
        // not change the array being walked.
        snapshot = list;
    }

    for (auto* listener : snapshot)
    {
        bool stillListening;

        {
            const juce::ScopedLock sl (lock);
            stillListening = list.contains (listener);
        }

        // A listener may remove others, or itself, while it is told.
        if (stillListening)
            listener->actionListenerCallback (text);
    }
}

DatagramAnnouncementChannel::DatagramAnnouncementChannel (const juce::File& folderToUse)
    : juce::Thread ("mxq announcements"),
      folder (folderToUse),
      token (datagramchannel::randomToken())
{
   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // With no folder, the socket handle stays -1: the channel is not open and no thread is
    // started.
    if (folder == juce::File())
        return;

    // The socket is named "<pid>-<hex token>", so two channels stay apart even inside one process.
    socketFile = folder.getChildFile (juce::String (::getpid()) + "-" + juce::String::toHexString ((juce::int64) token));
    sockaddr_un address;

    if (! datagramchannel::toAddress (socketFile, address))
        return;

    socketHandle = ::socket (AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);

    if (socketHandle < 0)
        return;

    // On a failed bind the handle is reset to -1, so isOpen() is false and the destructor leaves
    // any file at that path alone.
    if (::bind (socketHandle, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
    {
        ::close (socketHandle);
        socketHandle = -1;
        return;
    }

    // The thread starts only once the socket is bound, because run() polls that socket without
    // checking it.
    startThread();
   #endif
}

DatagramAnnouncementChannel::~DatagramAnnouncementChannel()
{
   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // The thread is stopped first, waiting up to 2000 ms, so nothing is still polling the socket
    // when it is closed.
    stopThread (2000);

    // Only a bound channel removes its socket file, which stops peers from finding it.
    if (socketHandle >= 0)
    {
        ::close (socketHandle);
        ::unlink (socketFile.getFullPathName().toRawUTF8());
    }
   #endif
}

void DatagramAnnouncementChannel::announce (const juce::String& text)
{
   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // Texts over maxTextBytes are dropped silently; readPacket would refuse them anyway.
    if (! isOpen() || std::strlen (text.toRawUTF8()) > maxTextBytes)
        return;

    const auto packet = makePacket (token, text);

    // JUCE's directory iterator lists regular files only; sockets are not.
    auto* directory = ::opendir (folder.getFullPathName().toRawUTF8());

    if (directory == nullptr)
        return;

    // Entries such as "." and "..", and any file that is not a socket, are filtered out by the
    // lstat check below.
    while (auto* entry = ::readdir (directory))
    {
        const auto peer = folder.getChildFile (juce::CharPointer_UTF8 (entry->d_name));
        sockaddr_un address;

        if (peer == socketFile || ! datagramchannel::toAddress (peer, address))
            continue;

        struct stat info {};

        if (::lstat (address.sun_path, &info) != 0 || ! S_ISSOCK (info.st_mode))
            continue;

        // MSG_DONTWAIT makes a send to a peer with a full queue fail instead of blocking
        // announce(). Any failure other than ECONNREFUSED is ignored.
        const auto sent = ::sendto (socketHandle, packet.getData(), packet.getSize(), MSG_DONTWAIT | MSG_NOSIGNAL,
                                    reinterpret_cast<const sockaddr*> (&address), sizeof (address));

        // Nobody reads this socket any more: its process has gone.
        if (sent < 0 && errno == ECONNREFUSED)
            ::unlink (address.sun_path);
    }

    ::closedir (directory);
   #else
    juce::ignoreUnused (text);
   #endif
}

void DatagramAnnouncementChannel::addListener (juce::ActionListener* listener)
{
    const juce::ScopedLock sl (listeners->lock);
    // Adding a listener twice has no effect, so each listener is told once per text.
    listeners->list.addIfNotAlreadyThere (listener);
}

void DatagramAnnouncementChannel::removeListener (juce::ActionListener* listener)
{
    const juce::ScopedLock sl (listeners->lock);
    listeners->list.removeAllInstancesOf (listener);
}

void DatagramAnnouncementChannel::run()
{
   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // The buffer is one byte larger than the largest valid packet, so an oversized datagram shows
    // up as more bytes than the length check allows.
    std::vector<char> buffer (datagramchannel::headerSize + maxTextBytes + 1);

    while (! threadShouldExit())
    {
        pollfd request { socketHandle, POLLIN, 0 };

        // The 100 ms poll bounds how long the thread takes to notice threadShouldExit. Time-outs
        // and poll errors just loop again.
        if (::poll (&request, 1, 100) <= 0)
            continue;

        const auto received = ::recv (socketHandle, buffer.data(), buffer.size(), MSG_DONTWAIT);

        if (received <= 0)
            continue;

        auto packet = readPacket (buffer.data(), (size_t) received);

        if (! packet.has_value() || packet->first == token)
            continue;

        // The lambda holds only a weak_ptr. If the channel is destroyed before the message runs,
        // lock() fails and nothing is delivered.
        juce::MessageManager::callAsync ([weakListeners = std::weak_ptr<Listeners> (listeners),
                                          text = packet->second]
        {
            if (auto strong = weakListeners.lock())
                strong->deliver (text);
        });
    }
   #endif
}

//==============================================================================
namespace datagramchannel
{
    /** Where JUCE's broadcast messages work, they already skip the sending
        library, so they serve as they are.
    */
    class JuceBroadcastChannel final : public AnnouncementChannel
    {
    public:
        void announce (const juce::String& text) override
        {
            // Uses the same size limit as the datagram channel.
            if (std::strlen (text.toRawUTF8()) <= maxTextBytes)
                juce::MessageManager::getInstance()->broadcastMessage (text);
        }

        void addListener (juce::ActionListener* listener) override
        {
            juce::MessageManager::getInstance()->registerBroadcastListener (listener);
        }

        void removeListener (juce::ActionListener* listener) override
        {
            // Does not create a MessageManager just to deregister, for example during shutdown.
            if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
                mm->deregisterBroadcastListener (listener);
        }
    };
}

std::shared_ptr<AnnouncementChannel> AnnouncementChannel::getShared()
{
    static std::mutex lock;
    // Holding only a weak_ptr lets the channel die with its last user; a later call then makes a
    // fresh one. The mutex makes concurrent first calls share one channel.
    static std::weak_ptr<AnnouncementChannel> shared;

    const std::lock_guard<std::mutex> sl (lock);

    if (auto existing = shared.lock())
        return existing;

   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // If the "announce" folder cannot be had, it comes back as an invalid File, which gives a
    // channel that is not open.
    std::shared_ptr<AnnouncementChannel> made = std::make_shared<DatagramAnnouncementChannel> (getPrivateRuntimeFolder ("announce"));
   #else
    std::shared_ptr<AnnouncementChannel> made = std::make_shared<datagramchannel::JuceBroadcastChannel>();
   #endif

    shared = made;
    return made;
}

} // namespace mxq
