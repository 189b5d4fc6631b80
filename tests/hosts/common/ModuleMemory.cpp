/*
 * Gives the address ranges of a loaded binary's writable sections or segments, and a reader of
 * this process's memory that reports failure instead of faulting. There is one version for Windows
 * and one for ELF systems. On Windows the ranges come from the PE headers at the module's base.
 * Elsewhere dl_iterate_phdr walks the loaded objects and a Search stops at the object it wants.
 * Reads go through ReadProcessMemory or /proc/self/mem.
 */
#include "ModuleMemory.h"

#ifdef _WIN32
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <dlfcn.h>
 #include <fcntl.h>
 #include <link.h>
 #include <unistd.h>
#endif

namespace ModuleMemory
{
#ifdef _WIN32

std::vector<LoadRegistrations::Range> writableDataOf (void* handle)
{
    std::vector<LoadRegistrations::Range> ranges;
    const auto* base = static_cast<const unsigned char*> (handle);

    if (base == nullptr)
        return ranges;

    // A loaded image keeps its headers at its base.
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*> (base + dos->e_lfanew);
    const auto* section = IMAGE_FIRST_SECTION (nt);

    // Only sections marked writable are kept, each with its size in memory.
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
        if ((section->Characteristics & IMAGE_SCN_MEM_WRITE) != 0)
            ranges.push_back ({ (std::uintptr_t) base + section->VirtualAddress, (std::size_t) section->Misc.VirtualSize });

    return ranges;
}

LoadRegistrations::Reader ownMemoryReader()
{
    return [] (std::uintptr_t address, void* destination, std::size_t size)
    {
        SIZE_T got = 0;
        // A partial read counts as a failure.
        return ::ReadProcessMemory (::GetCurrentProcess(), (LPCVOID) address, destination, size, &got) != 0
                && got == size;
    };
}

#else

namespace
{
    struct Search
    {
        bool program;
        ElfW(Addr) base;
        std::vector<LoadRegistrations::Range> ranges;
    };

    // A nonzero return ends dl_iterate_phdr, so the walk stops after the one object that was
    // wanted.
    int collectWritableSegments (dl_phdr_info* info, size_t, void* context)
    {
        auto& search = *static_cast<Search*> (context);

        // The program itself comes first.
        if (! search.program && info->dlpi_addr != search.base)
            return 0;

        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
        {
            const auto& segment = info->dlpi_phdr[i];

            // p_memsz, not the size in the file, so the zero-initialised tail of the segment is
            // scanned too.
            if (segment.p_type == PT_LOAD && (segment.p_flags & PF_W) != 0)
                search.ranges.push_back ({ (std::uintptr_t) (info->dlpi_addr + segment.p_vaddr),
                                           (std::size_t) segment.p_memsz });
        }

        return 1;
    }
}

std::vector<LoadRegistrations::Range> writableDataOf (void* handle)
{
    link_map* map = nullptr;

    // l_addr from the link map is the load bias, which dl_iterate_phdr reports as dlpi_addr for
    // the same object.
    if (handle == nullptr || ::dlinfo (handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return {};

    Search search { false, map->l_addr, {} };
    ::dl_iterate_phdr (&collectWritableSegments, &search);
    return search.ranges;
}

std::vector<LoadRegistrations::Range> writableDataOfProgram()
{
    Search search { true, 0, {} };
    ::dl_iterate_phdr (&collectWritableSegments, &search);
    return search.ranges;
}

LoadRegistrations::Reader ownMemoryReader()
{
    // Reads through the process's memory file fail where a plain read would fault.
    static const int memory = ::open ("/proc/self/mem", O_RDONLY | O_CLOEXEC);

    return [] (std::uintptr_t address, void* destination, std::size_t size)
    {
        // The file offset is the address itself; a short read, or a file that failed to open,
        // fails the read.
        return memory >= 0 && ::pread (memory, destination, size, (off_t) address) == (ssize_t) size;
    };
}

#endif
}
