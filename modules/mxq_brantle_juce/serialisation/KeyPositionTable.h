#pragma once

namespace mxq
{

/** Finds, among the keys met so far, the position of one equal to the next,
    in constant time on average: elements of a hundred thousand attributes
    are checked and written without a sort or an allocation per name.

    The keys stay with the caller, who says whether the key at a recorded
    position equals the one looked for; the table holds only positions, in
    open addressing, at most half full. Reused from one set of keys to the
    next, it allocates only when it has to grow.
*/
class KeyPositionTable
{
public:
    static constexpr size_t none = std::numeric_limits<size_t>::max();

    /** Empties the table, with room for count keys. */
    void reset (size_t count)
    {
        int bits = 4;

        while (((size_t) 1 << bits) < count * 2)
            ++bits;

        shift = 64 - bits;
        mask = ((size_t) 1 << bits) - 1;
        slots.assign (mask + 1, none);
    }

    /** The position recorded for a key with this hash for which
        isKeyAt (position) is true; when there is none, records position for
        the key and gives none.
    */
    template <typename IsKeyAt>
    size_t findOrAdd (size_t hash, size_t position, IsKeyAt&& isKeyAt)
    {
        // The hash's high bits after a Fibonacci multiply: addresses, whose
        // low bits are all zero, spread as well as hashed text.
        auto slot = (size_t) (((std::uint64_t) hash * 0x9e3779b97f4a7c15ull) >> shift);

        for (; slots[slot] != none; slot = (slot + 1) & mask)
            if (isKeyAt (slots[slot]))
                return slots[slot];

        slots[slot] = position;
        return none;
    }

private:
    std::vector<size_t> slots;
    size_t mask = 0;
    int shift = 60;
};

} // namespace mxq
