/*
 * Reaches the router through a weak reference, so every call first checks that the router still
 * exists.
 */
namespace mxq
{

MessageRouterProxy::MessageRouterProxy (MessageRouter* routerToUse)
    : router (routerToUse)
{
}

MessageRouterProxy::~MessageRouterProxy() = default;

void MessageRouterProxy::setRouter (MessageRouter* newRouter)
{
    router = newRouter;
}

MessageRouter* MessageRouterProxy::getRouter() const
{
    return router.get();
}

bool MessageRouterProxy::broadcast (const juce::String& messageName, const juce::var& payload) const
{
    if (auto* r = getRouter())
    {
        // getMessageId gives a name not seen before the next free id, so the first broadcast of a
        // new name registers it.
        r->broadcast (Message (r->getMessageId (messageName), payload));
        return true;
    }

    return false;
}

void postErrorMessage (MessageRouterProxy* router, const juce::String& text)
{
    if (router != nullptr)
        router->broadcast ("msg/show_error", text);
}

} // namespace mxq
