// The set of pairs told never to touch answers as a standard set does, through runs of keys that
// share a slot, wrap round the table's end and lose members from their middle.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/physics/detail/PairSet.h"

namespace tiltline_test {
namespace {

using engine::physics_detail::PairSet;

TEST(PairSetTest, AnswersAsAStandardSetThroughInsertsAndRemovals) {
    std::mt19937 random(5);
    // Few distinct keys against a table that grows from 16 slots: long runs, and removals inside them.
    for (const std::uint64_t range : {40ull, 300ull, 5000ull}) {
        PairSet set;
        std::set<std::uint64_t> reference;
        std::uniform_int_distribution<std::uint64_t> key(0, range);
        std::uniform_int_distribution<int> what(0, 9);
        for (int op = 0; op < 20000; ++op) {
            const std::uint64_t k = key(random) * 0x100000001ull;  // packed pairs, with the 0 that is never one
            const int w = what(random);
            if (w < 4) {
                set.insert(k);
                if (k != 0) reference.insert(k);
            } else if (w < 7) {
                set.erase(k);
                reference.erase(k);
            }
            ASSERT_EQ(set.contains(k), reference.count(k) == 1) << "key " << k << " after op " << op;
            ASSERT_EQ(set.size(), reference.size());
        }
        for (std::uint64_t k = 0; k <= range; ++k)
            ASSERT_EQ(set.contains(k * 0x100000001ull), reference.count(k * 0x100000001ull) == 1) << "key " << k;
    }
}

}  // namespace
}  // namespace tiltline_test
