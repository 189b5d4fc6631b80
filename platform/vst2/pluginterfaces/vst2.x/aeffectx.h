/*
    Zoli's own description of the VST 2.4 plug-in binary interface: the 2.x
    extensions (further opcodes, events, time info, pins, speaker
    arrangements, categories).

    Written independently for this project from the interface's published
    binary facts, and limited to what JUCE's VST wrapper and VST hosting code
    use. Like aeffect.h it is included inside JUCE's namespace and includes
    nothing but aeffect.h.
*/

#ifndef ZOLI_VST2_EXTENSIONS_H
#define ZOLI_VST2_EXTENSIONS_H

#include "aeffect.h"

//==============================================================================
// Host to plug-in, continuing AEffectOpcodes.
enum AEffectXOpcodes
{
    effProcessEvents            = 25,
    effCanBeAutomated           = 26,
    effString2Parameter         = 27,
    effGetProgramNameIndexed    = 29,
    effConnectInput             = 31,
    effConnectOutput            = 32,
    effGetInputProperties       = 33,
    effGetOutputProperties      = 34,
    effGetPlugCategory          = 35,
    effSetSpeakerArrangement    = 42,
    effSetBypass                = 44,
    effGetEffectName            = 45,
    effGetVendorString          = 47,
    effGetProductString         = 48,
    effGetVendorVersion         = 49,
    effVendorSpecific           = 50,
    effCanDo                    = 51,
    effGetTailSize              = 52,
    effIdle                     = 53,
    effKeysRequired             = 57,
    effGetVstVersion            = 58,
    effGetCurrentMidiProgram    = 63,
    effGetSpeakerArrangement    = 69,
    effShellGetNextPlugin       = 70,
    effStartProcess             = 71,
    effStopProcess              = 72,
    effSetTotalSampleToProcess  = 73,
    effSetProcessPrecision      = 77,
    effGetNumMidiInputChannels  = 78,
    effGetNumMidiOutputChannels = 79
};

//==============================================================================
// Plug-in to host, continuing AudioMasterOpcodes (5 is unassigned).
enum AudioMasterOpcodesX
{
    audioMasterWantMidi                    = 6,
    audioMasterGetTime                     = 7,
    audioMasterProcessEvents               = 8,
    audioMasterSetTime                     = 9,
    audioMasterTempoAt                     = 10,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization    = 12,
    audioMasterIOChanged                   = 13,
    audioMasterNeedIdle                    = 14,
    audioMasterSizeWindow                  = 15,
    audioMasterGetSampleRate               = 16,
    audioMasterGetBlockSize                = 17,
    audioMasterGetInputLatency             = 18,
    audioMasterGetOutputLatency            = 19,
    audioMasterGetPreviousPlug             = 20,
    audioMasterGetNextPlug                 = 21,
    audioMasterWillReplaceOrAccumulate     = 22,
    audioMasterGetCurrentProcessLevel      = 23,
    audioMasterGetAutomationState          = 24,
    audioMasterOfflineStart                = 25,
    audioMasterOfflineRead                 = 26,
    audioMasterOfflineWrite                = 27,
    audioMasterOfflineGetCurrentPass       = 28,
    audioMasterOfflineGetCurrentMetaPass   = 29,
    audioMasterSetOutputSampleRate         = 30,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterGetVendorString             = 32,
    audioMasterGetProductString            = 33,
    audioMasterGetVendorVersion            = 34,
    audioMasterVendorSpecific              = 35,
    audioMasterSetIcon                     = 36,
    audioMasterCanDo                       = 37,
    audioMasterGetLanguage                 = 38,
    audioMasterOpenWindow                  = 39,
    audioMasterCloseWindow                 = 40,
    audioMasterGetDirectory                = 41,
    audioMasterUpdateDisplay               = 42,
    audioMasterBeginEdit                   = 43,
    audioMasterEndEdit                     = 44
};

//==============================================================================
// Further text buffer lengths, without the final zero.
enum VstStringConstantsX
{
    kVstMaxNameLen       = 64,
    kVstMaxLabelLen      = 64,
    kVstMaxShortLabelLen = 8
};

//==============================================================================
// Editor rectangle, in pixels, as effEditGetRect hands it out.
struct ERect
{
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

//==============================================================================
// Events: effProcessEvents (host to plug-in) and audioMasterProcessEvents
// (plug-in to host) pass a VstEvents list whose entries all start like VstEvent.
enum VstEventTypes
{
    kVstMidiType  = 1,
    kVstSysExType = 6
};

struct VstEvent
{
    VstInt32 type;                  // VstEventTypes
    VstInt32 byteSize;              // of the whole event record
    VstInt32 deltaFrames;           // offset into the current block
    VstInt32 flags;
    char data[16];
};

struct VstEvents
{
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];            // really numEvents entries
};

