/*
    Zoli's own description of the VST 2.4 plug-in binary interface: the effect
    record, the calling conventions and the core opcodes and flags.

    Written independently for this project from the interface's published
    binary facts (numeric values, field order, sizes), and limited to what
    JUCE's VST wrapper and VST hosting code use. aeffectx.h holds the 2.x
    extensions.

    JUCE includes this file inside its own namespace, so it must not include
    any other header and must name nothing outside itself.
*/

#ifndef ZOLI_VST2_EFFECT_RECORD_H
#define ZOLI_VST2_EFFECT_RECORD_H

//==============================================================================
// Integer types with the widths the interface fixes. VstIntPtr carries
// pointers through the dispatcher, so it must be as wide as a pointer.
typedef short     VstInt16;
typedef int       VstInt32;
typedef long long VstInt64;

#if defined (_WIN64) || (defined (__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 8)
typedef long long VstIntPtr;
#else
typedef int       VstIntPtr;
#endif

// Every callback across the interface uses the C calling convention; only
// 32-bit Windows compilers need to be told.
#if defined (_WIN32)
 #define VSTCALLBACK __cdecl
#else
 #define VSTCALLBACK
#endif

// The interface version a 2.4 plug-in reports and a 2.4 host answers with.
#define kVstVersion 2400

//==============================================================================
// Declared here first so that the record below is this namespace's AEffect
// and not a same-named type declared elsewhere.
struct AEffect;

typedef VstIntPtr (VSTCALLBACK* audioMasterCallback)   (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                        VstIntPtr value, void* ptr, float opt);
typedef VstIntPtr (VSTCALLBACK* AEffectDispatcherProc) (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                        VstIntPtr value, void* ptr, float opt);
typedef void  (VSTCALLBACK* AEffectProcessProc)        (AEffect* effect, float** inputs, float** outputs,
                                                        VstInt32 sampleFrames);
typedef void  (VSTCALLBACK* AEffectProcessDoubleProc)  (AEffect* effect, double** inputs, double** outputs,
                                                        VstInt32 sampleFrames);
typedef void  (VSTCALLBACK* AEffectSetParameterProc)   (AEffect* effect, VstInt32 index, float parameter);
typedef float (VSTCALLBACK* AEffectGetParameterProc)   (AEffect* effect, VstInt32 index);

//==============================================================================
// The record a plug-in hands back from its entry point. Hosts read it
// directly, so the order and width of every field is part of the interface
// (192 bytes on 64-bit targets, 144 bytes on 32-bit ones).
struct AEffect
{
    VstInt32 magic;                             // 0x56737450, the characters "VstP"
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;                 // accumulating process: dropped in 2.4, kept for its slot
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;

    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;                             // VstAEffectFlags

    VstIntPtr resvd1;                           // belongs to the host
    VstIntPtr resvd2;                           // belongs to the host

    VstInt32 initialDelay;                      // latency in samples
    VstInt32 unusedRealQualities;
    VstInt32 unusedOffQualities;
    float unusedIoRatio;

    void* object;                               // the plug-in's own object
    void* user;                                 // free for the host

    VstInt32 uniqueID;                          // four-character plug-in code
    VstInt32 version;

    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;

    char future[56];
};

//==============================================================================
// Bits of AEffect::flags.
enum VstAEffectFlags
{
    effFlagsHasEditor          = 1 << 0,
    effFlagsCanReplacing       = 1 << 4,
    effFlagsProgramChunks      = 1 << 5,
    effFlagsIsSynth            = 1 << 8,
    effFlagsNoSoundInStop      = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12
};

//==============================================================================
// Host to plug-in: the first argument of the dispatcher. Numbers 0 to 24;
// the extensions in aeffectx.h continue from 25.
enum AEffectOpcodes
{
    effOpen            = 0,
    effClose           = 1,
    effSetProgram      = 2,
    effGetProgram      = 3,
    effSetProgramName  = 4,
    effGetProgramName  = 5,
    effGetParamLabel   = 6,
    effGetParamDisplay = 7,
    effGetParamName    = 8,
    effSetSampleRate   = 10,
    effSetBlockSize    = 11,
    effMainsChanged    = 12,
    effEditGetRect     = 13,
    effEditOpen        = 14,
    effEditClose       = 15,
    effEditIdle        = 19,
    effEditTop         = 20,
    effIdentify        = 22,
    effGetChunk        = 23,
    effSetChunk        = 24
};

//==============================================================================
// Plug-in to host: the second argument of audioMasterCallback. Numbers 0 to
// 4; the extensions in aeffectx.h continue from 6.
enum AudioMasterOpcodes
{
    audioMasterAutomate     = 0,
    audioMasterVersion      = 1,
    audioMasterCurrentId    = 2,
    audioMasterIdle         = 3,
    audioMasterPinConnected = 4
};

//==============================================================================
// Lengths of the text buffers the interface passes, without the final zero.
enum VstStringConstants
{
    kVstMaxProgNameLen   = 24,
    kVstMaxParamStrLen   = 8,
    kVstMaxVendorStrLen  = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32
};

#endif // ZOLI_VST2_EFFECT_RECORD_H
