#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/** What the Windows loader and a host read from a DLL's PE headers: the
    machine it was built for, the names it exports and the libraries it
    imports. The file is read, never loaded, so any architecture can be
    inspected from any program.
*/
class PeImage
{
public:
    static constexpr std::uint16_t machineI386  = 0x014c;
    static constexpr std::uint16_t machineAmd64 = 0x8664;

    /** Reads the file; throws std::runtime_error, naming what is wrong, if it
        cannot be read or is not a well-formed PE image.
    */
    explicit PeImage (const std::string& path);

    std::uint16_t getMachine() const noexcept      { return machine; }
    bool isDll() const noexcept                     { return dll; }
    bool isPe32Plus() const noexcept                { return pe32Plus; }

    /** Exported names and the address (RVA) each one leads to. */
    const std::map<std::string, std::uint32_t>& getExports() const noexcept { return exports; }

    /** Names of the imported libraries, as the import table spells them. */
    const std::vector<std::string>& getImports() const noexcept { return imports; }

private:
    struct Section
    {
        std::uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
    };

    std::vector<unsigned char> bytes;
    std::vector<Section> sections;
    std::uint16_t machine = 0;
    bool dll = false, pe32Plus = false;
    std::map<std::string, std::uint32_t> exports;
    std::vector<std::string> imports;

    std::uint16_t read16 (std::size_t offset) const;
    std::uint32_t read32 (std::size_t offset) const;
    std::size_t offsetOf (std::uint32_t rva) const;
    std::string stringAt (std::uint32_t rva) const;

    void readExports (std::uint32_t rva);
    void readImports (std::uint32_t rva);
};
