// Windows' own headers come before JUCE's, as in JUCE's modules, for the
// few services that call the system directly.
#ifdef _WIN32
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>
#endif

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
// files
#include "files/RegularFileReader.cpp"
#include "files/NoReplaceRename.cpp"
#include "files/KeepAside.cpp"

// messaging
#include "messaging/MxqMessageHandler.cpp"
#include "messaging/MessageRouter.cpp"
#include "messaging/MessageRouterProxy.cpp"

// error_handling
#include "error_handling/LogEntry.cpp"
#include "error_handling/AlternateSignalStack.cpp"
#include "error_handling/CrashReportRoutine.cpp"
#include "error_handling/ErrorAlertGate.cpp"
#include "error_handling/AnalyticsManager.cpp"

// The framework's two unit tests register with JUCE at load before the
// collector's and the registry's statics are made.
#include "crypto/BlowFishExtendedTests.cpp"
#include "credentials/StoredCredentialsUnitTest.cpp"

// memory
#include "memory/GarbageCollector.cpp"
#include "memory/GarbageCollectedObject.cpp"

// serialisation
#include "serialisation/Serializable.cpp"
#include "serialisation/SerializableFactory.cpp"
#include "serialisation/EncodedImage.cpp"
#include "serialisation/PictureDecoders.cpp"
#include "serialisation/SerializableImage.cpp"
#include "serialisation/Utf8Check.cpp"
#include "serialisation/VarComparison.cpp"
#include "serialisation/TreePropertyValues.cpp"
#include "serialisation/XmlTextCheck.cpp"
#include "serialisation/XmlTreeAssembler.cpp"
#include "serialisation/XmlTreeReader.cpp"
#include "serialisation/XmlTreeWriter.cpp"
#include "serialisation/XmlReadBackCheck.cpp"

// interprocess
#include "interprocess/PrivateRuntimeFolder.cpp"
#include "interprocess/UserFileLock.cpp"
#include "interprocess/DatagramAnnouncementChannel.cpp"

// options
#include "options/OptionsComposition.cpp"
#include "options/AppOptions.cpp"

// crypto
#include "crypto/TreeDataCheck.cpp"
#include "crypto/BlowFishExtended.cpp"

// credentials
#include "credentials/PrivateFile.cpp"
#include "credentials/LocalKeyData.cpp"
#include "credentials/StoredCredentials.cpp"

// dialogs
#include "dialogs/GenericDialogText.cpp"
#include "dialogs/GenericDialog.cpp"
#include "dialogs/StandardDialogs.cpp"
#include "dialogs/BasicWindowHolder.cpp"

// Data view
// data_view
#include "data_view/DataViewColours.cpp"
#include "data_view/DataViewController.cpp"
#include "data_view/DataViewSelection.cpp"
#include "data_view/DVMarkerController.cpp"
#include "data_view/DVRulerMarkerComponent.cpp"
#include "data_view/DataViewRuler.cpp"
#include "data_view/DataViewTimeRuler.cpp"
#include "data_view/DataViewCursor.cpp"
#include "data_view/DataChannelView.cpp"
#include "data_view/DataChannelVerticalAxis.cpp"
#include "data_view/DataViewOverview.cpp"

