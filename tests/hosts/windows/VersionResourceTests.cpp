// The version block of both DLLs, read through Windows' own version API as
// Explorer and hosts read it: the identity every other format reports.

#include "ExpectedPlugin.h"
#include "WindowsDlls.h"

#include <gtest/gtest.h>

#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
    // Runs once per DLL file name; SetUp copies that DLL's whole version block into block, and the
    // tests then query it.
    class VersionResourceTest : public ::testing::TestWithParam<const char*>
    {
    protected:
        void SetUp() override
        {
            const auto path = WindowsDlls::path (GetParam());
            DWORD ignored = 0;
            // A size of 0 means Windows found no version resource, so the test stops here before
            // allocating.
            const auto size = GetFileVersionInfoSizeA (path.c_str(), &ignored);
            ASSERT_GT (size, 0u) << "no version block in " << path << " (error " << GetLastError() << ")";

            block.resize (size);
            ASSERT_TRUE (GetFileVersionInfoA (path.c_str(), 0, size, block.data()));
        }

        std::string text (const char* name)
        {
            void* value = nullptr;
            UINT length = 0;
            // Only the string table for language 0409 and code page 04B0 is searched; a string
            // that exists only under another language or code page reads as "<missing>".
            const auto key = std::string ("\\StringFileInfo\\040904B0\\") + name;

            if (! VerQueryValueA (block.data(), key.c_str(), &value, &length) || value == nullptr)
                return "<missing>";

            return static_cast<const char*> (value);
        }

        std::vector<char> block;
    };
}

TEST_P (VersionResourceTest, NamesTheProductVendorAndVersion)
{
    EXPECT_EQ (text ("ProductName"), expected::name.toStdString());
    EXPECT_EQ (text ("CompanyName"), expected::manufacturer.toStdString());
    EXPECT_EQ (text ("FileDescription"), "Zoli noise generator");
    EXPECT_EQ (text ("FileVersion"), expected::version.toStdString());
    EXPECT_EQ (text ("ProductVersion"), expected::version.toStdString());
    // Each DLL has to name its own file, so the two DLLs are checked against different values
    // here.
    EXPECT_EQ (text ("OriginalFilename"), GetParam());
}

TEST_P (VersionResourceTest, NumericVersionIsOnePointOnePointOne)
{
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE (VerQueryValueA (block.data(), "\\", &value, &length));
    ASSERT_GE (length, sizeof (VS_FIXEDFILEINFO));

    const auto& info = *static_cast<const VS_FIXEDFILEINFO*> (value);
    EXPECT_EQ (info.dwSignature, 0xfeef04bdu);
    EXPECT_EQ (info.dwFileVersionMS, 0x00010001u);
    EXPECT_EQ (info.dwFileVersionLS, 0x00010000u);
    EXPECT_EQ (info.dwProductVersionMS, 0x00010001u);
    EXPECT_EQ (info.dwFileType, (DWORD) VFT_DLL);
}

// The values are listed x86_64 first, so index 0 names the 64-bit DLL.
INSTANTIATE_TEST_SUITE_P (Deliverables, VersionResourceTest, ::testing::Values ("Zoli.dll", "Zoli32.dll"),
                          [] (const auto& info) { return std::string (info.index == 0 ? "x86_64" : "i386"); });
