/*
 * Checks the message router: how names map to ids, which lists a broadcast or a query reaches and
 * in what order, and how handlers join and leave. Recorder handlers append what they receive to a
 * shared trace, so each case can compare the whole order of delivery in a single assertion. Most
 * cases sit in a table and each one runs against a fresh RouterFixture. The later suites change
 * the lists while a message is being delivered, and delete routers, proxies or handlers while
 * others still point at them.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using Router = mxq::MessageRouter;
using Trace = std::vector<std::string>;

/** Writes "<name>:message:<id>" or "<name>:query:<id>" for what it is given,
    and runs an optional action after each message.
*/
struct Recorder : public mxq::MxqMessageHandler
{
    Recorder (std::string handlerName, Trace& traceToUse) : name (std::move (handlerName)), trace (traceToUse) {}

    void handleMessage (const mxq::Message& message) override
    {
        trace.push_back (name + ":message:" + std::to_string (message.id));
        // Keeps the payload so that a test can read what the last message carried.
        lastPayload = message.payload;

        // Runs only after the trace entry is written, so the trace shows this handler as called
        // even when the action removes it or deletes the router.
        if (onMessage)
            onMessage();
    }

    void handleQuery (const mxq::Message& message, void*) override
    {
        trace.push_back (name + ":query:" + std::to_string (message.id));
    }

    std::string name;
    Trace& trace;
    juce::var lastPayload;
    std::function<void()> onMessage;
};

struct RouterFixture
{
    Router router;
    Trace trace;

    Recorder& recorder (const std::string& name)
    {
        // Each Recorder is held through a unique_ptr, so references already handed out stay valid
        // when the vector grows.
        recorders.push_back (std::make_unique<Recorder> (name, trace));
        return *recorders.back();
    }

    std::vector<std::unique_ptr<Recorder>> recorders;
};

//==============================================================================
struct RouterCase
{
    const char* name;
    // Gets a fresh fixture each time it runs, so no case sees another case's ids or handlers.
    std::function<void (RouterFixture&)> check;
};

void PrintTo (const RouterCase& c, std::ostream* os) { *os << c.name; }

