// LD_PRELOAD=<this library> <plug-in program>
// Reports what a program registered while loading: it takes the program's
// place once its static initialisers have run, before its main, and ends it
// there, so that the program never opens a window or a device.

#include "ProbeReport.h"

#include <dlfcn.h>
#include <unistd.h>

namespace
{
    int probeInsteadOfMain (int, char** argv, char**)
    {
        ::_exit (reportLoadRegistrations (argv[0], ModuleMemory::writableDataOfProgram()));
    }
}

// The C library's start of every program, which runs the program's static
// initialisers and then calls its main.
extern "C" __attribute__ ((visibility ("default")))
int __libc_start_main (int (*main) (int, char**, char**), int argc, char** argv,
                       void* init, void* fini, void* rtldFini, void* stackEnd)
{
    using Start = int (*) (int (*) (int, char**, char**), int, char**, void*, void*, void*, void*);
    const auto start = reinterpret_cast<Start> (::dlsym (RTLD_NEXT, "__libc_start_main"));

    if (start == nullptr)
        ::_exit (127);

    (void) main;
    return start (&probeInsteadOfMain, argc, argv, init, fini, rtldFini, stackEnd);
}