struct VstMidiEvent
{
    VstInt32 type;                  // kVstMidiType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    char midiData[4];               // status byte and up to two data bytes
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent
{
    VstInt32 type;                  // kVstSysExType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

//==============================================================================
// Transport and tempo, answered by the host to audioMasterGetTime.
enum VstTimeInfoFlags
{
    kVstTransportChanged     = 1 << 0,
    kVstTransportPlaying     = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording   = 1 << 3,
    kVstAutomationWriting    = 1 << 6,
    kVstAutomationReading    = 1 << 7,
    kVstNanosValid           = 1 << 8,
    kVstPpqPosValid          = 1 << 9,
    kVstTempoValid           = 1 << 10,
    kVstBarsValid            = 1 << 11,
    kVstCyclePosValid        = 1 << 12,
    kVstTimeSigValid         = 1 << 13,
    kVstSmpteValid           = 1 << 14,
    kVstClockValid           = 1 << 15
};

enum VstSmpteFrameRate
{
    kVstSmpte24fps    = 0,
    kVstSmpte25fps    = 1,
    kVstSmpte2997fps  = 2,
    kVstSmpte30fps    = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps   = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps   = 10,
    kVstSmpte249fps   = 11,
    kVstSmpte599fps   = 12,
    kVstSmpte60fps    = 13
};

struct VstTimeInfo
{
    double samplePos;               // always valid
    double sampleRate;              // always valid
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;           // in 80ths of a frame
    VstInt32 smpteFrameRate;        // VstSmpteFrameRate
    VstInt32 samplesToNextClock;
    VstInt32 flags;                 // VstTimeInfoFlags
};

//==============================================================================
// effSetProcessPrecision's value.
enum VstProcessPrecision
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1
};

//==============================================================================
// What effGetPlugCategory answers.
enum VstPlugCategory
{
    kPlugCategUnknown        = 0,
    kPlugCategEffect         = 1,
    kPlugCategSynth          = 2,
    kPlugCategAnalysis       = 3,
    kPlugCategMastering      = 4,
    kPlugCategSpacializer    = 5,
    kPlugCategRoomFx         = 6,
    kPlugSurroundFx          = 7,
    kPlugCategRestoration    = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell          = 10,
    kPlugCategGenerator      = 11,
    kPlugCategMaxCount       = 12
};

//==============================================================================
// One audio channel of the plug-in, filled in for effGetInputProperties and
// effGetOutputProperties.
enum VstPinPropertiesFlags
{
    kVstPinIsActive   = 1 << 0,
    kVstPinIsStereo   = 1 << 1,     // first channel of a stereo pair
    kVstPinUseSpeaker = 1 << 2      // arrangementType is valid
};

struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags;                 // VstPinPropertiesFlags
    VstInt32 arrangementType;       // VstSpeakerArrangementType
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

//==============================================================================
// Speakers and arrangements, exchanged through effSetSpeakerArrangement and
// effGetSpeakerArrangement.
enum VstSpeakerType
{
    kSpeakerL    = 1,
    kSpeakerR    = 2,
    kSpeakerC    = 3,
    kSpeakerLfe  = 4,
    kSpeakerLs   = 5,
    kSpeakerRs   = 6,
    kSpeakerLc   = 7,
    kSpeakerRc   = 8,
    kSpeakerS    = 9,
    kSpeakerSl   = 10,
    kSpeakerSr   = 11,
    kSpeakerTm   = 12,
    kSpeakerTfl  = 13,
    kSpeakerTfc  = 14,
    kSpeakerTfr  = 15,
    kSpeakerTrl  = 16,
    kSpeakerTrc  = 17,
    kSpeakerTrr  = 18,
    kSpeakerLfe2 = 19
};

enum VstSpeakerArrangementType
{
    kSpeakerArrUserDefined     = -2,
    kSpeakerArrEmpty           = -1,
    kSpeakerArrMono            = 0,
    kSpeakerArrStereo          = 1,
    kSpeakerArrStereoSurround  = 2,
    kSpeakerArrStereoCenter    = 3,
    kSpeakerArrStereoSide      = 4,
    kSpeakerArrStereoCLfe      = 5,
    kSpeakerArr30Cine          = 6,
    kSpeakerArr30Music         = 7,
    kSpeakerArr31Cine          = 8,
    kSpeakerArr31Music         = 9,
    kSpeakerArr40Cine          = 10,
    kSpeakerArr40Music         = 11,
    kSpeakerArr41Cine          = 12,
    kSpeakerArr41Music         = 13,
    kSpeakerArr50              = 14,
    kSpeakerArr51              = 15,
    kSpeakerArr60Cine          = 16,
    kSpeakerArr60Music         = 17,
    kSpeakerArr61Cine          = 18,
    kSpeakerArr61Music         = 19,
    kSpeakerArr70Cine          = 20,
    kSpeakerArr70Music         = 21,
    kSpeakerArr71Cine          = 22,
    kSpeakerArr71Music         = 23,
    kSpeakerArr80Cine          = 24,
    kSpeakerArr80Music         = 25,
    kSpeakerArr81Cine          = 26,
    kSpeakerArr81Music         = 27,
    kSpeakerArr102             = 28
};

struct VstSpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kVstMaxNameLen];
    VstInt32 type;                  // VstSpeakerType
    char future[28];
};

struct VstSpeakerArrangement
{
    VstInt32 type;                  // VstSpeakerArrangementType
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];   // more follow when numChannels exceeds 8
};

#endif // ZOLI_VST2_EXTENSIONS_H
