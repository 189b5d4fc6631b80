// The whole module is one translation unit, so anything in it that registers
// itself at load stays linked as long as any part of the module is used.
#include "mxq_brantle_juce.h"

// Each role's sources are listed here.
#include "graphics/Palette.cpp"
#include "graphics/GradientFill.cpp"
#include "assets/RenamedTypeface.cpp"
#include "assets/SharedAssets.cpp"
#include "look_and_feel/LookAndFeelMX.cpp"
#include "look_and_feel/LookAndFeelMXButtons.cpp"
#include "look_and_feel/LookAndFeelMXSliders.cpp"
#include "look_and_feel/LookAndFeelMXAlerts.cpp"
#include "look_and_feel/LookAndFeelMXBrowsers.cpp"
#include "look_and_feel/SliderTextBoxes.cpp"
#include "music/NoteHelpers.cpp"
#include "controls/LabelMX.cpp"
#include "controls/ValuePopup.cpp"
#include "controls/SliderBase.cpp"
#include "controls/KnobGeometry.cpp"
#include "controls/KnobLaf.cpp"
#include "controls/Knob.cpp"
#include "controls/PushButton.cpp"

// Services
// messaging

// error_handling

// memory
#include "memory/GarbageCollector.cpp"
#include "memory/GarbageCollectedObject.cpp"

// serialisation
#include "serialisation/Serializable.cpp"
#include "serialisation/SerializableFactory.cpp"
#include "serialisation/EncodedImage.cpp"
#include "serialisation/PictureDecoders.cpp"
#include "serialisation/SerializableImage.cpp"

// interprocess

// options

// crypto
#include "crypto/TreeDataCheck.cpp"
#include "crypto/BlowFishExtended.cpp"
#include "crypto/BlowFishExtendedTests.cpp"

// credentials
#include "credentials/PrivateFile.cpp"
#include "credentials/LocalKeyData.cpp"
#include "credentials/StoredCredentials.cpp"
#include "credentials/StoredCredentialsUnitTest.cpp"

// dialogs

// Data view
// data_view

