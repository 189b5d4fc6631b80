// Announcements between real processes on Windows: another process hears
// them, the announcing one does not, and overlong texts are not sent.

#include "ChildProcesses.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>
#include <MessagePump.h>
#include <TempFolder.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
    // Keeps every text delivered to it, in the order it arrived, so the parent and the child can
    // compare whole lists.
    struct HeardTexts : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& text) override { heard.add (text); }
        juce::StringArray heard;
    };

    // Announced last; the child stops waiting as soon as this text is among those it has heard.
    constexpr const char* lastText = "zoli-test: that was all";
}

// Argument: the ready file. Prints every text it hears, one a line, until
// the last one.
WINDOWS_TEST_CHILD_ENTRY (listenForAnnouncements)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto channel = mxq::AnnouncementChannel::getShared();

    HeardTexts listener;
    channel->addListener (&listener);
    // The ready file is made only after the listener is added, so the parent cannot announce
    // before the child listens.
    juce::File (arguments[0]).create();

    // Delivery arrives through the message loop, so messages are pumped for up to 60 s; if the
    // last text never arrives the child exits with 1.
    const bool heardAll = zoli_test::pumpMessagesUntil ([&] { return listener.heard.contains (lastText); }, 60000);
    channel->removeListener (&listener);

    for (const auto& text : listener.heard)
        std::printf ("heard: %s\n", text.toRawUTF8());

    // Flushed so that every line reaches the parent's pipe before the process ends.
    std::fflush (stdout);
    return heardAll ? 0 : 1;
}

TEST (WindowsAnnouncementChannel, AnotherProcessHearsWhatThisOneAnnouncesAndThisOneDoesNot)
{
    const mxq::test::TempFolder temp ("zoli-announce");
    const auto ready = temp.getChildFile ("ready");

    const auto listenerProcess = windows_test::startChild ("listenForAnnouncements", { ready.getFullPathName() });
    ASSERT_NE (listenerProcess, nullptr);
    ASSERT_TRUE (windows_test::waitForFile (ready));

    const auto channel = mxq::AnnouncementChannel::getShared();
    HeardTexts ownListener;
    channel->addListener (&ownListener);

    channel->announce ("options changed");
    // One byte over maxTextBytes, since "x" is one byte in UTF-8; it must not be heard. The "y"
    // text is exactly at the limit and must be.
    channel->announce (juce::String::repeatedString ("x", (int) mxq::AnnouncementChannel::maxTextBytes + 1));
    channel->announce (juce::String::repeatedString ("y", (int) mxq::AnnouncementChannel::maxTextBytes));
    channel->announce (lastText);

    const auto output = listenerProcess->readAllProcessOutput();
    ASSERT_TRUE (listenerProcess->waitForProcessToFinish (60000));
    EXPECT_EQ (listenerProcess->getExitCode(), 0u) << output;

    EXPECT_EQ (juce::StringArray::fromLines (output.trim()),
               (juce::StringArray { "heard: options changed",
                                    "heard: " + juce::String::repeatedString ("y", (int) mxq::AnnouncementChannel::maxTextBytes),
                                    juce::String ("heard: ") + lastText }));

    // Gives any delivery to this process 300 ms to happen, so an empty list means it was never
    // sent here.
    zoli_test::pumpMessagesFor (300);
    channel->removeListener (&ownListener);
    EXPECT_EQ (ownListener.heard, juce::StringArray());
}
