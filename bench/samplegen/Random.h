#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::samplegen {

// A small generator of the same numbers on every platform (splitmix64), so
// that the same options always give the same application.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // A number from lo to hi, both included.
    int between(int lo, int hi) { return lo + int(next() % std::uint64_t(hi - lo + 1)); }
    // True in `percent` cases out of a hundred.
    bool chance(int percent) { return int(next() % 100) < percent; }
    template <typename T>
    const T &pick(const std::vector<T> &items) { return items[next() % items.size()]; }

private:
    std::uint64_t m_state;
};

} // namespace corvane::samplegen