const RouterCase routerCases[] = {
    { "sameNameKeepsItsIdAndTheNextNameGetsTheNextOne", [] (RouterFixture& f)
        {
            // A new name gets the id after the last one given out; asking again for a known name
            // returns the id it already has.
            const auto first = f.router.getMessageId ("msg/show_error");
            EXPECT_EQ (f.router.getMessageId ("msg/show_error"), first);
            EXPECT_EQ (f.router.getMessageId ("msg/show_about"), first + 1);
            EXPECT_EQ (f.router.getMessageId ("msg/show_error"), first);
        } },

    { "namesAreCaseSensitive", [] (RouterFixture& f)
        {
            EXPECT_NE (f.router.getMessageId ("msg/Play_Tour"), f.router.getMessageId ("msg/play_tour"));
        } },

    { "noNameEverGetsAFixedId", [] (RouterFixture& f)
        {
            std::set<int> seen;

            // Ten thousand distinct names all get distinct ids, none of which fall among the
            // reserved ones.
            for (int i = 0; i < 10000; ++i)
            {
                const auto id = f.router.getMessageId ("msg/" + juce::String (i));
                EXPECT_FALSE (Router::isReservedId (id)) << id;
                EXPECT_TRUE (seen.insert (id).second) << id;
            }

            // The fixed ids include 9005 and 9006, which the traces below show as
            // newHandlerQueryId and handlerListId.
            EXPECT_TRUE (Router::isReservedId (9001));
            EXPECT_TRUE (Router::isReservedId (9005));
            EXPECT_TRUE (Router::isReservedId (9006));
        } },

    { "broadcastToAnIdWithoutHandlersCreatesItsList", [] (RouterFixture& f)
        {
            EXPECT_FALSE (f.router.isRegisteredId (77));
            // Sending to an id nobody listens to still registers that id, with an empty list.
            f.router.broadcast (mxq::Message (77));
            EXPECT_TRUE (f.router.isRegisteredId (77));
            EXPECT_TRUE (f.trace.empty());
        } },

    { "queryToAnIdWithoutHandlersCreatesItsList", [] (RouterFixture& f)
        {
            f.router.query (mxq::Message (78), nullptr);
            EXPECT_TRUE (f.router.isRegisteredId (78));
        } },

    { "handlerInBothListsHearsABroadcastTwiceAllMessageListFirst", [] (RouterFixture& f)
        {
            auto& both = f.recorder ("both");
            auto& listed = f.recorder ("listed");
            f.router.addHandler (&listed, 5);
            f.router.addHandler (&both, 5);
            f.router.addAllMessageHandler (&both);
            f.router.broadcast (mxq::Message (5));
            // The all-message list is delivered first, then the id's own list in the order the
            // handlers were added, so a handler in both lists hears the broadcast twice.
            EXPECT_EQ (f.trace, (Trace { "both:message:5", "listed:message:5", "both:message:5" }));
        } },

    { "broadcastReachesOnlyItsIdAndTheAllMessageList", [] (RouterFixture& f)
        {
            auto& a = f.recorder ("a");
            auto& b = f.recorder ("b");
            f.router.addHandler (&a, 1);
            f.router.addHandler (&b, 2);
            f.router.broadcast (mxq::Message (2));
            EXPECT_EQ (f.trace, (Trace { "b:message:2" }));
        } },

    { "queriesSkipTheAllMessageList", [] (RouterFixture& f)
        {
            auto& all = f.recorder ("all");
            auto& listed = f.recorder ("listed");
            f.router.addAllMessageHandler (&all);
            // The all-message handler was added first, yet a query reaches only the handlers
            // listed under the query's own id.
            f.router.addHandler (&listed, 3);
            f.router.query (mxq::Message (3), nullptr);
            EXPECT_EQ (f.trace, (Trace { "listed:query:3" }));
        } },

    { "addHandlerListsUnderTheHandlerListIdInOrderAndTwiceWhenAddedTwice", [] (RouterFixture& f)
        {
            auto& a = f.recorder ("a");
            auto& b = f.recorder ("b");
            // Without an id, addHandler lists the handler under handlerListId, and adding the same
            // handler again lists it a second time.
            f.router.addHandler (&a);
            f.router.addHandler (&b);
            f.router.addHandler (&a);
            f.router.query (mxq::Message (Router::handlerListId), nullptr);
            EXPECT_EQ (f.trace, (Trace { "a:query:9006", "b:query:9006", "a:query:9006" }));
        } },

    { "removingAHandlerAddedTwiceLeavesNoCopyAnywhere", [] (RouterFixture& f)
        {
            auto& gone = f.recorder ("gone");
            auto& kept = f.recorder ("kept");
            f.router.addHandler (&gone);
            f.router.addHandler (&kept);
            f.router.addHandler (&gone);
            f.router.addHandler (&gone, 4);
            f.router.addAllMessageHandler (&gone);
            // A single removeHandler takes out every copy of the handler from every list,
            // including the all-message list.
            f.router.removeHandler (&gone);

            EXPECT_FALSE (f.router.isHandlerListedUnder (&gone, Router::handlerListId));
            EXPECT_FALSE (f.router.isHandlerListedUnder (&gone, 4));
            EXPECT_FALSE (f.router.isAllMessageHandler (&gone));
            EXPECT_TRUE (f.router.isRegisteredId (4)); // emptied lists stay

            f.router.broadcast (mxq::Message (4));
            f.router.query (mxq::Message (Router::handlerListId), nullptr);
            EXPECT_EQ (f.trace, (Trace { "kept:query:9006" }));
        } },

    { "removingAnUnregisteredHandlerChangesNothing", [] (RouterFixture& f)
        {
            auto& a = f.recorder ("a");
            auto& b = f.recorder ("b");
            auto& stranger = f.recorder ("stranger");
            f.router.addHandler (&a, 6);
            f.router.addHandler (&b, 6);
            f.router.removeHandler (&stranger);
            f.router.broadcast (mxq::Message (6));
            EXPECT_EQ (f.trace, (Trace { "a:message:6", "b:message:6" }));
        } },

    { "newAutoHandlerSendsItsQueryAfterRegisteringAndDoesNotHearIt", [] (RouterFixture& f)
        {
            auto& watcher = f.recorder ("watcher");
            f.router.addHandler (&watcher, Router::newHandlerQueryId);

            // Building an AutoMessageHandler lists it under handlerListId and then sends a
            // newHandlerQueryId query, which only the watcher hears because the new handler is not
            // listed under that id.
            mxq::AutoMessageHandler<Router> handler (f.router);

            EXPECT_EQ (f.trace, (Trace { "watcher:query:9005" }));
            EXPECT_TRUE (f.router.isHandlerListedUnder (&handler, Router::handlerListId));
            EXPECT_FALSE (f.router.isHandlerListedUnder (&handler, Router::newHandlerQueryId));
        } },

    { "proxyAutoHandlerRegistersWithTheProxysRouter", [] (RouterFixture& f)
        {
            auto& watcher = f.recorder ("watcher");
            f.router.addHandler (&watcher, Router::newHandlerQueryId);
            mxq::MessageRouterProxy proxy (&f.router);

            {
                // Through a proxy, the handler registers with the router the proxy points at, and
                // getRouter returns that router.
                mxq::AutoMessageHandler<mxq::MessageRouterProxy> handler (proxy);
                EXPECT_TRUE (f.router.isHandlerListedUnder (&handler, Router::handlerListId));
                EXPECT_EQ (handler.getRouter(), &f.router);
            }

            EXPECT_EQ (f.trace, (Trace { "watcher:query:9005" }));
            f.router.query (mxq::Message (Router::handlerListId), nullptr); // nothing dangling left to call
        } },

    { "handlerListQueryNamesEveryAutoHandler", [] (RouterFixture& f)
        {
            mxq::MessageRouterProxy proxy (&f.router);
            mxq::AutoMessageHandler<Router> first (f.router);
            mxq::AutoMessageHandler<mxq::MessageRouterProxy> second (proxy);
            EXPECT_TRUE (first.getName().isEmpty());

            juce::String name ("abc");
            // A handlerListId query with a String as its data sets that text as the name of every
            // auto handler, whether it was made directly or through a proxy.
            f.router.query (mxq::Message (Router::handlerListId), &name);

            EXPECT_EQ (first.getName(), "abc");
            EXPECT_EQ (second.getName(), "abc");

            f.router.query (mxq::Message (Router::handlerListId), nullptr); // no text: names stay
            EXPECT_EQ (first.getName(), "abc");
        } },

    { "onlyTheFirstCallbackInKeyOrderRuns", [] (RouterFixture& f)
        {
            mxq::AutoMessageHandler<Router> handler (f.router);
            const auto id = f.router.getMessageId ("msg/refresh_presets");
            // Callbacks are tried in the order of their keys, not the order they were added. For
            // this id, "a" comes before "b", so only "a" runs; "c" is for another id.
            handler.addCallback ("b", id, [&f] (const mxq::Message&) { f.trace.push_back ("b"); });
            handler.addCallback ("a", id, [&f] (const mxq::Message&) { f.trace.push_back ("a"); });
            handler.addCallback ("c", id + 1, [&f] (const mxq::Message&) { f.trace.push_back ("c"); });

            f.router.broadcast (mxq::Message (id));
            EXPECT_EQ (f.trace, (Trace { "a" }));
        } },

    { "anEmptyCallbackAnswersItsIdQuietly", [] (RouterFixture& f)
        {
            mxq::AutoMessageHandler<Router> handler (f.router);
            const auto id = f.router.getMessageId ("msg/show_about");
            // An empty callback under "a" still claims the id, so "b" never runs and the broadcast
            // neither throws nor records anything.
            handler.addCallback ("a", id, nullptr);
            handler.addCallback ("b", id, [&f] (const mxq::Message&) { f.trace.push_back ("b"); });

            EXPECT_NO_THROW (f.router.broadcast (mxq::Message (id)));
            EXPECT_TRUE (f.trace.empty());
        } },

    { "callbackByNameGetsTheMessageAndItsPayload", [] (RouterFixture& f)
        {
            mxq::AutoMessageHandler<Router> handler (f.router);
            juce::var received;
            // Given a name, addCallback returns the id the router has for that name, the same one
            // getMessageId gives.
            const auto id = handler.addCallback ("show", juce::String ("msg/show_settings"),
                                                 [&received] (const mxq::Message& m) { received = m.payload; });
            EXPECT_EQ (id, f.router.getMessageId ("msg/show_settings"));

            f.router.broadcast (mxq::Message (id, "payload"));
            EXPECT_EQ (received.toString(), "payload");
        } },

    { "twoCallbacksForOneIdListTheHandlerOnce", [] (RouterFixture& f)
        {
            mxq::AutoMessageHandler<Router> handler (f.router);
            int calls = 0;
            handler.addCallback ("a", 40, [&calls] (const mxq::Message&) { ++calls; });
            // A second callback for the same id does not list the handler under that id again, so
            // one broadcast gives a single call.
            handler.addCallback ("b", 40, [&calls] (const mxq::Message&) { ++calls; });
            f.router.broadcast (mxq::Message (40));
            EXPECT_EQ (calls, 1);
        } },

    { "autoHandlerCanHearEveryBroadcast", [] (RouterFixture& f)
        {
            mxq::AutoMessageHandler<Router> handler (f.router);
            int calls = 0;
            handler.addCallback ("a", 41, [&calls] (const mxq::Message&) { ++calls; });
            handler.receiveAllMessages();
            // The second call does not add the handler to the all-message list again; otherwise
            // the first broadcast would count three calls.
            handler.receiveAllMessages();
            f.router.broadcast (mxq::Message (41)); // once from each list
            f.router.broadcast (mxq::Message (42)); // no callback answers it
            EXPECT_EQ (calls, 2);
        } },

    { "postErrorMessageBroadcastsShowErrorWithTheText", [] (RouterFixture& f)
        {
            auto& listener = f.recorder ("listener");
            const auto id = f.router.getMessageId ("msg/show_error");
            f.router.addHandler (&listener, id);
            mxq::MessageRouterProxy proxy (&f.router);

            // Broadcasts the router's msg/show_error id, with the text as the message's payload.
            mxq::postErrorMessage (&proxy, "The folder could not be created.");

            EXPECT_EQ (f.trace, (Trace { "listener:message:" + std::to_string (id) }));
            EXPECT_EQ (listener.lastPayload.toString(), "The folder could not be created.");
        } },

    { "postErrorMessageWithoutARouterDoesNothing", [] (RouterFixture&)
        {
            mxq::MessageRouterProxy empty;
            EXPECT_NO_FATAL_FAILURE (mxq::postErrorMessage (&empty, "x"));
            EXPECT_NO_FATAL_FAILURE (mxq::postErrorMessage (nullptr, "x"));
            // With no router behind it, broadcasting by name through the proxy returns false.
            EXPECT_FALSE (empty.broadcast ("msg/show_error"));
        } },
};

