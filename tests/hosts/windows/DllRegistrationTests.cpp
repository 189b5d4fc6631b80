// What the framework registers while the DLL loads, read from the loaded
// DLL's own data: JUCE's list of unit tests holds the framework's two tests,
// and the serialisation registry holds the image type.

#include "LoadRegistrations.h"
#include "ModuleMemory.h"
#include "WindowsDlls.h"

#include <gtest/gtest.h>

#include <iostream>

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

TEST (WindowsDllRegistrations, TheFrameworkRegistersItsTestsAndImageTypeAtLoad)
{
    const auto path = WindowsDlls::path (WindowsDlls::ownArchitectureName());
    const auto module = ::LoadLibraryA (path.c_str());
    ASSERT_NE (module, nullptr) << path << ": error " << ::GetLastError();

    const auto found = LoadRegistrations::find (ModuleMemory::writableDataOf (module), ModuleMemory::ownMemoryReader());
    const auto missing = LoadRegistrations::missingFrameworkRegistrations (found);

    for (const auto& line : missing)
        ADD_FAILURE() << line;

    if (! missing.empty())
        std::cout << LoadRegistrations::describe (found);
}
