#pragma once

#include <map>
#include <vector>

namespace mxq
{

/** Delivers messages to the handlers registered with it.

    Senders name a message ("msg/show_error"); the router gives each new name
    the next free id, and the name keeps it for the router's life. Handlers
    are listed under ids, or in the list that receives every broadcast.

    Message thread only, and unlocked: debug builds assert the thread while a
    message manager exists. Handlers may add or remove handlers (themselves
    included) while they handle a message: a walk goes over the handlers that
    were listed when it started and skips any that have left the list since.
    A handler added during a walk hears from the next one.
*/
class MessageRouter
{
public:
    /** The header bar asks its menu items' conditions with this id. */
    static constexpr int headerBarQueryId = 9001;
    /** Every new AutoMessageHandler sends this query once it is registered. */
    static constexpr int newHandlerQueryId = 9005;
    /** Every AutoMessageHandler is listed under this id; a query with it
        gives each of them a name (data points to a juce::String).
    */
    static constexpr int handlerListId = 9006;

    /** True for the fixed ids above, which no message name ever receives. */
    static bool isReservedId (int id) noexcept;

    MessageRouter();
    ~MessageRouter();

    /** The id of the name, handing out the next free id to a name not seen before. */
    int getMessageId (const juce::String& name);

    /** Delivers the message to every handler of the all-message list, then to
        every handler listed under its id. A handler in both hears it twice.
    */
    void broadcast (const Message& message);

    /** Asks every handler listed under the message's id; data is passed through
        untouched. The all-message list takes no part in queries.
    */
    void query (const Message& message, void* data);

    /** Whether a list exists for the id (even an empty one: broadcasts and
        queries create the list of the id they are sent with).
    */
    bool isRegisteredId (int id) const;

    /** Lists the handler under handlerListId; a handler added twice is listed twice. */
    void addHandler (MxqMessageHandler* handler);

    /** Lists the handler under an id; a handler added twice is listed twice. */
    void addHandler (MxqMessageHandler* handler, int messageId);

    /** Lists the handler among those that receive every broadcast. */
    void addAllMessageHandler (MxqMessageHandler* handler);

    /** Takes every occurrence of the handler out of every list. Lists that
        become empty stay.
    */
    void removeHandler (MxqMessageHandler* handler);

    /** Whether the handler is listed under the id. */
    bool isHandlerListedUnder (const MxqMessageHandler* handler, int messageId) const;

    /** Whether the handler is in the all-message list. */
    bool isAllMessageHandler (const MxqMessageHandler* handler) const;

private:
    using HandlerList = std::vector<MxqMessageHandler*>;

    HandlerList& listFor (int messageId);
    static bool contains (const HandlerList& list, const MxqMessageHandler* handler);

    int nextId = 1;
    std::map<juce::String, int> names;
    std::map<int, HandlerList> handlersById;
    HandlerList allMessageHandlers;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MessageRouter)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageRouter)
};

} // namespace mxq
