// A pass-through VST 2.4 plug-in that loads the real Zoli binary and records
// what crosses the interface in both directions: every dispatcher call the
// host makes, every callback Zoli makes with the host's answer, and the
// answers to a few questions the probe asks the host itself. Loaded by a
// real host, it shows which numbers that host uses for which request.
//
// The binary to wrap and the log file come from the environment:
//   ZOLI_VST2_PROBE_TARGET  path of Zoli's VST 2.4 binary
//   ZOLI_VST2_PROBE_LOG     file to append the record to
//
// One line per event, tab-separated:
//   <direction> <opcode> <index> <value> <opt> <result> <text>
// direction is "dispatch" (host to plug-in), "callback" (Zoli to host) or
// "ask" (the probe to host); text is the string a call carried or returned,
// or for time info "sampleRate=<r> tempo=<t> flags=<f>".

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace
{
    using EntryPoint = AEffect* (VSTCALLBACK*) (audioMasterCallback);

    std::mutex logLock;
    audioMasterCallback hostCallback = nullptr;
    AEffectDispatcherProc zoliDispatcher = nullptr;
    bool askedHost = false;

    std::string printable (const char* text, std::size_t maximum)
    {
        std::string result;

        for (std::size_t i = 0; i < maximum && text[i] != 0; ++i)
            result += (text[i] >= 32 && text[i] < 127 && text[i] != '\t') ? text[i] : '?';

        return result;
    }

    void record (const char* direction, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                 float opt, VstIntPtr result, const std::string& text)
    {
        const char* path = std::getenv ("ZOLI_VST2_PROBE_LOG");

        if (path == nullptr)
            return;

        const std::lock_guard<std::mutex> lock (logLock);

        if (auto* file = std::fopen (path, "a"))
        {
            std::fprintf (file, "%s\t%d\t%d\t%lld\t%.9g\t%lld\t%s\n", direction, opcode, index,
                          (long long) value, (double) opt, (long long) result, text.c_str());
            std::fclose (file);
        }
    }

    std::string describeTimeInfo (VstIntPtr answer)
    {
        if (answer == 0)
            return {};

        const auto* info = reinterpret_cast<const VstTimeInfo*> (answer);
        char text[128];
        std::snprintf (text, sizeof (text), "sampleRate=%.9g tempo=%.9g flags=%d",
                       info->sampleRate, info->tempo, info->flags);
        return text;
    }

    VstIntPtr ask (AEffect* effect, VstInt32 opcode, VstIntPtr value = 0, const char* query = nullptr)
    {
        char buffer[256] = {};

        if (query != nullptr)
            std::strncpy (buffer, query, sizeof (buffer) - 1);

        const auto answer = hostCallback (effect, opcode, 0, value, buffer, 0.0f);

        std::string text;

        if (opcode == audioMasterGetTime)
            text = describeTimeInfo (answer);
        else
            text = printable (buffer, sizeof (buffer) - 1);

        record ("ask", opcode, 0, value, 0.0f, answer, text);
        return answer;
    }

    // The host's own view of the session, asked once the host has set the
    // plug-in up and switched it on.
    void askHost (AEffect* effect)
    {
        ask (effect, audioMasterVersion);
        ask (effect, audioMasterGetSampleRate);
        ask (effect, audioMasterGetBlockSize);
        ask (effect, audioMasterGetTime, kVstTempoValid | kVstPpqPosValid);
        ask (effect, audioMasterGetCurrentProcessLevel);
        ask (effect, audioMasterGetVendorString);
        ask (effect, audioMasterGetProductString);
        ask (effect, audioMasterGetVendorVersion);
        ask (effect, audioMasterCanDo, 0, "sizeWindow");
        ask (effect, audioMasterCanDo, 0, "sendVstTimeInfo");
    }

    VstIntPtr VSTCALLBACK probeHostCallback (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                             VstIntPtr value, void* ptr, float opt)
    {
        const auto answer = hostCallback (effect, opcode, index, value, ptr, opt);

        std::string text;

        if (opcode == audioMasterGetTime)
            text = describeTimeInfo (answer);
        else if (opcode == audioMasterCanDo && ptr != nullptr)
            text = printable (static_cast<const char*> (ptr), 64);

        record ("callback", opcode, index, value, opt, answer, text);
        return answer;
    }

    bool returnsText (VstInt32 opcode)
    {
        return opcode == effGetParamName || opcode == effGetParamLabel || opcode == effGetEffectName
            || opcode == effGetVendorString || opcode == effGetProductString;
    }

    VstIntPtr VSTCALLBACK probeDispatcher (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                           VstIntPtr value, void* ptr, float opt)
    {
        std::string text;

        if (opcode == effCanDo && ptr != nullptr)
            text = printable (static_cast<const char*> (ptr), 64);

        // Once closed, the record is gone: note the call first.
        if (opcode == effClose)
            record ("dispatch", opcode, index, value, opt, 0, text);

        const auto result = zoliDispatcher (effect, opcode, index, value, ptr, opt);

        if (opcode == effClose)
            return result;

        if (returnsText (opcode) && ptr != nullptr)
            text = printable (static_cast<const char*> (ptr), 128);

        record ("dispatch", opcode, index, value, opt, result, text);

        if (opcode == effMainsChanged && value != 0 && ! askedHost)
        {
            askedHost = true;
            askHost (effect);
        }

        return result;
    }
}

extern "C" __attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (audioMasterCallback host)
{
    const char* target = std::getenv ("ZOLI_VST2_PROBE_TARGET");

    if (target == nullptr || host == nullptr)
        return nullptr;

    auto* library = dlopen (target, RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
        return nullptr;

    auto entry = reinterpret_cast<EntryPoint> (dlsym (library, "VSTPluginMain"));

    if (entry == nullptr)
        return nullptr;

    hostCallback = host;
    auto* effect = entry (&probeHostCallback);

    if (effect == nullptr)
        return nullptr;

    zoliDispatcher = effect->dispatcher;
    effect->dispatcher = &probeDispatcher;
    return effect;
}
