// The counts that take billions of calls (3^n calls for n keys).

#include <gtest/gtest.h>

#include "bstdrill/nroab.h"

namespace {

// The number of binary search trees on n keys, n = 15 to 19 (the Catalan
// numbers). 19 keys give the largest count that fits in a signed 32-bit int.
constexpr int kCounts[] = {9694845, 35357670, 129644790, 477638700, 1767263190};

// About 1.7 * 10^9 calls in all.
TEST(NroABManyKeys, CountsTheTreesOnFifteenToNineteenKeys) {
    for (int n = 15; n <= 19; n++) {
        EXPECT_EQ(NroAB(n), kCounts[n - 15]) << "n = " << n;
    }
}

// 20 keys give 6564120420 trees, the first count past int's range. Its low 32
// bits are 6564120420 - 2^32 = 2269153124, which read as an int is
// 2269153124 - 2^32 = -2025814172. 3.5 * 10^9 calls.
TEST(NroABManyKeys, TwentyKeysGiveTheLowThirtyTwoBitsOfTheCount) {
    EXPECT_EQ(NroAB(20), 6564120420LL - 2 * 4294967296LL);
}

}  // namespace
