/*******************************************************************************
 The block below describes the module to JUCE's module loader.

 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 mxq_brantle_juce
  vendor:             havrel
  version:            1.1.1
  name:               Havrel framework core
  description:        Controls, look-and-feel, services and data view shared by Havrel Audio products
  dependencies:       juce_gui_basics, juce_audio_processors, juce_cryptography
  minimumCppStandard: 17

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define MXQ_BRANTLE_JUCE_H_INCLUDED

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_cryptography/juce_cryptography.h>

// Each role's headers are listed here, in dependency order.
#include "graphics/Palette.h"
#include "graphics/GradientFill.h"
#include "assets/RenamedTypeface.h"
#include "assets/SharedAssets.h"
#include "look_and_feel/LookAndFeelMX.h"
#include "look_and_feel/SliderTextBoxes.h"
#include "music/NoteHelpers.h"
#include "controls/LabelMX.h"
#include "controls/ValuePopup.h"
#include "controls/SliderBase.h"
#include "controls/KnobStyle.h"
#include "controls/KnobGeometry.h"
#include "controls/KnobLaf.h"
#include "controls/Knob.h"
#include "controls/PushButton.h"

// Services
// files
#include "files/RegularFileReader.h"
#include "files/NoReplaceRename.h"
#include "files/KeepAside.h"

// messaging
#include "messaging/Message.h"
#include "messaging/MxqMessageHandler.h"
#include "messaging/MessageRouter.h"
#include "messaging/MessageRouterProxy.h"
#include "messaging/AutoMessageHandler.h"

// error_handling
#include "error_handling/LogEntry.h"
#include "error_handling/AlternateSignalStack.h"
#include "error_handling/CrashReportRoutine.h"
#include "error_handling/ErrorAlertGate.h"
#include "error_handling/AnalyticsManager.h"

// memory
#include "memory/GarbageCollectedObject.h"
#include "memory/GarbageCollector.h"

// serialisation
#include "serialisation/Serializable.h"
#include "serialisation/SerializableFactory.h"
#include "serialisation/ByteReader.h"
#include "serialisation/EncodedImage.h"
#include "serialisation/PictureDecoders.h"
#include "serialisation/SerializableImage.h"
#include "serialisation/Utf8Check.h"
#include "serialisation/VarComparison.h"
#include "serialisation/TreePropertyValues.h"
#include "serialisation/KeyPositionTable.h"
#include "serialisation/XmlTextCheck.h"
#include "serialisation/XmlTreeAssembler.h"
#include "serialisation/XmlTreeReader.h"
#include "serialisation/XmlTreeWriter.h"
#include "serialisation/XmlReadBackCheck.h"

// interprocess
#include "interprocess/PrivateRuntimeFolder.h"
#include "interprocess/CrossProcessLock.h"
#include "interprocess/UserFileLock.h"
#include "interprocess/AnnouncementChannel.h"
#include "interprocess/DatagramAnnouncementChannel.h"

// options
#include "options/OptionsComposition.h"
#include "options/AppOptions.h"

// crypto (its key copies are wiped as the credentials' are)
#include "credentials/SecureZero.h"
#include "crypto/TreeDataCheck.h"
#include "crypto/BlowFishExtended.h"
#include "crypto/BlowFishExtendedTests.h"

// credentials
#include "credentials/KeyData.h"
#include "credentials/PrivateFile.h"
#include "credentials/LocalKeyData.h"
#include "credentials/StoredCredentials.h"
#include "credentials/StoredCredentialsUnitTest.h"

// dialogs
#include "dialogs/GenericDialogText.h"
#include "dialogs/GenericDialog.h"
#include "dialogs/StandardDialogs.h"
#include "dialogs/BasicWindowHolder.h"

// Data view
// data_view
#include "data_view/DataViewColours.h"
#include "data_view/DataViewController.h"
#include "data_view/DataViewSelection.h"
#include "data_view/DVMarker.h"
#include "data_view/DVMarkerController.h"
#include "data_view/DVRulerMarkerComponent.h"
#include "data_view/DataViewRuler.h"
#include "data_view/DataViewTimeRuler.h"
#include "data_view/DataChannel.h"
#include "data_view/DataViewCursor.h"
#include "data_view/DataChannelView.h"
#include "data_view/DataChannelVerticalAxis.h"
#include "data_view/DataViewOverview.h"

