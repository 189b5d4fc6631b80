/*
 * Keeps a table of message names to ids, a handler list per id, and one list of handlers that hear
 * every broadcast. broadcast and query walk a copy of a list, check each handler is still listed
 * before calling it, and stop once the router itself has been deleted. Adding and removing
 * handlers edit the same vectors, so handlers can do both while a message is being handled.
 */
namespace mxq
{

namespace
{
    // The router takes no locks, so a call from any other thread races with
    // the message thread's. Without a message manager (a console tool) there
    // is no message thread to hold the caller to.
    void assertMessageThread()
    {
       #if JUCE_DEBUG
        // This does not create a message manager just to check the thread; without one, there is
        // nothing to assert.
        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
            jassert (mm->isThisTheMessageThread());
       #endif
    }
}

bool MessageRouter::isReservedId (int id) noexcept
{
    return id == headerBarQueryId || id == newHandlerQueryId || id == handlerListId;
}

MessageRouter::MessageRouter() = default;
MessageRouter::~MessageRouter() = default;

int MessageRouter::getMessageId (const juce::String& name)
{
    assertMessageThread();

    const auto found = names.find (name);

    if (found != names.end())
        return found->second;

    // Message names must never collide with the fixed ids.
    while (isReservedId (nextId))
        ++nextId;

    // Example: with nextId at 9001, the loop skips the reserved 9001, the new name gets 9002, and
    // nextId becomes 9003. The counter only grows, so no two names share an id.
    jassert (nextId < std::numeric_limits<int>::max());
    const auto id = nextId++;
    names.emplace (name, id);
    return id;
}

MessageRouter::HandlerList& MessageRouter::listFor (int messageId)
{
    // operator[] creates an empty list for an unseen id, which is why isRegisteredId is true after
    // any broadcast or query with that id.
    return handlersById[messageId];
}

bool MessageRouter::contains (const HandlerList& list, const MxqMessageHandler* handler)
{
    return std::find (list.begin(), list.end(), handler) != list.end();
}

void MessageRouter::broadcast (const Message& message)
{
    assertMessageThread();

    // This reads null once a handler has deleted the router, so the walk can stop before touching
    // freed members.
    const juce::WeakReference<MessageRouter> self (this);

    // Walk copies: a handler may add or remove handlers, or delete the router.
    const auto everyMessage = allMessageHandlers;

    for (auto* handler : everyMessage)
    {
        // Checks against the live list, so a handler that an earlier handler in this walk removed
        // is skipped.
        if (! contains (allMessageHandlers, handler))
            continue;

        handler->handleMessage (message);

        if (self == nullptr)
            return;
    }

    const auto listed = listFor (message.id);

    for (auto* handler : listed)
    {
        if (! contains (listFor (message.id), handler))
            continue;

        handler->handleMessage (message);

        if (self == nullptr)
            return;
    }
}

void MessageRouter::query (const Message& message, void* data)
{
    assertMessageThread();

    const juce::WeakReference<MessageRouter> self (this);
    const auto listed = listFor (message.id);

    for (auto* handler : listed)
    {
        if (! contains (listFor (message.id), handler))
            continue;

        handler->handleQuery (message, data);

        if (self == nullptr)
            return;
    }
}

bool MessageRouter::isRegisteredId (int id) const
{
    assertMessageThread();

    return handlersById.find (id) != handlersById.end();
}

void MessageRouter::addHandler (MxqMessageHandler* handler)
{
    addHandler (handler, handlerListId);
}

void MessageRouter::addHandler (MxqMessageHandler* handler, int messageId)
{
    assertMessageThread();

    jassert (handler != nullptr);

    if (handler != nullptr)
        listFor (messageId).push_back (handler);
}

void MessageRouter::addAllMessageHandler (MxqMessageHandler* handler)
{
    assertMessageThread();

    jassert (handler != nullptr);

    if (handler != nullptr)
        allMessageHandlers.push_back (handler);
}

void MessageRouter::removeHandler (MxqMessageHandler* handler)
{
    assertMessageThread();

    const auto removeFrom = [handler] (HandlerList& list)
    {
        // Erase-remove drops every copy, since addHandler lets a handler be listed more than once.
        list.erase (std::remove (list.begin(), list.end(), handler), list.end());
    };

    removeFrom (allMessageHandlers);

    for (auto& entry : handlersById)
        removeFrom (entry.second);
}

bool MessageRouter::isHandlerListedUnder (const MxqMessageHandler* handler, int messageId) const
{
    assertMessageThread();

    const auto found = handlersById.find (messageId);
    // Uses find rather than listFor so that this const check never creates a list.
    return found != handlersById.end() && contains (found->second, handler);
}

bool MessageRouter::isAllMessageHandler (const MxqMessageHandler* handler) const
{
    assertMessageThread();

    return contains (allMessageHandlers, handler);
}

} // namespace mxq
