/*******************************************************************************
 The block below describes the module to JUCE's module loader.

 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 mxq_plugin_vantor
  vendor:             havrel
  version:            1.1.1
  name:               Havrel plug-in framework
  description:        Preset library, preset files and their user interface for Havrel Audio plug-ins
  dependencies:       mxq_brantle_juce
  minimumCppStandard: 17

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define MXQ_PLUGIN_VANTOR_H_INCLUDED

#include <mxq_brantle_juce/mxq_brantle_juce.h>

// presets
#include "presets/LibraryFile.h"
#include "presets/LibraryDiskOperations.h"
#include "presets/CrossDiskMove.h"
#include "presets/FreedesktopTrash.h"
#include "presets/LibraryDiskFile.h"
#include "presets/ReadOnlyLibraryFile.h"
#include "presets/LibrarySuperRoot.h"
#include "presets/SettingsFolders.h"
#include "presets/PresetMetadata.h"
#include "presets/ConfigurationTarget.h"

// ui
#include "ui/DesktopOpener.h"
#include "ui/ButtonWithSmallArrow.h"
#include "ui/ConfigurationManagerView.h"
#include "ui/PresetManagerPimpl.h"
#include "ui/PresetFileOperations.h"
#include "ui/PresetManagerTree.h"

#include "ui/PresetSaveWindow.h"
#include "ui/TopBarLoadMenu.h"
#include "ui/PresetNameDisplay.h"
#include "ui/TopBar.h"

