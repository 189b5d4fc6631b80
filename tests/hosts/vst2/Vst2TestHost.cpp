/*
 * Loads a plug-in binary at construction; createEffect then resolves the named entry point and
 * calls it with the static hostCallback, and every later host-side call goes through dispatch or
 * the effect's own function pointers. Callbacks from the plug-in reach the right instance through
 * the thread-local hostBeingCreated during the entry-point call, and through the effect's user
 * field afterwards. handleHostCall appends each callback to hostCalls under callsLock and answers
 * version, time and process-level queries from instance fields. A successful createEffect must
 * come before dispatch, the parameter, processing and chunk methods, since they dereference
 * effect.
 */
#include "Vst2TestHost.h"

#ifdef _WIN32
 #define NOMINMAX
 #define WIN32_LEAN_AND_MEAN
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

#include <cstring>
#include <stdexcept>

namespace
{
    using EntryPoint = AEffect* (VSTCALLBACK*) (audioMasterCallback);

#ifdef _WIN32
    void* openLibrary (const std::string& path, std::string& error)
    {
        auto* module = LoadLibraryA (path.c_str());

        // The error code is read straight after the failed call, before another call can replace
        // it.
        if (module == nullptr)
            error = "LoadLibrary failed with error " + std::to_string (GetLastError());

        // An opaque pointer lets both platforms share one interface; null means failure, with the
        // reason in error.
        return (void*) module;
    }

    void* findSymbol (void* library, const char* name)
    {
        return (void*) GetProcAddress ((HMODULE) library, name);
    }
#else
    void* openLibrary (const std::string& path, std::string& error)
    {
        // RTLD_LOCAL keeps the plug-in's symbols to itself, as real hosts load it.
        auto* library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

        // dlerror gives the text of the most recent dlopen failure.
        if (library == nullptr)
            error = dlerror();

        return library;
    }

    void* findSymbol (void* library, const char* name)
    {
        return dlsym (library, name);
    }
#endif

    // The version query arrives before the effect record exists, so the host
    // that is creating an effect is found here; afterwards through the
    // record's user field.
    thread_local Vst2TestHost* hostBeingCreated = nullptr;
}

Vst2TestHost::Vst2TestHost (const std::string& binaryPath)
{
    // A failed load does not throw here: library stays null and loadError is kept until
    // createEffect reports it.
    library = openLibrary (binaryPath, loadError);

    // The time info is fixed at 48000 Hz, 120 bpm and 4/4, with only tempo and time signature
    // flagged valid; every other field keeps its zero from the value-initialisation.
    timeInfo.sampleRate = timeInfoSampleRate;
    timeInfo.tempo = 120.0;
    timeInfo.timeSigNumerator = 4;
    timeInfo.timeSigDenominator = 4;
    timeInfo.flags = kVstTempoValid | kVstTimeSigValid;
}

Vst2TestHost::~Vst2TestHost()
{
    // The library stays loaded: unloading a JUCE plug-in while its message
    // thread winds down is not something hosts do either.
    if (effect != nullptr)
        effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
}

AEffect* Vst2TestHost::createEffect (const char* entryName, bool answerVersionQuery)
{
    if (library == nullptr)
        throw std::runtime_error ("plug-in not loaded: " + loadError);

    auto entry = reinterpret_cast<EntryPoint> (findSymbol (library, entryName));

    if (entry == nullptr)
        throw std::runtime_error (std::string ("no entry point ") + entryName);

    // Set before the entry call, because the plug-in can ask for the version from inside it.
    answerVersion = answerVersionQuery;
    // Published only while the entry point runs, and thread_local so hosts creating effects on
    // different threads keep apart.
    hostBeingCreated = this;
    effect = entry (&Vst2TestHost::hostCallback);
    // Cleared at once, so a later callback that carries neither an effect nor a user field gets 0
    // instead of reaching this host.
    hostBeingCreated = nullptr;

    if (effect != nullptr)
    {
        effect->user = this;
        // effOpen is only sent when an effect came back; on null the destructor sends nothing
        // either.
        dispatch (effOpen);
    }

    return effect;
}

