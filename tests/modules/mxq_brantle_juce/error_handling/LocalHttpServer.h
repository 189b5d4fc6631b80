#pragma once

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <string>
#include <vector>

namespace mxq::test
{

/** A small HTTP server on 127.0.0.1 (a free port) that records the requests
    it gets and answers each one as told.
*/
class LocalHttpServer : private juce::Thread
{
public:
    enum class Behaviour
    {
        reply,              // send the status and body below
        closeWithoutReply,  // read the request, then hang up
        neverReply          // read the request, then keep the connection open and silent
    };

    struct Request
    {
        juce::String method, target;
        juce::StringPairArray headers;
        juce::MemoryBlock body;

        juce::String getBodyText() const { return body.toString(); }
    };

    struct MultipartPart
    {
        juce::String name, fileName, contentType;
        juce::MemoryBlock content;
    };

    LocalHttpServer();
    ~LocalHttpServer() override;

    bool isListening() const                        { return port > 0; }
    int getPort() const                             { return port; }
    juce::String getAddress (const juce::String& path = "/report") const;

    void setReply (int statusCode, const juce::String& body);
    /** As setReply, with a body of raw bytes (which need not be text). */
    void setReplyBytes (int statusCode, const std::string& body);
    void setBehaviour (Behaviour newBehaviour);

    std::vector<Request> getRequests() const;

    /** Waits until the server has read this many requests in all. */
    bool waitForRequests (size_t count, int timeoutMs = 60000) const;

    /** Splits a multipart/form-data body into its parts, in order. */
    static std::vector<MultipartPart> parseMultipart (const Request& request);

private:
    void run() override;
    void serve (juce::StreamingSocket& connection);
    bool readRequest (juce::StreamingSocket& connection, Request& request);

    juce::StreamingSocket listener;
    int port = 0;

    mutable juce::CriticalSection lock;
    std::vector<Request> requests;
    Behaviour behaviour = Behaviour::reply;
    int replyStatus = 200;
    std::string replyBody { "Status=Ok" };
    juce::WaitableEvent requestArrived;
};

} // namespace mxq::test
