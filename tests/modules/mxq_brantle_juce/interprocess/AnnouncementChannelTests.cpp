/*
 * Tests the datagram announcement channel: the packet format built by makePacket and checked by
 * readPacket, delivery between two channels in one folder and between two processes, removal of
 * sockets left by dead processes, and a closed channel when the folder is unusable. Each live test
 * sets XDG_RUNTIME_DIR to a private folder through ScopedRuntimeFolder, so only sockets the test
 * itself creates share that folder. Announcements reach listeners through the message loop, so the
 * tests pump messages until a Recorder has heard what it should.
 */
#include "InterprocessTestSupport.h"
#include "TestChildProcess.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

namespace
{
    // An ActionListener that keeps each message it is sent, in order of arrival.
    struct Recorder : juce::ActionListener
    {
        juce::StringArray heard;
        void actionListenerCallback (const juce::String& message) override    { heard.add (message); }
    };

    // Entry point run in a child process: it announces the MXQ_ANNOUNCEMENT environment value on
    // the shared channel and exits with 0.
    MXQ_TEST_CHILD_ENTRY (announceOnce)
    {
        auto channel = mxq::AnnouncementChannel::getShared();
        channel->announce (std::getenv ("MXQ_ANNOUNCEMENT"));
        return 0;
    }

    TEST (AnnouncementPackets, RoundTripAndRefuseMalformedPackets)
    {
        // The path holds a two-byte UTF-8 character, so the round trip also checks that non-ASCII
        // text survives.
        const auto packet = mxq::DatagramAnnouncementChannel::makePacket (0x0123456789abcdefULL, juce::CharPointer_UTF8 ("/tmp/caf\xc3\xa9.xml"));
        const auto read = mxq::DatagramAnnouncementChannel::readPacket (packet.getData(), packet.getSize());
        ASSERT_TRUE (read.has_value());
        EXPECT_EQ (read->first, 0x0123456789abcdefULL);
        EXPECT_EQ (read->second, juce::String (juce::CharPointer_UTF8 ("/tmp/caf\xc3\xa9.xml")));

        // Returns a fresh copy of the good packet on each call, so each row changes only its own
        // copy.
        auto bytes = [&packet] { return std::string (static_cast<const char*> (packet.getData()), packet.getSize()); };

        struct Row { const char* why; std::string data; };
        // Overwrites the four bytes at offset 12, the length field, with the given value in host
        // byte order.
        auto withLength = [&] (juce::uint32 length) { auto s = bytes(); std::memcpy (s.data() + 12, &length, 4); return s; };
        auto withByte = [&] (size_t at, char c) { auto s = bytes(); s[at] = c; return s; };

        // Each row breaks the good packet in one way, and readPacket must give an empty optional
        // for every one. A length of 3 or of 1000 fails alike, so the length must agree with the
        // bytes that follow it.
        for (const auto& row : { Row { "empty", {} },
                                 Row { "short header", bytes().substr (0, 15) },
                                 Row { "wrong magic", withByte (0, 'X') },
                                 Row { "length past the end", withLength (1000) },
                                 Row { "length short of the end", withLength (3) },
                                 Row { "huge length", withLength (0xffffffffu) },
                                 Row { "cut-off UTF-8", withByte (packet.getSize() - 1, '\xc3') },
                                 Row { "NUL in the text", withByte (17, '\0') } })
        {
            EXPECT_FALSE (mxq::DatagramAnnouncementChannel::readPacket (row.data.data(), row.data.size()).has_value()) << row.why;
        }

        // A null buffer is refused even when it claims a size of 20.
        EXPECT_FALSE (mxq::DatagramAnnouncementChannel::readPacket (nullptr, 20).has_value());
    }

