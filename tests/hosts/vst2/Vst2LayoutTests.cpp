// The binary layout of Zoli's description of the VST 2.4 interface, against
// the layout existing hosts compiled on x86_64 expect. A field of the wrong
// width or in the wrong place still compiles and even works with our own
// test host; only a real host would read garbage.

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
    // One row per checked field, holding the offset and width the compiler gives the field in this
    // build next to the ones an x86_64 host expects, so each comparison in the test uses numbers
    // from the same row.
    struct FieldCase
    {
        // Built by FIELD as "type::field", and the only member PrintTo shows, so a failing row is
        // named rather than dumped as raw bytes.
        const char* name;
        std::size_t offset, expectedOffset;
        std::size_t size, expectedSize;
    };

    // gtest finds this overload by argument-dependent lookup because it sits in the same namespace
    // as FieldCase; without it the parameter would be printed as a byte dump.
    void PrintTo (const FieldCase& row, std::ostream* os) { *os << row.name; }

    // The same pairing for a whole record, covering its size and its alignment; alignment decides
    // the padding a host expects where the record sits inside another record or an array.
    struct SizeCase
    {
        const char* name;
        std::size_t size, expectedSize;
        std::size_t alignment, expectedAlignment;
    };

    // Names a record row by its type alone, the only text SizeCase carries.
    void PrintTo (const SizeCase& row, std::ostream* os) { *os << row.name; }
}

