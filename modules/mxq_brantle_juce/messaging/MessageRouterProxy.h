#pragma once

namespace mxq
{

/** What components hold to reach the application's router.

    It owns neither the router nor any handler, and reads as null once the
    router it points to is gone.
*/
class MessageRouterProxy
{
public:
    MessageRouterProxy() = default;
    explicit MessageRouterProxy (MessageRouter* routerToUse);
    ~MessageRouterProxy();

    void setRouter (MessageRouter* newRouter);

    /** The router, or null when there is none (or it has been deleted). */
    MessageRouter* getRouter() const;

    /** Broadcasts a named message through the router; false when there is no router. */
    bool broadcast (const juce::String& messageName, const juce::var& payload = {}) const;

private:
    juce::WeakReference<MessageRouter> router;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MessageRouterProxy)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageRouterProxy)
};

/** Broadcasts "msg/show_error" with the text through the proxy's router;
    does nothing without a proxy or router.
*/
void postErrorMessage (MessageRouterProxy* router, const juce::String& text);

} // namespace mxq
