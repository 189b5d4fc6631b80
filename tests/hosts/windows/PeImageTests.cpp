// Both DLLs as the Windows loader sees them: the machine they are built for,
// the entry points they export and the libraries they need. A host offers
// only Windows' own libraries, so anything else imported (the mingw runtime,
// winpthreads, zlib) would keep the plug-in from loading on a clean machine.

#include "PeImage.h"
#include "WindowsDlls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <set>
#include <string>

namespace
{
    struct DllCase
    {
        const char* fileName;
        std::uint16_t machine;
        bool pe32Plus;
        std::set<std::string> exports;
    };

    void PrintTo (const DllCase& row, std::ostream* os) { *os << row.fileName; }

    std::string lowerCase (std::string text)
    {
        std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
        return text;
    }

    // Libraries every Windows installation has in its system folder.
    const std::set<std::string> systemLibraries {
        "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
        "ole32.dll", "oleaut32.dll", "comdlg32.dll", "comctl32.dll", "shlwapi.dll",
        "version.dll", "winmm.dll", "wininet.dll", "ws2_32.dll", "wsock32.dll",
        "imm32.dll", "rpcrt4.dll", "msvcrt.dll", "dxgi.dll", "d2d1.dll",
        "dwrite.dll", "opengl32.dll", "crypt32.dll", "winspool.drv", "uxtheme.dll"
    };

    class PeImageTest : public ::testing::TestWithParam<DllCase>
    {
    protected:
        PeImage image { WindowsDlls::path (GetParam().fileName) };
    };
}

TEST_P (PeImageTest, IsADllForItsMachine)
{
    EXPECT_EQ (image.getMachine(), GetParam().machine);
    EXPECT_EQ (image.isPe32Plus(), GetParam().pe32Plus);
    EXPECT_TRUE (image.isDll());
}

TEST_P (PeImageTest, ExportsExactlyTheEntryPoints)
{
    std::set<std::string> names;

    for (const auto& entry : image.getExports())
        names.insert (entry.first);

    EXPECT_EQ (names, GetParam().exports);
}

TEST_P (PeImageTest, EveryNameLeadsToTheSameEntry)
{
    const auto& exports = image.getExports();
    const auto entry = exports.find ("VSTPluginMain");
    ASSERT_NE (entry, exports.end());
    EXPECT_NE (entry->second, 0u);

    for (const auto& other : exports)
        EXPECT_EQ (other.second, entry->second) << other.first << " is not a second name of VSTPluginMain";
}

TEST_P (PeImageTest, ImportsOnlySystemLibraries)
{
    EXPECT_FALSE (image.getImports().empty());

    for (const auto& library : image.getImports())
        EXPECT_EQ (systemLibraries.count (lowerCase (library)), 1u) << library << " is not a Windows system library";
}

INSTANTIATE_TEST_SUITE_P (Deliverables, PeImageTest, ::testing::Values (
    DllCase { "Zoli.dll",   PeImage::machineAmd64, true,  { "VSTPluginMain" } },
    DllCase { "Zoli32.dll", PeImage::machineI386,  false, { "VSTPluginMain", "main" } }),
    [] (const auto& info) { return std::string (info.param.pe32Plus ? "x86_64" : "i386"); });
