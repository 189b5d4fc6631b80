// zoli_load_probe <plug-in library>
// Loads the library as a host would (its static initialisers run) and
// reports what it registered while loading.

#include "ProbeReport.h"

#include <dlfcn.h>
#include <unistd.h>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <plug-in library>\n", argv[0]);
        return 2;
    }

    auto* library = ::dlopen (argv[1], RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
    {
        std::fprintf (stderr, "FAIL %s: %s\n", argv[1], ::dlerror());
        return 1;
    }

    // Ended here: the library was loaded, not used, so none of its static
    // objects need tidying.
    ::_exit (reportLoadRegistrations (argv[1], ModuleMemory::writableDataOf (library)));
}
