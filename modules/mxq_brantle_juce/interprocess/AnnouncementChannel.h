#pragma once

namespace mxq
{

/** Short texts announced to the other processes of this user, and to other
    libraries built on the framework in this process, but never back to the
    loaded library that sends them.
*/
class AnnouncementChannel
{
public:
    virtual ~AnnouncementChannel() = default;

    /** Sends the text to every other channel. Texts longer than
        maxTextBytes in UTF-8 are not sent.
    */
    virtual void announce (const juce::String& text) = 0;

    /** Listeners hear the other channels' announcements on the message thread. */
    virtual void addListener (juce::ActionListener*) = 0;
    virtual void removeListener (juce::ActionListener*) = 0;

    static constexpr size_t maxTextBytes = 4096;

    /** This loaded library's channel, made on first use and shared by
        everyone who holds it.
    */
    static std::shared_ptr<AnnouncementChannel> getShared();
};

} // namespace mxq
