/*
 * Parses a PE file held wholly in memory: the constructor reads the bytes, checks the DOS and PE
 * signatures, takes the machine, the DLL flag and the PE32 or PE32+ layout from the COFF and
 * optional headers, and records the section table. The section table has to be read before the
 * export and import directories, because both are located by RVA and offsetOf turns an RVA into a
 * file offset through those sections. Every header read goes through read16 or read32, which check
 * bounds, and every malformed field ends in fail's runtime_error, so a PeImage that constructs has
 * been parsed to the end.
 */
#include "PeImage.h"

#include <fstream>
#include <stdexcept>

namespace
{
    [[noreturn]] void fail (const std::string& what)
    {
        throw std::runtime_error ("not a well-formed PE image: " + what);
    }

    // Offsets inside the headers, from the PE/COFF format.
    constexpr std::size_t dosNewHeaderOffset = 0x3c;
    constexpr std::size_t coffHeaderSize = 20;
    constexpr std::size_t sectionHeaderSize = 40;
    constexpr std::uint16_t pe32Magic = 0x10b, pe32PlusMagic = 0x20b;
    constexpr std::uint16_t dllCharacteristic = 0x2000;
    constexpr std::uint32_t exportDirectory = 0, importDirectory = 1;
}

PeImage::PeImage (const std::string& path)
{
    std::ifstream file (path, std::ios::binary | std::ios::ate);

    if (! file)
        throw std::runtime_error ("cannot open " + path);

    // Opening with ios::ate leaves the read position at the end, so tellg gives the file size
    // before seeking back to the start.
    bytes.resize ((std::size_t) file.tellg());
    file.seekg (0);

    if (! file.read (reinterpret_cast<char*> (bytes.data()), (std::streamsize) bytes.size()))
        throw std::runtime_error ("cannot read " + path);

    // 0x40 bytes are the least that still hold the 32-bit pointer at 0x3c to the PE header.
    if (bytes.size() < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z')
        fail ("no DOS header");

    const std::size_t pe = read32 (dosNewHeaderOffset);

    if (read32 (pe) != 0x00004550)   // "PE\0\0"
        fail ("no PE signature");

    const std::size_t coff = pe + 4;
    machine = read16 (coff);
    const auto numSections = read16 (coff + 2);
    const auto optionalSize = read16 (coff + 16);
    // Bit 0x2000 of the COFF characteristics word, two bytes past the optional header size, marks
    // a DLL.
    dll = (read16 (coff + 18) & dllCharacteristic) != 0;

    const std::size_t optional = coff + coffHeaderSize;
    const auto magic = read16 (optional);

    if (magic != pe32Magic && magic != pe32PlusMagic)
        fail ("unknown optional header");

    pe32Plus = magic == pe32PlusMagic;
    // PE32+ widens the image base and the stack and heap sizes to 64 bits, so the directory count
    // sits at 108 rather than 92, and the directory array follows 4 bytes later.
    const std::size_t numDirectoriesOffset = optional + (pe32Plus ? 108 : 92);
    const std::size_t directories = optional + (pe32Plus ? 112 : 96);
    const auto numDirectories = read32 (numDirectoriesOffset);

    const std::size_t sectionTable = optional + optionalSize;

    for (std::size_t i = 0; i < numSections; ++i)
    {
        const auto s = sectionTable + i * sectionHeaderSize;
        // A section header holds VirtualSize at +8, VirtualAddress at +12, SizeOfRawData at +16
        // and PointerToRawData at +20; they are reordered here to match Section's field order.
        sections.push_back ({ read32 (s + 12), read32 (s + 8), read32 (s + 20), read32 (s + 16) });
    }

    auto directoryRva = [&] (std::uint32_t index) -> std::uint32_t
    {
        // Each directory entry is 8 bytes, an RVA then a size, so the exports are at directories+0
        // and the imports at directories+8; an index beyond the declared count reads as 0, meaning
        // absent.
        return index < numDirectories ? read32 (directories + index * 8) : 0;
    };

    if (const auto rva = directoryRva (exportDirectory))
        readExports (rva);

    if (const auto rva = directoryRva (importDirectory))
        readImports (rva);
}

std::uint16_t PeImage::read16 (std::size_t offset) const
{
    if (offset + 2 > bytes.size())
        fail ("read past the end of the file");

    // Little-endian: the bytes 0x4c 0x01 give 0x014c.
    return (std::uint16_t) (bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t PeImage::read32 (std::size_t offset) const
{
    if (offset + 4 > bytes.size())
        fail ("read past the end of the file");

    return (std::uint32_t) bytes[offset]
         | ((std::uint32_t) bytes[offset + 1] << 8)
         | ((std::uint32_t) bytes[offset + 2] << 16)
         | ((std::uint32_t) bytes[offset + 3] << 24);
}

// Only the raw file data counts: a section at RVA 0x1000, raw offset 0x400 and raw size 0x200 maps
// 0x1010 to 0x410, but 0x1200 lies outside it.
std::size_t PeImage::offsetOf (std::uint32_t rva) const
{
    for (const auto& s : sections)
    {
        const auto size = s.rawSize;

        // The >= test comes first, so the unsigned subtraction cannot wrap.
        if (rva >= s.virtualAddress && rva - s.virtualAddress < size)
            return (std::size_t) s.rawOffset + (rva - s.virtualAddress);
    }

    fail ("an address outside every section's data");
}

std::string PeImage::stringAt (std::uint32_t rva) const
{
    auto offset = offsetOf (rva);
    std::string text;

    while (offset < bytes.size() && bytes[offset] != 0)
        text += (char) bytes[offset++];

    // Reaching the end of the file without finding a NUL ends in fail rather than returning a
    // cut-off name.
    if (offset >= bytes.size())
        fail ("a name runs past the end of the file");

    return text;
}

void PeImage::readExports (std::uint32_t rva)
{
    const auto directory = offsetOf (rva);
    // NumberOfFunctions, NumberOfNames and the RVAs of the function, name and ordinal tables lie
    // at +20 through +36 of the export directory.
    const auto numFunctions = read32 (directory + 20);
    const auto numNames = read32 (directory + 24);
    const auto functions = offsetOf (read32 (directory + 28));
    const auto names = numNames > 0 ? offsetOf (read32 (directory + 32)) : 0;
    const auto ordinals = numNames > 0 ? offsetOf (read32 (directory + 36)) : 0;

    for (std::uint32_t i = 0; i < numNames; ++i)
    {
        // The ordinal is an index into the function table, so it has to stay below numFunctions;
        // functions without a name are never recorded, and a repeated name keeps the last address.
        const auto ordinal = read16 (ordinals + i * 2);

        if (ordinal >= numFunctions)
            fail ("an export names a function that does not exist");

        exports[stringAt (read32 (names + i * 4))] = read32 (functions + ordinal * 4u);
    }
}

void PeImage::readImports (std::uint32_t rva)
{
    // One 20-byte descriptor per library, closed by an empty one.
    for (auto descriptor = offsetOf (rva);; descriptor += 20)
    {
        const auto nameRva = read32 (descriptor + 12);

        // A descriptor counts as the terminator only when both its name RVA and its first field
        // are zero.
        if (nameRva == 0 && read32 (descriptor) == 0)
            break;

        imports.push_back (stringAt (nameRva));
    }
}
