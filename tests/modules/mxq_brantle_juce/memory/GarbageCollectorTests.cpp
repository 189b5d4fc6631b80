/*
 * Checks how the reference-counting garbage collector deals with objects that only it still holds.
 * Each Tracked object registers itself with the collector when it is made, so the collector holds
 * one count on it, and it adds or removes one from a shared live counter. The fixture deletes the
 * collector before and after each test, so every test starts from an empty one. The chain rows
 * show that a sweep walks the objects in the order they were made, and they pin down how far
 * collect() and the collector's destruction go along a chain that one sweep cannot clear.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <atomic>
#include <thread>

#include "MessagePump.h"

namespace
{
    using mxq::GarbageCollector;

    /** A collected object that counts the live instances and may hold
        another one.
    */
    struct Tracked : public mxq::GarbageCollectedObject
    {
        using Ptr = juce::ReferenceCountedObjectPtr<Tracked>;

        // Counts through a reference, so the test's own counter still reads correctly after the
        // object is gone.
        explicit Tracked (std::atomic<int>& liveCount) : live (liveCount)   { ++live; }
        ~Tracked() override                                                 { --live; }

        std::atomic<int>& live;
        // A link to another Tracked: releasing this object drops one count from the object it
        // holds.
        Ptr held;
    };

    int numCollected()
    {
        // Uses the non-creating getter so that merely asking for the count never starts a new
        // collector.
        auto* collector = GarbageCollector::getInstanceWithoutCreating();
        return collector != nullptr ? collector->getNumObjects() : 0;
    }

    /** Each test starts with a collector of its own, so that objects other
        tests left behind neither count nor get in the way.
    */
    class GarbageCollectorTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            GarbageCollector::deleteInstance();
        }

        void TearDown() override
        {
            GarbageCollector::deleteInstance();
        }

        std::atomic<int> live { 0 };
    };

    //==============================================================================
    enum class Links { none, toNext, toPrevious };
    // sweeps runs sweep() the row's number of times, collect calls collect() once, and
    // destroyCollector deletes the collector with the objects still listed.
    enum class Action { sweeps, collect, destroyCollector };

    struct ChainRow
    {
        const char* name;
        int length;
        Links links;
        Action action;
        int sweeps;
        int expectedLive;
    };

    // Lets googletest print a row by its name rather than as raw bytes.
    void PrintTo (const ChainRow& row, std::ostream* os)   { *os << row.name; }

    class Chains : public GarbageCollectorTest,
                   public ::testing::WithParamInterface<ChainRow> {};

    TEST_P (Chains, ReleaseWhatOnlyTheCollectorHolds)
    {
        const auto& row = GetParam();

        std::vector<Tracked*> objects;

        {
            // These Ptrs hold the only outside counts. They go out of scope at the end of the
            // block, so from then on each object is held only by the collector and by any link to
            // it.
            std::vector<Tracked::Ptr> made;

            for (int i = 0; i < row.length; ++i)
                made.push_back (new Tracked (live));

            // A chain of n objects has n - 1 links; toNext makes each object hold the one after
            // it, and toPrevious makes each one hold the one before.
            for (int i = 0; i + 1 < row.length; ++i)
            {
                if (row.links == Links::toNext)
                    made[(size_t) i]->held = made[(size_t) i + 1];
                else if (row.links == Links::toPrevious)
                    made[(size_t) i + 1]->held = made[(size_t) i];
            }

            // Raw pointers are kept for the clean-up check at the end; they add no counts.
            for (auto& p : made)
                objects.push_back (p.get());
        }

        ASSERT_EQ (live, row.length);
        ASSERT_EQ (numCollected(), row.length);

        switch (row.action)
        {
            case Action::sweeps:
                // For a backward chain of 10, only the last object has the collector as its only
                // holder. Releasing it frees the one before, but the walk has already passed that
                // one, so each sweep clears exactly one object: one sweep leaves 9, four leave 6.
                for (int i = 0; i < row.sweeps; ++i)
                    GarbageCollector::getInstance()->sweep();
                EXPECT_EQ (numCollected(), row.expectedLive);
                break;

            case Action::collect:
                // The rows expect collect() to clear a backward chain of 100 but to leave 1 of a
                // chain of 101, one object per pass.
                GarbageCollector::getInstance()->collect();
                EXPECT_EQ (numCollected(), row.expectedLive);
                break;

            case Action::destroyCollector:
                // The rows expect destruction to clear a backward chain of 100 and a forward chain
                // of 500, but to leave 1 of a backward chain of 101.
                GarbageCollector::deleteInstance();
                EXPECT_EQ (GarbageCollector::getInstanceWithoutCreating(), nullptr);
                break;
        }

        EXPECT_EQ (live, row.expectedLive);

        // A collector destroyed with a chain still listed leaves the chain's
        // head with the count it gave it: nobody else will ever release it.
        if (row.action == Action::destroyCollector && row.expectedLive > 0)
        {
            auto* head = objects.front();
            // In a backward chain, the object left over is the first one made: the object after it
            // has already let go, so only the collector's count remains, and dropping it here
            // deletes the object.
            EXPECT_EQ (head->getReferenceCount(), 1);
            head->decReferenceCount();
            EXPECT_EQ (live, 0);
        }
    }

    // Row names contain spaces, which googletest test names cannot, so each row is named by its
    // index instead.
    INSTANTIATE_TEST_SUITE_P (GarbageCollector, Chains, ::testing::Values (
        ChainRow { "released by one sweep",               1, Links::none,       Action::sweeps,  1,   0 },
        ChainRow { "unlinked objects all in one sweep",  10, Links::none,       Action::sweeps,  1,   0 },
        ChainRow { "forward chain in one sweep",         10, Links::toNext,     Action::sweeps,  1,   0 },
        ChainRow { "backward chain one per sweep",       10, Links::toPrevious, Action::sweeps,  1,   9 },
        ChainRow { "backward chain after four sweeps",   10, Links::toPrevious, Action::sweeps,  4,   6 },
        ChainRow { "backward chain of 100 collected",   100, Links::toPrevious, Action::collect, 0,   0 },
        ChainRow { "backward chain of 101 collected",   101, Links::toPrevious, Action::collect, 0,   1 },
        ChainRow { "backward chain of 100 at the end",  100, Links::toPrevious, Action::destroyCollector, 0, 0 },
        ChainRow { "backward chain of 101 at the end",  101, Links::toPrevious, Action::destroyCollector, 0, 1 },
        ChainRow { "forward chain of 500 at the end",   500, Links::toNext,     Action::destroyCollector, 0, 0 }),
        [] (const auto& info) { return "row" + std::to_string (info.index); });

    //==============================================================================
    TEST_F (GarbageCollectorTest, ObjectHeldElsewhereSurvivesEverySweepUntilReleased)
    {
        Tracked::Ptr held (new Tracked (live));
        // One count is held by this Ptr and one by the collector.
        EXPECT_EQ (held->getReferenceCount(), 2);

        for (int i = 0; i < 20; ++i)
            GarbageCollector::getInstance()->sweep();

        // Twenty sweeps leave the object alone because an outside holder still has it.
        EXPECT_EQ (live, 1);
        EXPECT_EQ (numCollected(), 1);
        EXPECT_EQ (held->getReferenceCount(), 2);

        held = nullptr;
        // Dropping the outside count does not delete the object; only a later sweep does.
        EXPECT_EQ (live, 1);

        GarbageCollector::getInstance()->sweep();
        EXPECT_EQ (live, 0);
        EXPECT_EQ (numCollected(), 0);
    }

    TEST_F (GarbageCollectorTest, DestroyedCollectorLeavesItsCountOnObjectsHeldElsewhere)
    {
        Tracked::Ptr held (new Tracked (live));
        // Deleting the collector does not delete an object that is still held elsewhere, and it
        // does not give back its own count.
        GarbageCollector::deleteInstance();

        EXPECT_EQ (live, 1);
        EXPECT_EQ (held->getReferenceCount(), 2);

        // Nothing will release the collector's count; do it by hand.
        held->decReferenceCount();
        held = nullptr;
        EXPECT_EQ (live, 0);
    }

    TEST_F (GarbageCollectorTest, ObjectMadeAfterTheCollectorWentMakesANewOne)
    {
        Tracked::Ptr first (new Tracked (live));
        auto* firstCollector = GarbageCollector::getInstanceWithoutCreating();
        ASSERT_NE (firstCollector, nullptr);

        first = nullptr;
        GarbageCollector::deleteInstance();
        ASSERT_EQ (GarbageCollector::getInstanceWithoutCreating(), nullptr);
        EXPECT_EQ (live, 0);

        Tracked::Ptr second (new Tracked (live));
        auto* secondCollector = GarbageCollector::getInstanceWithoutCreating();
        ASSERT_NE (secondCollector, nullptr);
        // A new object starts a fresh collector, and that collector's timer is running with a 500
        // ms period.
        EXPECT_EQ (secondCollector->getNumObjects(), 1);
        EXPECT_TRUE (secondCollector->isTimerRunning());
        EXPECT_EQ (secondCollector->getTimerInterval(), 500);
    }

    TEST_F (GarbageCollectorTest, TimerSweepsWithinHalfASecondOfTheLastRelease)
    {
        Tracked::Ptr held (new Tracked (live));
        auto* collector = GarbageCollector::getInstanceWithoutCreating();
        ASSERT_NE (collector, nullptr);
        EXPECT_EQ (collector->getTimerInterval(), 500);

        held = nullptr;
        EXPECT_EQ (live, 1);

        // The time-out is generous; the collector's own period is what the
        // test is about, not the speed of the machine.
        zoli_test::pumpMessagesUntil ([&] { return live <= 0; }, 20000);

        EXPECT_EQ (live, 0);
        EXPECT_EQ (numCollected(), 0);
    }

    // Several threads register at once, then drop their references while the
    // message thread sweeps. An object is only swept once its maker holds it,
    // so no thread makes one during the sweeps.
    TEST_F (GarbageCollectorTest, ObjectsMadeAndReleasedOnOtherThreads)
    {
        constexpr int numThreads = 4, perThread = 2000;
        std::atomic<int> made { 0 }, released { 0 };
        std::atomic<bool> sweeping { false };
        std::vector<std::thread> threads;

        for (int t = 0; t < numThreads; ++t)
            threads.emplace_back ([this, &made, &released, &sweeping]
            {
                std::vector<Tracked::Ptr> kept;

                for (int i = 0; i < perThread; ++i)
                    kept.push_back (new Tracked (live));

                // Only signalled once every object of this thread is made and held in kept, so the
                // main thread can check the full count before any sweep starts.
                ++made;

                while (! sweeping)
                    std::this_thread::yield();

                while (! kept.empty())
                    kept.pop_back();

                ++released;
            });

        while (made < numThreads)
            std::this_thread::yield();

        EXPECT_EQ (numCollected(), numThreads * perThread);
        sweeping = true;

        // Keeps sweeping while any thread is still releasing objects.
        while (released < numThreads)
            GarbageCollector::getInstance()->sweep();

        for (auto& t : threads)
            t.join();

        // One last sweep clears objects released after the final sweep in the loop.
        GarbageCollector::getInstance()->sweep();
        EXPECT_EQ (live, 0);
        EXPECT_EQ (numCollected(), 0);
    }
}
