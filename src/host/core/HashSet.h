#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// A set of hashes in one array (open addressing): 16 bytes or less a
// member where a node-based set takes about 50, for sets that grow with
// the number of forms a pass goes through.
class HashSet {
public:
    // True when the hash was not in the set yet.
    bool insert(std::uint64_t hash)
    {
        if (hash == kEmpty)
            hash = 1; // the empty slot's mark stands for itself
        if ((m_size + 1) * 2 > m_slots.size())
            grow();
        for (std::size_t i = hash & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            if (m_slots[i] == hash)
                return false;
            if (m_slots[i] == kEmpty) {
                m_slots[i] = hash;
                ++m_size;
                return true;
            }
        }
    }
    std::size_t size() const { return m_size; }
    void clear()
    {
        m_slots = {};
        m_size = 0;
    }

private:
    static constexpr std::uint64_t kEmpty = 0;

    void grow()
    {
        std::vector<std::uint64_t> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, kEmpty);
        m_size = 0;
        for (std::uint64_t hash : old)
            if (hash != kEmpty)
                insert(hash);
    }

    std::vector<std::uint64_t> m_slots;
    std::size_t m_size = 0;
};

} // namespace host
