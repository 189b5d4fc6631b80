// The cross-process lock on Windows, between real processes: held by one,
// refused to the others until it is released or its holder dies.

#include "ChildProcesses.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>
#include <TempFolder.h>

#include <gtest/gtest.h>

namespace
{
    // Exit codes of the tryLock child; tryLockInAnotherProcess returns -1 when the child could not
    // start or did not finish.
    constexpr int gotTheLock = 0, lockBusy = 1;

    juce::String uniqueLockName()
    {
        // A fresh UUID per call keeps tests and repeated runs from sharing one lock.
        return "zoli-test-lock-" + juce::Uuid().toString();
    }

    /** Runs a child that tries the lock once, without waiting. */
    int tryLockInAnotherProcess (const juce::String& name)
    {
        const auto child = windows_test::startChild ("tryLock", { name });

        if (child == nullptr || ! child->waitForProcessToFinish (60000))
            return -1;

        return (int) child->getExitCode();
    }
}

// Argument: the lock's name.
WINDOWS_TEST_CHILD_ENTRY (tryLock)
{
    const auto lock = mxq::CrossProcessLock::create (arguments[0]);
    // A timeout of 0 tries the lock once without waiting.
    return lock->enter (0) ? gotTheLock : lockBusy;
}

// Arguments: the lock's name, the ready file, the release file (none: hold
// until killed).
WINDOWS_TEST_CHILD_ENTRY (holdLock)
{
    const auto lock = mxq::CrossProcessLock::create (arguments[0]);

    // The holder waits up to 10 s for the lock and exits with 2 if it never gets it.
    if (! lock->enter (10000))
        return 2;

    // Made only once the lock is held, so the parent knows it is taken.
    juce::File (arguments[1]).create();

    // With a release file the child returns 0 when that file appears, or 3 if it times out;
    // without one it sleeps forever, and only a kill ends it.
    if (arguments.size() > 2)
        return windows_test::waitForFile (juce::File (arguments[2])) ? 0 : 3;

    for (;;)
        juce::Thread::sleep (1000);
}

TEST (WindowsCrossProcessLock, AnotherProcessHoldingItKeepsItUntilItLetsGo)
{
    const mxq::test::TempFolder temp ("zoli-lock");
    const auto name = uniqueLockName();
    const auto ready = temp.getChildFile ("ready"), release = temp.getChildFile ("release");

    const auto holder = windows_test::startChild ("holdLock", { name, ready.getFullPathName(), release.getFullPathName() });
    ASSERT_NE (holder, nullptr);
    ASSERT_TRUE (windows_test::waitForFile (ready));

    const auto lock = mxq::CrossProcessLock::create (name);
    const auto started = juce::Time::getMillisecondCounter();
    // Must fail after waiting; 250 rather than 300 ms leaves room for timer granularity.
    EXPECT_FALSE (lock->enter (300));
    EXPECT_GE (juce::Time::getMillisecondCounter() - started, 250u);   // it waited
    EXPECT_FALSE (lock->enter (0));

    ASSERT_TRUE (release.create());
    ASSERT_TRUE (holder->waitForProcessToFinish (60000));
    EXPECT_EQ (holder->getExitCode(), 0u);

    // The holder has exited, so the lock is free to this process.
    ASSERT_TRUE (lock->enter (10000));
    EXPECT_EQ (tryLockInAnotherProcess (name), lockBusy);

    lock->exit();
    EXPECT_EQ (tryLockInAnotherProcess (name), gotTheLock);
}

TEST (WindowsCrossProcessLock, ALockWhoseHolderDiedIsFree)
{
    const mxq::test::TempFolder temp ("zoli-lock");
    const auto name = uniqueLockName();
    const auto ready = temp.getChildFile ("ready");

    const auto holder = windows_test::startChild ("holdLock", { name, ready.getFullPathName() });
    ASSERT_NE (holder, nullptr);
    ASSERT_TRUE (windows_test::waitForFile (ready));
    EXPECT_EQ (tryLockInAnotherProcess (name), lockBusy);

    // The holder never lets go on its own; its death alone must free the lock.
    ASSERT_TRUE (holder->kill());
    ASSERT_TRUE (holder->waitForProcessToFinish (60000));

    const auto lock = mxq::CrossProcessLock::create (name);
    EXPECT_TRUE (lock->enter (10000));
    lock->exit();
}

TEST (WindowsCrossProcessLock, EntriesNestAndAnExitWithoutAnEntryDoesNothing)
{
    const auto name = uniqueLockName();
    const auto lock = mxq::CrossProcessLock::create (name);

    // An exit with nothing held must not break the enters that follow.
    lock->exit();   // nothing held
    ASSERT_TRUE (lock->enter (1000));
    ASSERT_TRUE (lock->enter (1000));

    lock->exit();
    // Two enters need two exits: after one the lock is still held.
    EXPECT_EQ (tryLockInAnotherProcess (name), lockBusy);

    lock->exit();
    EXPECT_EQ (tryLockInAnotherProcess (name), gotTheLock);

    // A surplus exit leaves the lock free and still usable, as the following enter shows.
    lock->exit();   // one too many
    EXPECT_EQ (tryLockInAnotherProcess (name), gotTheLock);
    EXPECT_TRUE (lock->enter (1000));
    EXPECT_EQ (tryLockInAnotherProcess (name), lockBusy);
    lock->exit();
}