VstIntPtr Vst2TestHost::dispatch (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return effect->dispatcher (effect, opcode, index, value, ptr, opt);
}

std::string Vst2TestHost::getText (VstInt32 opcode, VstInt32 index)
{
    // Larger than any length the interface allows, and pre-filled so that a
    // missing terminator shows up as garbage rather than going unnoticed.
    char buffer[512];
    std::memset (buffer, 'x', sizeof (buffer));
    // This byte is the only terminator the host writes, so a plug-in that writes nothing yields
    // 511 'x' characters.
    buffer[sizeof (buffer) - 1] = 0;
    dispatch (opcode, index, 0, buffer, 0.0f);
    return buffer;
}

float Vst2TestHost::getParameter (VstInt32 index)
{
    return effect->getParameter (effect, index);
}

void Vst2TestHost::setParameter (VstInt32 index, float value)
{
    effect->setParameter (effect, index, value);
}

void Vst2TestHost::startProcessing (float sampleRate, int blockSize)
{
    // Rate and block size are sent before the resume (effMainsChanged with value 1), so both are
    // known when the plug-in is switched on; effStartProcess comes last.
    dispatch (effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch (effSetBlockSize, 0, blockSize);
    dispatch (effMainsChanged, 0, 1);
    dispatch (effStartProcess);
}

void Vst2TestHost::processReplacing (float** inputs, float** outputs, int numSamples)
{
    effect->processReplacing (effect, inputs, outputs, numSamples);
}

std::vector<char> Vst2TestHost::getChunk (VstInt32 index)
{
    void* data = nullptr;
    // The return value is the size, and the plug-in writes a pointer to its own buffer into data,
    // so the bytes are copied out at once.
    const auto size = dispatch (effGetChunk, index, 0, &data, 0.0f);

    // A null pointer or a size of 0 or less gives an empty vector.
    if (data == nullptr || size <= 0)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    return { bytes, bytes + size };
}

void Vst2TestHost::setChunk (VstInt32 index, std::vector<char> chunk)
{
    // chunk is held by value, so its buffer lives for the whole dispatch call.
    dispatch (effSetChunk, index, (VstIntPtr) chunk.size(), chunk.data(), 0.0f);
}

std::vector<Vst2TestHost::HostCall> Vst2TestHost::getHostCalls() const
{
    // A copy is returned under the lock, so a test reads a consistent list while callbacks append.
    const std::lock_guard<std::mutex> lock (callsLock);
    return hostCalls;
}

VstIntPtr VSTCALLBACK Vst2TestHost::hostCallback (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                  VstIntPtr value, void* ptr, float opt)
{
    // Static because the plug-in calls a plain function pointer; the instance comes from user once
    // set, otherwise from the thread-local pointer.
    auto* host = effect != nullptr && effect->user != nullptr ? static_cast<Vst2TestHost*> (effect->user)
                                                              : hostBeingCreated;

    return host != nullptr ? host->handleHostCall (opcode, index, value, ptr, opt) : 0;
}

VstIntPtr Vst2TestHost::handleHostCall (VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float opt)
{
    {
        const std::lock_guard<std::mutex> lock (callsLock);
        // Recorded before answering, so opcodes answered with 0 appear too; the ptr argument is
        // not stored.
        hostCalls.push_back ({ opcode, index, value, opt });
    }

    switch (opcode)
    {
        case audioMasterVersion:                return answerVersion ? kVstVersion : 0;
        // Points at this instance's member, so the plug-in reads the fixed time info set in the
        // constructor.
        case audioMasterGetTime:                return (VstIntPtr) &timeInfo;
        case audioMasterGetCurrentProcessLevel: return 2; // real-time
        default:                                return 0;
    }
}
