#include "LocalHttpServer.h"

namespace mxq::test
{

LocalHttpServer::LocalHttpServer()
    : juce::Thread ("Local HTTP server")
{
    if (listener.createListener (0, "127.0.0.1"))
    {
        port = listener.getBoundPort();
        startThread();
    }
}

LocalHttpServer::~LocalHttpServer()
{
    stopThread (20000);
    listener.close();
}

juce::String LocalHttpServer::getAddress (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (port) + path;
}

void LocalHttpServer::setReply (int statusCode, const juce::String& body)
{
    setReplyBytes (statusCode, body.toStdString());
}

void LocalHttpServer::setReplyBytes (int statusCode, const std::string& body)
{
    const juce::ScopedLock sl (lock);
    behaviour = Behaviour::reply;
    replyStatus = statusCode;
    replyBody = body;
}

void LocalHttpServer::setBehaviour (Behaviour newBehaviour)
{
    const juce::ScopedLock sl (lock);
    behaviour = newBehaviour;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::getRequests() const
{
    const juce::ScopedLock sl (lock);
    return requests;
}

bool LocalHttpServer::waitForRequests (size_t count, int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        {
            const juce::ScopedLock sl (lock);

            if (requests.size() >= count)
                return true;
        }

        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        const_cast<juce::WaitableEvent&> (requestArrived).wait (50);
    }
}

void LocalHttpServer::run()
{
    while (! threadShouldExit())
    {
        // Poll, so that stopping never depends on interrupting accept().
        if (listener.waitUntilReady (true, 50) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());

        if (connection != nullptr)
            serve (*connection);
    }
}

void LocalHttpServer::serve (juce::StreamingSocket& connection)
{
    Request request;

    if (! readRequest (connection, request))
        return;

    Behaviour how;
    int status;
    std::string body;

    {
        const juce::ScopedLock sl (lock);
        requests.push_back (request);
        how = behaviour;
        status = replyStatus;
        body = replyBody;
    }

    requestArrived.signal();

    if (how == Behaviour::closeWithoutReply)
        return;

    if (how == Behaviour::neverReply)
    {
        // Hold the connection open until the client gives up or we stop.
        char scratch[256];

        while (! threadShouldExit())
            if (connection.waitUntilReady (true, 50) == 1 && connection.read (scratch, sizeof (scratch), false) <= 0)
                return;

        return;
    }

    const auto& bodyUtf8 = body;
    juce::String head;
    head << "HTTP/1.1 " << status << (status == 200 ? " OK" : " Error") << "\r\n"
         << "Content-Type: text/plain\r\n"
         << "Content-Length: " << (int) bodyUtf8.size() << "\r\n"
         << "Connection: close\r\n\r\n";
    const auto reply = head.toStdString() + bodyUtf8;
    connection.write (reply.data(), (int) reply.size());
}

bool LocalHttpServer::readRequest (juce::StreamingSocket& connection, Request& request)
{
    juce::MemoryBlock received;
    char buffer[65536];
    int headerEnd = -1;
    juce::int64 contentLength = 0;
    bool continueSent = false;
    auto idleSince = juce::Time::getMillisecondCounter();

    while (! threadShouldExit())
    {
        if (headerEnd >= 0 && (juce::int64) received.getSize() >= headerEnd + contentLength)
            break;

        const auto ready = connection.waitUntilReady (true, 50);

        if (ready < 0)
            return false;

        if (ready == 0)
        {
            if (juce::Time::getMillisecondCounter() - idleSince > 30000)
                return false;

            continue;
        }

        const auto numRead = connection.read (buffer, sizeof (buffer), false);

        if (numRead <= 0)
            return false;

        idleSince = juce::Time::getMillisecondCounter();
        received.append (buffer, (size_t) numRead);

        if (headerEnd < 0)
        {
            const std::string raw (static_cast<const char*> (received.getData()), received.getSize());
            const auto end = raw.find ("\r\n\r\n");

            if (end == std::string::npos)
                continue;

            headerEnd = (int) end + 4;
            juce::StringArray lines;
            lines.addTokens (juce::String (raw.substr (0, end)), "\r\n", {});
            lines.removeEmptyStrings();

            const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", {});
            request.method = requestLine[0];
            request.target = requestLine[1];

            for (int i = 1; i < lines.size(); ++i)
                request.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim().toLowerCase(),
                                     lines[i].fromFirstOccurrenceOf (":", false, false).trim());

            contentLength = request.headers["content-length"].getLargeIntValue();

            if (! continueSent && request.headers["expect"].equalsIgnoreCase ("100-continue"))
            {
                continueSent = true;
                const char interim[] = "HTTP/1.1 100 Continue\r\n\r\n";
                connection.write (interim, (int) std::strlen (interim));
            }
        }
    }

    if (headerEnd < 0)
        return false;

    request.body = juce::MemoryBlock (static_cast<const char*> (received.getData()) + headerEnd,
                                      (size_t) juce::jmax ((juce::int64) 0, (juce::int64) received.getSize() - headerEnd));
    return true;
}

std::vector<LocalHttpServer::MultipartPart> LocalHttpServer::parseMultipart (const Request& request)
{
    std::vector<MultipartPart> parts;
    const auto contentType = request.headers["content-type"];
    const auto boundary = contentType.fromFirstOccurrenceOf ("boundary=", false, true).unquoted();

    if (boundary.isEmpty())
        return parts;

    const std::string body (static_cast<const char*> (request.body.getData()), request.body.getSize());
    const auto delimiter = "--" + boundary.toStdString();
    auto at = body.find (delimiter);

    while (at != std::string::npos)
    {
        at += delimiter.size();

        if (body.compare (at, 2, "--") == 0)
            break;

        at += 2; // CR LF after the delimiter
        const auto headersEnd = body.find ("\r\n\r\n", at);

        if (headersEnd == std::string::npos)
            break;

        const auto next = body.find ("\r\n" + delimiter, headersEnd);

        if (next == std::string::npos)
            break;

        MultipartPart part;
        juce::StringArray headerLines;
        headerLines.addLines (juce::String (body.substr (at, headersEnd - at)));

        for (const auto& line : headerLines)
        {
            if (line.startsWithIgnoreCase ("Content-Disposition:"))
            {
                part.name = line.fromFirstOccurrenceOf ("name=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);

                if (line.contains ("filename=\""))
                    part.fileName = line.fromFirstOccurrenceOf ("filename=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
            }
            else if (line.startsWithIgnoreCase ("Content-Type:"))
            {
                part.contentType = line.fromFirstOccurrenceOf (":", false, false).trim();
            }
        }

        part.content = juce::MemoryBlock (body.data() + headersEnd + 4, next - (headersEnd + 4));
        parts.push_back (std::move (part));
        at = next + 2;
    }

    return parts;
}

} // namespace mxq::test
