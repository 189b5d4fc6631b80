/*
 * Finds lists of unit tests and maps keyed by text in blocks of writable memory by their layout
 * alone, then checks them for the registrations the framework is expected to make. find copies
 * each range and tries every word-aligned offset both as a juce::Array and as a tree header.
 * Scanner follows the pointers each candidate holds, only through the given Reader. A candidate
 * counts only if every check along the way holds, so a partly matching one leaves nothing in
 * Found.
 */
#include "LoadRegistrations.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace LoadRegistrations
{
namespace
{
    using Word = std::uintptr_t;

    struct ArrayShape
    {
        Word elements;
        std::int32_t numAllocated, numUsed;
    };

    struct UnitTestShape
    {
        Word vtable, name, category, runner;
    };

    struct TreeNodeShape
    {
        std::int32_t colour;
        Word parent, left, right;
    };

    constexpr std::int32_t red = 0;

    // Far more than any list or registry here holds; larger counts are not
    // what is looked for.
    constexpr std::int32_t maxEntries = 4096;
    // Text that runs longer than this without a terminating zero makes readText fail.
    constexpr std::size_t maxTextLength = 256;

    bool isPlausiblePointer (Word w)
    {
        // Rejects null, small integers and unaligned values, so counts and flags fail before any
        // memory is read.
        return w >= 0x10000 && w % alignof (Word) == 0;
    }

    class Scanner
    {
    public:
        explicit Scanner (const Reader& r) : read (r) {}

        template <typename T>
        bool readShape (Word address, T& shape) const
        {
            return read (address, &shape, sizeof (shape));
        }

        /** The printable text a juce::String points at, read in pieces that
            never cross a page it may not own.
        */
        bool readText (Word address, std::string& text) const
        {
            text.clear();

            if (address == 0)
                return false;

            // Pieces stop at each 4096-byte boundary, so a string that ends just before memory
            // that cannot be read is not lost by a read that spans into it.
            constexpr Word page = 4096;

            while (text.size() < maxTextLength)
            {
                // For example, an address 4090 bytes into its page reads a 6-byte piece first,
                // then 64-byte pieces from the start of the next page.
                const auto pieceSize = std::min<Word> (64, page - address % page);
                char piece[64];

                if (! read (address, piece, (std::size_t) pieceSize))
                    return false;

                for (Word i = 0; i < pieceSize; ++i)
                {
                    const auto c = (unsigned char) piece[i];

                    if (c == 0)
                        return true;

                    if (c < 0x20 || c > 0x7e)
                        return false;

                    text.push_back ((char) c);
                }

                address += pieceSize;
            }

            return false;
        }

        bool readUnitTestList (const ArrayShape& array, std::vector<std::string>& names) const
        {
            // Rejects an empty array, one whose used count exceeds its allocation or one larger
            // than maxEntries, before reading any element.
            if (! isPlausiblePointer (array.elements) || array.numUsed < 1
                 || array.numUsed > array.numAllocated || array.numAllocated > maxEntries)
                return false;

            std::vector<Word> elements ((std::size_t) array.numUsed);

            if (! read (array.elements, elements.data(), elements.size() * sizeof (Word)))
                return false;

            for (const auto element : elements)
            {
                UnitTestShape test {};
                std::string name, category;

                // Each element must be a readable object with a plausible vtable, a null runner, a
                // non-empty printable name and a printable category, which may be empty; one
                // failing element rejects the whole list.
                if (! isPlausiblePointer (element) || ! readShape (element, test)
                     || ! isPlausiblePointer (test.vtable) || test.runner != 0
                     || ! readText (test.name, name) || name.empty()
                     || ! readText (test.category, category))
                    return false;

                names.push_back (name);
            }

            return true;
        }

        bool readTextKeyedMap (Word header, const TreeNodeShape& headerNode, Word nodeCount,
                               std::vector<std::string>& keys) const
        {
            // A candidate header must be red, count from 1 to maxEntries nodes and hold plausible
            // pointers to the root and both ends, so an empty map is never matched.
            if (headerNode.colour != red || nodeCount < 1 || nodeCount > (Word) maxEntries
                 || ! isPlausiblePointer (headerNode.parent)
                 || ! isPlausiblePointer (headerNode.left)
                 || ! isPlausiblePointer (headerNode.right))
                return false;

            // Depth first from the root; every node must name its parent.
            std::vector<std::pair<Word, Word>> pending { { headerNode.parent, header } };
            std::map<Word, TreeNodeShape> nodes;

            while (! pending.empty())
            {
                const auto [address, parent] = pending.back();
                pending.pop_back();

                TreeNodeShape node {};
                Word key = 0;
                std::string text;

                // More nodes than the header counts, or a node seen twice, ends the walk, so
                // cycles cannot loop; the key is the word right after the node's colour and links,
                // read as a pointer to text.
                if (nodes.size() >= nodeCount || nodes.count (address) != 0
                     || ! readShape (address, node) || node.parent != parent
                     || ! readShape (address + sizeof (TreeNodeShape), key)
                     || ! readText (key, text))
                    return false;

                nodes[address] = node;
                keys.push_back (text);

                // A null child ends a branch; any other child must look like a pointer and is
                // visited with this node as its expected parent.
                for (const auto child : { node.left, node.right })
                {
                    if (child == 0)
                        continue;

                    if (! isPlausiblePointer (child))
                        return false;

                    pending.emplace_back (child, address);
                }
            }

            // The header also points at the first and the last node.
            auto leftmost = headerNode.parent, rightmost = headerNode.parent;

            // Every node on the left and right spines was visited, so operator[] finds stored
            // nodes rather than adding empty ones.
            while (nodes[leftmost].left != 0)
                leftmost = nodes[leftmost].left;

            while (nodes[rightmost].right != 0)
                rightmost = nodes[rightmost].right;

            return nodes.size() == nodeCount && leftmost == headerNode.left && rightmost == headerNode.right;
        }

    private:
        const Reader& read;
    };

    bool contains (const std::vector<std::string>& list, const std::string& item)
    {
        return std::find (list.begin(), list.end(), item) != list.end();
    }

    std::string joined (const std::vector<std::string>& items)
    {
        std::string text;

        for (const auto& item : items)
            text += (text.empty() ? "" : ", ") + item;

        return text;
    }
}

// Each range is copied in one piece and scanned locally; only the pointers found in that copy are
// followed through read.
Found find (const std::vector<Range>& writableData, const Reader& read)
{
    Found found;
    const Scanner scanner (read);

    for (const auto& range : writableData)
    {
        std::vector<unsigned char> data (range.size);

        // Empty or unreadable ranges are skipped rather than ending the search.
        if (range.size == 0 || ! read (range.start, data.data(), data.size()))
            continue;

        // Starts at the first offset whose absolute address is word aligned: with 8-byte words, a
        // range starting 3 past a multiple of 8 begins at offset 5.
        for (std::size_t offset = (alignof (Word) - range.start % alignof (Word)) % alignof (Word);
             offset + sizeof (ArrayShape) <= data.size(); offset += alignof (Word))
        {
            ArrayShape array;
            std::memcpy (&array, data.data() + offset, sizeof (array));
            std::vector<std::string> names;

            if (scanner.readUnitTestList (array, names))
                found.unitTestLists.push_back (names);

            // The tree candidate also needs the node count word right after its header, so it is
            // tried only where both fit in the copy.
            if (offset + sizeof (TreeNodeShape) + sizeof (Word) > data.size())
                continue;

            TreeNodeShape header;
            Word nodeCount;
            std::memcpy (&header, data.data() + offset, sizeof (header));
            std::memcpy (&nodeCount, data.data() + offset + sizeof (header), sizeof (nodeCount));
            std::vector<std::string> keys;

            // The header's own address is passed because the root must name it as its parent.
            if (scanner.readTextKeyedMap (range.start + offset, header, nodeCount, keys))
                found.textKeyedMaps.push_back (keys);
        }
    }

    return found;
}

std::vector<std::string> missingFrameworkRegistrations (const Found& found)
{
    std::vector<std::string> missing;

    // Both names must be in the same list; split across two lists they do not count.
    const bool testsListed = std::any_of (found.unitTestLists.begin(), found.unitTestLists.end(), [] (const auto& list)
    {
        return contains (list, "BlowFishExtended") && contains (list, "StoredCredentialsUnitTest");
    });

    if (! testsListed)
        missing.push_back ("no list of unit tests holds both BlowFishExtended and StoredCredentialsUnitTest");

    const bool imageRegistered = std::any_of (found.textKeyedMaps.begin(), found.textKeyedMaps.end(), [] (const auto& keys)
    {
        return contains (keys, "serializableimage");
    });

    if (! imageRegistered)
        missing.push_back ("no registry holds the type serializableimage");

    return missing;
}

std::string describe (const Found& found)
{
    std::string text;

    for (const auto& list : found.unitTestLists)
        text += "unit tests: " + joined (list) + "\n";

    for (const auto& keys : found.textKeyedMaps)
        text += "map keyed by text: " + joined (keys) + "\n";

    return text.empty() ? "no list of unit tests and no map keyed by text\n" : text;
}
}
