#pragma once

namespace mxq
{

/** Base of everything that receives messages from a MessageRouter.

    The router does not own its handlers: whoever owns a handler takes it out
    of the router (MessageRouter::removeHandler) before deleting it.
*/
class MxqMessageHandler
{
public:
    virtual ~MxqMessageHandler() = default;

    /** Called for every message the router delivers to this handler. */
    virtual void handleMessage (const Message& message) = 0;

    /** Called for every query delivered to this handler; what data points to
        depends on the message id. Ignores queries unless overridden.
    */
    virtual void handleQuery (const Message& message, void* data);
};

} // namespace mxq
