#pragma once

#include <string>

/** Where the tests find the finished DLLs: the folder named by the
    environment variable ZOLI_TEST_DLL_DIR (build-windows/out when the build
    runs them), so that the files tested are the files shipped.
*/
namespace WindowsDlls
{
    /** Path of the named DLL in that folder. */
    std::string path (const char* fileName);

    /** The DLL of the architecture this program was built for. */
    const char* ownArchitectureName();
}