// Turns type and field into the row's name and measures the member with offsetof and sizeof on the
// compiled header. FIELD (AEffect, flags, 56, 4), for example, measures AEffect::flags and expects
// it at byte 56, four bytes wide.
#define FIELD(type, field, offset, size) \
    FieldCase { #type "::" #field, offsetof (type, field), offset, sizeof (type::field), size }

// Measures the whole record with sizeof and alignof, so the row holds both what this build gives
// and what the host side expects.
#define RECORD(type, size, alignment) \
    SizeCase { #type, sizeof (type), size, alignof (type), alignment }

#if defined (__x86_64__)

// Holds no state of its own; each instantiation below adds a named group of rows to this one test.
class Vst2FieldLayoutTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P (Vst2FieldLayoutTest, FieldSitsWhereHostsReadIt)
{
    // Both checks are EXPECTs, so a bad row reports its offset and its width together instead of
    // stopping at the first one.
    EXPECT_EQ (GetParam().offset, GetParam().expectedOffset);
    EXPECT_EQ (GetParam().size, GetParam().expectedSize);
}

// The gaps come from padding before 8-byte fields. flags ends at 60, but resvd1 is expected at 64,
// and future ends at 136 + 56 = 192, the record size checked below.
INSTANTIATE_TEST_SUITE_P (EffectRecord, Vst2FieldLayoutTest, ::testing::Values (
    FIELD (AEffect, magic,                  0,  4),
    FIELD (AEffect, dispatcher,             8,  8),
    FIELD (AEffect, process,                16, 8),
    FIELD (AEffect, setParameter,           24, 8),
    FIELD (AEffect, getParameter,           32, 8),
    FIELD (AEffect, numPrograms,            40, 4),
    FIELD (AEffect, numParams,              44, 4),
    FIELD (AEffect, numInputs,              48, 4),
    FIELD (AEffect, numOutputs,             52, 4),
    FIELD (AEffect, flags,                  56, 4),
    FIELD (AEffect, resvd1,                 64, 8),
    FIELD (AEffect, resvd2,                 72, 8),
    FIELD (AEffect, initialDelay,           80, 4),
    FIELD (AEffect, unusedRealQualities,    84, 4),
    FIELD (AEffect, unusedOffQualities,     88, 4),
    FIELD (AEffect, unusedIoRatio,          92, 4),
    FIELD (AEffect, object,                 96, 8),
    FIELD (AEffect, user,                   104, 8),
    FIELD (AEffect, uniqueID,               112, 4),
    FIELD (AEffect, version,                116, 4),
    FIELD (AEffect, processReplacing,       120, 8),
    FIELD (AEffect, processDoubleReplacing, 128, 8),
    FIELD (AEffect, future,                 136, 56)));

// Eight 8-byte fields end at 64, then six 4-byte fields fill the record to 64 + 6 × 4 = 88, the
// size checked below, with no padding.
INSTANTIATE_TEST_SUITE_P (TimeInfo, Vst2FieldLayoutTest, ::testing::Values (
    FIELD (VstTimeInfo, samplePos,          0,  8),
    FIELD (VstTimeInfo, sampleRate,         8,  8),
    FIELD (VstTimeInfo, nanoSeconds,        16, 8),
    FIELD (VstTimeInfo, ppqPos,             24, 8),
    FIELD (VstTimeInfo, tempo,              32, 8),
    FIELD (VstTimeInfo, barStartPos,        40, 8),
    FIELD (VstTimeInfo, cycleStartPos,      48, 8),
    FIELD (VstTimeInfo, cycleEndPos,        56, 8),
    FIELD (VstTimeInfo, timeSigNumerator,   64, 4),
    FIELD (VstTimeInfo, timeSigDenominator, 68, 4),
    FIELD (VstTimeInfo, smpteOffset,        72, 4),
    FIELD (VstTimeInfo, smpteFrameRate,     76, 4),
    FIELD (VstTimeInfo, samplesToNextClock, 80, 4),
    FIELD (VstTimeInfo, flags,              84, 4)));

// VstEvents::reserved is expected at 8 after a 4-byte numEvents, leaving four bytes of padding.
// VstMidiSysexEvent likewise skips from dumpBytes, which ends at 20, to resvd1 at 24.
INSTANTIATE_TEST_SUITE_P (Events, Vst2FieldLayoutTest, ::testing::Values (
    FIELD (VstEvent, type,                      0,  4),
    FIELD (VstEvent, byteSize,                  4,  4),
    FIELD (VstEvent, deltaFrames,               8,  4),
    FIELD (VstEvent, flags,                     12, 4),
    FIELD (VstEvent, data,                      16, 16),
    FIELD (VstEvents, numEvents,                0,  4),
    FIELD (VstEvents, reserved,                 8,  8),
    FIELD (VstEvents, events,                   16, 16),
    FIELD (VstMidiEvent, type,                  0,  4),
    FIELD (VstMidiEvent, byteSize,              4,  4),
    FIELD (VstMidiEvent, deltaFrames,           8,  4),
    FIELD (VstMidiEvent, flags,                 12, 4),
    FIELD (VstMidiEvent, noteLength,            16, 4),
    FIELD (VstMidiEvent, noteOffset,            20, 4),
    FIELD (VstMidiEvent, midiData,              24, 4),
    FIELD (VstMidiEvent, detune,                28, 1),
    FIELD (VstMidiEvent, noteOffVelocity,       29, 1),
    FIELD (VstMidiEvent, reserved1,             30, 1),
    FIELD (VstMidiEvent, reserved2,             31, 1),
    FIELD (VstMidiSysexEvent, type,             0,  4),
    FIELD (VstMidiSysexEvent, byteSize,         4,  4),
    FIELD (VstMidiSysexEvent, deltaFrames,      8,  4),
    FIELD (VstMidiSysexEvent, flags,            12, 4),
    FIELD (VstMidiSysexEvent, dumpBytes,        16, 4),
    FIELD (VstMidiSysexEvent, resvd1,           24, 8),
    FIELD (VstMidiSysexEvent, sysexDump,        32, 8),
    FIELD (VstMidiSysexEvent, resvd2,           40, 8)));

// speakers spans 896 bytes, which is 8 × 112, the size of VstSpeakerProperties below, and 8 + 896
// = 904 gives the arrangement's size.
INSTANTIATE_TEST_SUITE_P (PinsSpeakersAndEditor, Vst2FieldLayoutTest, ::testing::Values (
    FIELD (VstPinProperties, label,              0,   64),
    FIELD (VstPinProperties, flags,              64,  4),
    FIELD (VstPinProperties, arrangementType,    68,  4),
    FIELD (VstPinProperties, shortLabel,         72,  8),
    FIELD (VstPinProperties, future,             80,  48),
    FIELD (VstSpeakerProperties, azimuth,        0,   4),
    FIELD (VstSpeakerProperties, elevation,      4,   4),
    FIELD (VstSpeakerProperties, radius,         8,   4),
    FIELD (VstSpeakerProperties, reserved,       12,  4),
    FIELD (VstSpeakerProperties, name,           16,  64),
    FIELD (VstSpeakerProperties, type,           80,  4),
    FIELD (VstSpeakerProperties, future,         84,  28),
    FIELD (VstSpeakerArrangement, type,          0,   4),
    FIELD (VstSpeakerArrangement, numChannels,   4,   4),
    FIELD (VstSpeakerArrangement, speakers,      8,   896),
    FIELD (ERect, top,                           0,   2),
    FIELD (ERect, left,                          2,   2),
    FIELD (ERect, bottom,                        4,   2),
    FIELD (ERect, right,                         6,   2)));

// The same pattern as the field fixture, with one row per record.
class Vst2RecordSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P (Vst2RecordSizeTest, RecordHasTheInterfaceSizeAndAlignment)
{
    EXPECT_EQ (GetParam().size, GetParam().expectedSize);
    EXPECT_EQ (GetParam().alignment, GetParam().expectedAlignment);
}

// The expected alignment is 8 for records with an 8-byte field and 2 for ERect, whose fields are
// all 2 bytes wide. A record whose size matches but whose alignment differs would still shift
// fields when nested.
INSTANTIATE_TEST_SUITE_P (Records, Vst2RecordSizeTest, ::testing::Values (
    RECORD (AEffect,               192, 8),
    RECORD (VstTimeInfo,           88,  8),
    RECORD (VstEvent,              32,  4),
    RECORD (VstEvents,             32,  8),
    RECORD (VstMidiEvent,          32,  4),
    RECORD (VstMidiSysexEvent,     48,  8),
    RECORD (VstPinProperties,      128, 4),
    RECORD (VstSpeakerProperties,  112, 4),
    RECORD (VstSpeakerArrangement, 904, 4),
    RECORD (ERect,                 8,   2)));

// Integers that carry pointers through the dispatcher must be pointer-wide,
// and the fixed-width ones must not follow the platform's long.
TEST (Vst2IntegerTypes, HaveTheInterfaceWidths)
{
    EXPECT_EQ (sizeof (VstInt16), 2u);
    EXPECT_EQ (sizeof (VstInt32), 4u);
    EXPECT_EQ (sizeof (VstInt64), 8u);
    // Compared with the pointer width of this build, because pointers pass through this type.
    EXPECT_EQ (sizeof (VstIntPtr), sizeof (void*));
    // Converting -1 gives a negative value only for a signed type; an unsigned one would wrap to
    // its maximum and fail this check.
    EXPECT_TRUE (VstIntPtr (-1) < 0) << "VstIntPtr must be signed";
}

#else

TEST (Vst2Layout, OnlyCheckedOnX8664)
{
    // On other targets the suite reports one skipped test rather than passing silently with
    // nothing checked.
    GTEST_SKIP() << "the expected offsets are those of x86_64";
}

#endif
