#pragma once

namespace mxq
{

namespace detail
{
    inline MessageRouter* routerOf (MessageRouter& router)       { return &router; }
    inline MessageRouter* routerOf (MessageRouterProxy& proxy)   { return proxy.getRouter(); }
}

/** A handler that registers itself with a router for its lifetime and runs
    callbacks for the messages it is given.

    RouterType is MessageRouter or MessageRouterProxy. Construction lists the
    handler under MessageRouter::handlerListId and then sends the query
    MessageRouter::newHandlerQueryId; destruction takes it out of the router it
    registered with. If that router is deleted first, the handler simply
    forgets it.

    Callbacks are kept by key, in key order; for a message, the first entry
    (in key order) that answers its id runs, and only that one. Adding a
    callback also lists the handler under the callback's id, so that the
    router delivers those messages to it.
*/
template <typename RouterType>
class AutoMessageHandler : public MxqMessageHandler
{
public:
    using Callback = std::function<void (const Message&)>;

    explicit AutoMessageHandler (RouterType& routerToUse)
        : routerObject (&routerToUse),
          registeredRouter (detail::routerOf (routerToUse))
    {
        if (auto* r = registeredRouter.get())
        {
            r->addHandler (this);
            r->query (Message (MessageRouter::newHandlerQueryId), nullptr);
        }
    }

    ~AutoMessageHandler() override
    {
        if (auto* r = registeredRouter.get())
            r->removeHandler (this);
    }

    void handleMessage (const Message& message) override
    {
        for (auto& entry : callbacks)
        {
            if (entry.second.messageId == message.id)
            {
                // An entry without a function answers the id and does nothing,
                // rather than throwing through the message loop.
                if (entry.second.callback)
                {
                    // Keep the function alive even if it removes its own entry.
                    auto callback = entry.second.callback;
                    callback (message);
                }

                return;
            }
        }
    }

    void handleQuery (const Message& message, void* data) override
    {
        if (message.id == MessageRouter::handlerListId && data != nullptr)
            name = *static_cast<const juce::String*> (data);
    }

    /** Stores the callback under the key (replacing an entry with that key)
        and lists the handler under the id, once, in the router it registered with.
    */
    void addCallback (const juce::String& key, int messageId, Callback callback)
    {
        callbacks[key] = { messageId, std::move (callback) };

        if (auto* r = registeredRouter.get())
            if (! r->isHandlerListedUnder (this, messageId))
                r->addHandler (this, messageId);
    }

    /** As above, for the id of a message name. Returns the id, or -1 when the
        handler has no router.
    */
    int addCallback (const juce::String& key, const juce::String& messageName, Callback callback)
    {
        if (auto* r = registeredRouter.get())
        {
            const auto id = r->getMessageId (messageName);
            addCallback (key, id, std::move (callback));
            return id;
        }

        return -1;
    }

    void removeCallback (const juce::String& key)     { callbacks.erase (key); }

    /** Asks the router to deliver every broadcast to this handler as well. */
    void receiveAllMessages()
    {
        if (auto* r = registeredRouter.get())
            if (! r->isAllMessageHandler (this))
                r->addAllMessageHandler (this);
    }

    /** The name a query with MessageRouter::handlerListId gave this handler. */
    const juce::String& getName() const noexcept      { return name; }

    /** The router object it was built with, or null once that is gone. */
    RouterType* getRouterObject() const               { return routerObject.get(); }

    /** The router it is registered with, or null once that is gone. */
    MessageRouter* getRouter() const                  { return registeredRouter.get(); }

private:
    struct Entry
    {
        int messageId = 0;
        Callback callback;
    };

    juce::String name;
    std::map<juce::String, Entry> callbacks;
    juce::WeakReference<RouterType> routerObject;
    juce::WeakReference<MessageRouter> registeredRouter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoMessageHandler)
};

} // namespace mxq
