// Windows' own headers come before JUCE's, as in JUCE's modules, for the
// file operations that call the system directly.
#ifdef _WIN32
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>
#endif

#include "mxq_plugin_vantor.h"

// presets
#include "presets/LibraryFile.cpp"
#include "presets/LibraryDiskOperations.cpp"
#include "presets/CrossDiskMove.cpp"
#include "presets/FreedesktopTrash.cpp"
#include "presets/LibraryDiskFile.cpp"
#include "presets/ReadOnlyLibraryFile.cpp"
#include "presets/LibrarySuperRoot.cpp"
#include "presets/SettingsFolders.cpp"
#include "presets/PresetMetadata.cpp"
#include "presets/ConfigurationTarget.cpp"
#include "presets/ConfigurationTargetNavigation.cpp"

// ui
#include "ui/DesktopOpener.cpp"
#include "ui/ButtonWithSmallArrow.cpp"
#include "ui/ConfigurationManagerView.cpp"
#include "ui/PresetFileOperations.cpp"
#include "ui/PresetManagerTree.cpp"

#include "ui/PresetSaveWindow.cpp"
#include "ui/TopBarLoadMenu.cpp"
#include "ui/PresetNameDisplay.cpp"
#include "ui/TopBar.cpp"

