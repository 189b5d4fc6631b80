#pragma once

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <mutex>
#include <string>
#include <vector>

/** A minimal VST 2.4 host: loads a plug-in binary (dlopen, or LoadLibrary
    on Windows), creates one effect through a named entry point and drives it
    through the dispatcher, the parameter callbacks and processReplacing.

    It answers the plug-in's calls the way a plain host does (version 2400, a
    fixed time info, real-time process level) and records every call so that
    tests can see what the plug-in asked for.
*/
class Vst2TestHost
{
public:
    struct HostCall
    {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        float opt;
    };

    /** Loads the binary (once per process; it stays loaded). */
    explicit Vst2TestHost (const std::string& binaryPath);

    /** Closes the effect, if one was created. */
    ~Vst2TestHost();

    /** Calls the entry point and, if it hands back an effect, sends effOpen.
        With answerVersionQuery false the host answers 0 to the version
        query, as a host that does not speak 2.x would.
    */
    AEffect* createEffect (const char* entryName = "VSTPluginMain", bool answerVersionQuery = true);

    AEffect* getEffect() const noexcept { return effect; }
    std::string getLoadError() const { return loadError; }

    VstIntPtr dispatch (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                        void* ptr = nullptr, float opt = 0.0f);

    /** Runs an opcode that writes text into the buffer it is given. */
    std::string getText (VstInt32 opcode, VstInt32 index = 0);

    float getParameter (VstInt32 index);
    void setParameter (VstInt32 index, float value);

    /** Sample rate, block size, resume and start of processing, as hosts do
        before the first block.
    */
    void startProcessing (float sampleRate, int blockSize);

    void processReplacing (float** inputs, float** outputs, int numSamples);

    /** Takes a copy of the plug-in's chunk (whole state for index 0, current
        program for index 1).
    */
    std::vector<char> getChunk (VstInt32 index);
    void setChunk (VstInt32 index, std::vector<char> chunk);

    std::vector<HostCall> getHostCalls() const;

    /** The sample rate the host's time info reports. */
    static constexpr double timeInfoSampleRate = 48000.0;

private:
    static VstIntPtr VSTCALLBACK hostCallback (AEffect*, VstInt32 opcode, VstInt32 index,
                                               VstIntPtr value, void* ptr, float opt);
    VstIntPtr handleHostCall (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    void* library = nullptr;
    std::string loadError;
    AEffect* effect = nullptr;
    bool answerVersion = true;
    VstTimeInfo timeInfo {};

    mutable std::mutex callsLock;
    std::vector<HostCall> hostCalls;

    Vst2TestHost (const Vst2TestHost&) = delete;
    Vst2TestHost& operator= (const Vst2TestHost&) = delete;
};
