#pragma once

namespace mxq
{

/** What travels through a MessageRouter: an id, which the router hands out
    per message name, and whatever payload the sender and handlers agree on.
*/
struct Message
{
    Message() = default;
    Message (int messageId, const juce::var& messagePayload = {})
        : id (messageId), payload (messagePayload) {}

    int id = 0;
    juce::var payload;
};

} // namespace mxq
