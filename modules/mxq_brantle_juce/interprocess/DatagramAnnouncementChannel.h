#pragma once

#include <optional>
#include <utility>

namespace mxq
{

/** AnnouncementChannel over local datagram sockets, one per channel, in a
    folder that only this user can enter.

    Each packet carries the sending channel's random token, so a channel
    drops what it sent itself. Packets are bounded and checked before
    anything is delivered. A socket whose process has gone is removed by the
    next announcement that finds it refusing.
*/
class DatagramAnnouncementChannel final : public AnnouncementChannel,
                                          private juce::Thread
{
public:
    /** Opens a channel whose socket lives in the given folder, which every
        peer shares. An unusable folder gives a channel that is not open:
        it sends and hears nothing.
    */
    explicit DatagramAnnouncementChannel (const juce::File& folder);
    ~DatagramAnnouncementChannel() override;

    bool isOpen() const noexcept    { return socketHandle >= 0; }

    void announce (const juce::String& text) override;
    void addListener (juce::ActionListener*) override;
    void removeListener (juce::ActionListener*) override;

    /** The packet for a text, and the text of a packet: an empty optional
        when the packet is malformed. Public for tests.
    */
    static juce::MemoryBlock makePacket (juce::uint64 senderToken, const juce::String& text);
    static std::optional<std::pair<juce::uint64, juce::String>> readPacket (const void* data, size_t size);

private:
    struct Listeners
    {
        juce::CriticalSection lock;
        juce::Array<juce::ActionListener*> list;

        void deliver (const juce::String& text);
    };

    void run() override;

    juce::File folder, socketFile;
    juce::uint64 token = 0;
    int socketHandle = -1;
    std::shared_ptr<Listeners> listeners = std::make_shared<Listeners>();

    JUCE_DECLARE_NON_COPYABLE (DatagramAnnouncementChannel)
};

} // namespace mxq
