#include "core/HashSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

// The set against the standard one over many hashes, the empty slot's own
// value (0) among them, through several growths.
TEST(HashSet, AnswersAsTheStandardSetThroughItsGrowth)
{
    host::HashSet set;
    std::set<std::uint64_t> expected;
    std::uint64_t value = 0;
    for (int i = 0; i < 20000; ++i) {
        // Steps that collide in the low bits as well as spread ones.
        value = i % 3 == 0 ? std::uint64_t(i) << 32 : value * 6364136223846793005u + 1442695040888963407u;
        const std::uint64_t hash = i % 1000 == 0 ? 0 : value;
        // 0 stands for 1 in the set: keep the expectation the same.
        const bool inserted = expected.insert(hash == 0 ? 1 : hash).second;
        ASSERT_EQ(set.insert(hash), inserted) << "at " << i;
        ASSERT_FALSE(set.insert(hash)) << "again at " << i;
    }
    EXPECT_EQ(set.size(), expected.size());
    set.clear();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_TRUE(set.insert(42));
}

} // namespace
