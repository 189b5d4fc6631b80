/*
 * Builds DLL paths from the ZOLI_TEST_DLL_DIR environment variable, throwing when it is unset or
 * empty, and picks the DLL file that matches this program's pointer width.
 */
#include "WindowsDlls.h"

#include <cstdlib>
#include <stdexcept>

namespace WindowsDlls
{
    std::string path (const char* fileName)
    {
        const char* folder = std::getenv ("ZOLI_TEST_DLL_DIR");

        if (folder == nullptr || *folder == 0)
            throw std::runtime_error ("ZOLI_TEST_DLL_DIR does not name the folder of the DLLs");

        return std::string (folder) + "\\" + fileName;
    }

    const char* ownArchitectureName()
    {
        return sizeof (void*) == 8 ? "Zoli.dll" : "Zoli32.dll";
    }
}
