/*
 * Checks that mxq::MessageRouter's debug-build thread assertion fires for each of ten router
 * operations when they are called off the JUCE message thread, and stays silent when they are
 * called on it. Each case goes through errorOutputOf, which builds a fresh router with one handler
 * under id 1, captures std::cerr while the operation runs, and searches the capture for the
 * router's assertion text. A child process repeats every case on both threads after deleting the
 * message manager, and expects no assertion at all.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include "TestChildProcess.h"

#include <functional>
#include <iostream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{

using Router = mxq::MessageRouter;

// Ignores every message; it exists so that the operations taking a handler have a real object to
// add, remove or look up.
struct SilentHandler : public mxq::MxqMessageHandler
{
    void handleMessage (const mxq::Message&) override {}
};

using Operation = std::function<void (Router&, SilentHandler&)>;

struct OperationCase
{
    const char* name;
    Operation operation;
};

// GoogleTest prints a failing parameter through PrintTo, so a failure names the case instead of
// dumping the struct's bytes.
void PrintTo (const OperationCase& c, std::ostream* os) { *os << c.name; }

// Every entry has the same signature, so a single parameterised suite runs each operation once per
// thread mode.
const OperationCase operationCases[] = {
    { "getMessageId",          [] (Router& r, SilentHandler&)   { r.getMessageId ("msg/a"); } },
    { "broadcast",             [] (Router& r, SilentHandler&)   { r.broadcast (mxq::Message (1)); } },
    { "query",                 [] (Router& r, SilentHandler&)   { r.query (mxq::Message (1), nullptr); } },
    { "isRegisteredId",        [] (Router& r, SilentHandler&)   { r.isRegisteredId (1); } },
    { "addHandler",            [] (Router& r, SilentHandler& h) { r.addHandler (&h); } },
    { "addHandlerUnderAnId",   [] (Router& r, SilentHandler& h) { r.addHandler (&h, 1); } },
    { "addAllMessageHandler",  [] (Router& r, SilentHandler& h) { r.addAllMessageHandler (&h); } },
    { "removeHandler",         [] (Router& r, SilentHandler& h) { r.removeHandler (&h); } },
    { "isHandlerListedUnder",  [] (Router& r, SilentHandler& h) { r.isHandlerListedUnder (&h, 1); } },
    { "isAllMessageHandler",   [] (Router& r, SilentHandler& h) { r.isAllMessageHandler (&h); } },
};

/** Runs the operation on a fresh router, on this thread or another one, and
    returns what was printed to std::cerr meanwhile: debug builds print
    JUCE's failed assertions there.
*/
std::string errorOutputOf (const Operation& operation, bool onAnotherThread)
{
    Router router;
    SilentHandler handler;
    // Registering under id 1 means isHandlerListedUnder and removeHandler act on a handler that is
    // really there, not on an empty router.
    router.addHandler (&handler, 1);

    std::ostringstream captured;
    // Swaps std::cerr's buffer so assertion text written during the operation goes into the
    // string; the previous buffer is restored before anything else is printed.
    auto* previous = std::cerr.rdbuf (captured.rdbuf());

    if (onAnotherThread)
        std::thread ([&] { operation (router, handler); }).join();
    else
        operation (router, handler);

    std::cerr.rdbuf (previous);
    // Runs after the capture ends and on the calling thread, so any assertion it raises cannot
    // count against the case.
    router.removeHandler (&handler);
    return captured.str();
}

constexpr const char* routerAssertion = "JUCE Assertion failure in MessageRouter.cpp";

class RouterThread : public ::testing::TestWithParam<OperationCase>
{
protected:
    void SetUp() override
    {
       #if ! JUCE_DEBUG
        GTEST_SKIP() << "assertions exist in debug builds only";
       #endif
        // The same-thread case only means something if the test body itself runs on the message
        // thread.
        ASSERT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
    }
};

TEST_P (RouterThread, AssertsWhenCalledOffTheMessageThread)
{
    EXPECT_NE (errorOutputOf (GetParam().operation, true).find (routerAssertion), std::string::npos);
}

TEST_P (RouterThread, StaysQuietOnTheMessageThread)
{
    EXPECT_EQ (errorOutputOf (GetParam().operation, false).find (routerAssertion), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P (MessageRouter, RouterThread, ::testing::ValuesIn (operationCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Without a message manager there is no message thread to hold callers to:
// a console tool may use the router from any one thread.
MXQ_TEST_CHILD_ENTRY (routerWithoutAMessageManager)
{
    // Runs in a child process, so deleting the message manager cannot affect the test runner; the
    // loop makes ten cases times two thread modes, twenty runs.
    juce::MessageManager::deleteInstance();
    int assertions = 0;

    for (const auto& c : operationCases)
        for (bool onAnotherThread : { false, true })
            if (errorOutputOf (c.operation, onAnotherThread).find (routerAssertion) != std::string::npos)
                ++assertions;

    // JUCE's own shutdown expects the message manager it made.
    std::fflush (stdout);
    ::_exit (assertions == 0 ? 0 : 1);
}

TEST (RouterThreadWithoutAMessageManager, NoOperationAsserts)
{
   #if ! JUCE_DEBUG
    GTEST_SKIP() << "assertions exist in debug builds only";
   #endif
    mxq::test::TestChild child ("routerWithoutAMessageManager");
    ASSERT_TRUE (child.started());
    // Waits up to 60000 ms; an exit code of 0 means none of the twenty runs printed the assertion.
    EXPECT_EQ (child.waitForExit (60000), 0);
}

} // namespace