class RouterCases : public ::testing::TestWithParam<RouterCase> {};

TEST_P (RouterCases, Hold)
{
    RouterFixture fixture;
    GetParam().check (fixture);
}

// Uses the case's own name as the test name; these names contain no spaces.
INSTANTIATE_TEST_SUITE_P (MessageRouter, RouterCases, ::testing::ValuesIn (routerCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Handlers that change the lists while a message is being delivered.
class RouterReentry : public ::testing::Test
{
protected:
    RouterFixture f;
};

TEST_F (RouterReentry, HandlerRemovedByAnEarlierOneIsNotCalled)
{
    auto& first = f.recorder ("first");
    auto& second = f.recorder ("second");
    f.router.addHandler (&first, 1);
    f.router.addHandler (&second, 1);
    // The second handler is removed while the walk is running, and the walk then skips it.
    first.onMessage = [&] { f.router.removeHandler (&second); };

    f.router.broadcast (mxq::Message (1));
    EXPECT_EQ (f.trace, (Trace { "first:message:1" }));
}

TEST_F (RouterReentry, HandlerRemovedFromTheIdListDuringTheAllMessageWalkIsNotCalledAfterwards)
{
    auto& all = f.recorder ("all");
    auto& listed = f.recorder ("listed");
    f.router.addAllMessageHandler (&all);
    f.router.addHandler (&listed, 1);
    // A removal made during the all-message walk also applies to the id list that is walked after
    // it.
    all.onMessage = [&] { f.router.removeHandler (&listed); };

    f.router.broadcast (mxq::Message (1));
    EXPECT_EQ (f.trace, (Trace { "all:message:1" }));
}

TEST_F (RouterReentry, HandlerAddedDuringAWalkHearsOnlyTheNextMessage)
{
    auto& first = f.recorder ("first");
    auto& late = f.recorder ("late");
    f.router.addHandler (&first, 1);
    // The check stops the late handler from being added once per message. The trace shows that a
    // handler added during a walk first hears the next message.
    first.onMessage = [&] { if (! f.router.isHandlerListedUnder (&late, 1)) f.router.addHandler (&late, 1); };

    f.router.broadcast (mxq::Message (1));
    EXPECT_EQ (f.trace, (Trace { "first:message:1" }));

    f.router.broadcast (mxq::Message (1));
    EXPECT_EQ (f.trace, (Trace { "first:message:1", "first:message:1", "late:message:1" }));
}

TEST_F (RouterReentry, HandlerThatRemovesItselfLetsTheOthersRun)
{
    auto& leaving = f.recorder ("leaving");
    auto& staying = f.recorder ("staying");
    f.router.addHandler (&leaving, 1);
    f.router.addHandler (&staying, 1);
    // A handler may remove itself during the walk; the handlers after it still run, and it hears
    // no later message.
    leaving.onMessage = [&] { f.router.removeHandler (&leaving); };

    f.router.broadcast (mxq::Message (1));
    f.router.broadcast (mxq::Message (1));
    EXPECT_EQ (f.trace, (Trace { "leaving:message:1", "staying:message:1", "staying:message:1" }));
}

TEST_F (RouterReentry, AutoHandlerDeletedByItsOwnCallbackLeavesTheWalkIntact)
{
    auto handler = std::make_unique<mxq::AutoMessageHandler<Router>> (f.router);
    auto& after = f.recorder ("after");
    // The callback deletes its own handler while the router is walking; the router neither calls
    // it again nor stops, so "after" still runs.
    handler->addCallback ("close", 1, [&] (const mxq::Message&) { handler.reset(); });
    f.router.addHandler (&after, 1);

    f.router.broadcast (mxq::Message (1));
    EXPECT_EQ (handler, nullptr);
    EXPECT_EQ (f.trace, (Trace { "after:message:1" }));
}

TEST_F (RouterReentry, CallbackThatRemovesItsOwnEntryRunsToTheEnd)
{
    mxq::AutoMessageHandler<Router> handler (f.router);
    std::string captured ("kept alive");
    int calls = 0;
    // The lambda holds its own copy of the string. The check after removeCallback shows the
    // callback keeps running safely once its entry has been removed, and the second broadcast
    // shows the entry is gone.
    handler.addCallback ("once", 1, [&, captured] (const mxq::Message&)
    {
        handler.removeCallback ("once");
        ++calls;
        EXPECT_EQ (captured, "kept alive");
    });

    f.router.broadcast (mxq::Message (1));
    f.router.broadcast (mxq::Message (1));
    EXPECT_EQ (calls, 1);
}

TEST (RouterLifetime, RouterDeletedByAHandlerEndsTheWalk)
{
    Trace trace;
    auto router = std::make_unique<Router>();
    Recorder first ("first", trace), second ("second", trace);
    router->addHandler (&first, 1);
    router->addHandler (&second, 1);
    // Deleting the router in the middle of a walk ends the walk, so the second handler is never
    // called.
    first.onMessage = [&] { router.reset(); };

    router->broadcast (mxq::Message (1));
    EXPECT_EQ (trace, (Trace { "first:message:1" }));
}

TEST (RouterLifetime, HandlersAndProxiesOutlivingTheirRouterForgetIt)
{
    auto router = std::make_unique<Router>();
    mxq::MessageRouterProxy proxy (router.get());
    auto direct = std::make_unique<mxq::AutoMessageHandler<Router>> (*router);
    auto viaProxy = std::make_unique<mxq::AutoMessageHandler<mxq::MessageRouterProxy>> (proxy);

    // Once the router is deleted, the proxy and both handlers report no router, and addCallback by
    // name returns -1.
    router.reset();

    EXPECT_EQ (proxy.getRouter(), nullptr);
    EXPECT_EQ (direct->getRouter(), nullptr);
    EXPECT_EQ (viaProxy->getRouter(), nullptr);
    EXPECT_EQ (direct->addCallback ("a", juce::String ("msg/x"), nullptr), -1);
    EXPECT_NO_FATAL_FAILURE (mxq::postErrorMessage (&proxy, "nobody listens"));

    direct.reset();   // must not reach for the deleted router
    viaProxy.reset();
}

TEST (RouterLifetime, ProxyHandlerOutlivingItsProxyStillLeavesTheRouter)
{
    Router router;
    auto proxy = std::make_unique<mxq::MessageRouterProxy> (&router);
    auto handler = std::make_unique<mxq::AutoMessageHandler<mxq::MessageRouterProxy>> (*proxy);
    const auto* address = handler.get();

    // Once the proxy is gone, the handler has no proxy object, yet when it is destroyed it still
    // takes itself out of the router it joined.
    proxy.reset();
    EXPECT_EQ (handler->getRouterObject(), nullptr);

    handler.reset();
    EXPECT_FALSE (router.isHandlerListedUnder (address, Router::handlerListId));
}

TEST (RouterLifetime, ProxyHandlerLeavesTheRouterItJoinedAfterItsProxyMovesOn)
{
    Router joined, later;
    mxq::MessageRouterProxy proxy (&joined);
    auto handler = std::make_unique<mxq::AutoMessageHandler<mxq::MessageRouterProxy>> (proxy);
    const auto* address = handler.get();

    // Pointing the proxy at another router does not move a handler that has already joined; it
    // stays with the first router and leaves only that router's list when destroyed.
    proxy.setRouter (&later);
    EXPECT_EQ (handler->getRouter(), &joined);

    handler.reset();
    EXPECT_FALSE (joined.isHandlerListedUnder (address, Router::handlerListId));
    EXPECT_FALSE (later.isRegisteredId (Router::handlerListId));
}

TEST (RouterLifetime, ProxyWithoutARouterRegistersNothing)
{
    mxq::MessageRouterProxy proxy;
    // With no router behind the proxy, building the handler registers it nowhere.
    mxq::AutoMessageHandler<mxq::MessageRouterProxy> handler (proxy);
    EXPECT_EQ (handler.getRouter(), nullptr);
}

} // namespace