    TEST (DatagramAnnouncementChannel, PeersHearEachOtherButNeverThemselves)
    {
        const mxq::test::ScopedRuntimeFolder runtime;
        const auto folder = mxq::getPrivateRuntimeFolder ("announce");
        ASSERT_NE (folder, juce::File());

        // Two channels in the same folder. An announcement from a must reach b's listener but
        // never a's own.
        mxq::DatagramAnnouncementChannel a (folder), b (folder);
        ASSERT_TRUE (a.isOpen());
        ASSERT_TRUE (b.isOpen());

        Recorder hearsA, hearsB;
        a.addListener (&hearsA);
        b.addListener (&hearsB);

        a.announce ("from a");
        ASSERT_TRUE (mxq::test::pumpMessagesUntil ([&] { return hearsB.heard.size() == 1; }));
        // Pumps for a further 200 ms so that a duplicate delivery, or an echo back to a, would
        // have time to arrive before the checks.
        mxq::test::pumpMessagesFor (200);

        EXPECT_EQ (hearsB.heard, juce::StringArray ("from a"));
        EXPECT_TRUE (hearsA.heard.isEmpty());

        // Too long to send: nobody hears it.
        a.announce (juce::String::repeatedString ("x", (int) mxq::AnnouncementChannel::maxTextBytes + 1));
        b.removeListener (&hearsB);
        a.announce ("after removal");
        mxq::test::pumpMessagesFor (300);
        // b still holds only "from a": neither the oversized text nor the announcement made after
        // removal was recorded.
        EXPECT_EQ (hearsB.heard.size(), 1);
    }

    TEST (DatagramAnnouncementChannel, RemovesTheSocketsOfGoneProcesses)
    {
        const mxq::test::ScopedRuntimeFolder runtime;
        const auto folder = mxq::getPrivateRuntimeFolder ("announce");

        juce::File leftBehind;

        {
            // A socket file that nobody reads any more, as a crashed process leaves it.
            const auto fd = ::socket (AF_UNIX, SOCK_DGRAM, 0);
            // Names the socket like a peer of a process that no longer runs. After bind creates
            // the file and close drops the only reader, a dead socket file is left in the folder.
            leftBehind = folder.getChildFile ("999999-dead");
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::strcpy (address.sun_path, leftBehind.getFullPathName().toRawUTF8());
            ASSERT_EQ (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
            ::close (fd);
        }

        // Anything else in the folder is left alone.
        const auto notASocket = folder.getChildFile ("notes");
        ASSERT_TRUE (notASocket.create());

        mxq::DatagramAnnouncementChannel channel (folder);
        // Constructing the channel leaves the stale socket in place; only after an announce has
        // tried to reach it is the file gone.
        ASSERT_TRUE (leftBehind.exists());
        channel.announce ("anyone?");

        EXPECT_FALSE (leftBehind.exists());
        // An ordinary file in the folder survives the cleanup.
        EXPECT_TRUE (notASocket.exists());
    }

    TEST (DatagramAnnouncementChannel, AnotherProcessIsHeard)
    {
        const mxq::test::ScopedRuntimeFolder runtime;
        auto channel = mxq::AnnouncementChannel::getShared();
        Recorder recorder;
        channel->addListener (&recorder);

        // The shared channel exists before the child starts, so the child's announcement finds
        // this process's socket in the same runtime folder.
        mxq::test::TestChild child ("announceOnce", { { "MXQ_ANNOUNCEMENT", "/some/options.xml" } });
        ASSERT_TRUE (child.started());
        EXPECT_EQ (child.waitForExit(), 0);

        EXPECT_TRUE (mxq::test::pumpMessagesUntil ([&] { return recorder.heard.size() == 1; }));
        EXPECT_EQ (recorder.heard[0], "/some/options.xml");
        channel->removeListener (&recorder);
    }

    TEST (DatagramAnnouncementChannel, UnusableFolderGivesAClosedChannel)
    {
        // The extra parentheses make this a variable built from an empty File rather than a
        // function declaration. announce on the closed channel must simply do nothing.
        mxq::DatagramAnnouncementChannel channel ((juce::File()));
        EXPECT_FALSE (channel.isOpen());
        channel.announce ("nothing happens");
    }
}
