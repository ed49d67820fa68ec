#include <gtest/gtest.h>

#include "bstdrill/nroab.h"

namespace {

// The number of binary search trees on n keys, n = 0 to 14 (the Catalan
// numbers); nroab_slow_test.cpp goes on from 15.
constexpr int kCounts[] = {1,    1,    2,     5,     14,     42,     132,    429,
                           1430, 4862, 16796, 58786, 208012, 742900, 2674440};

TEST(NroAB, CountsTheTreesOnUpToFourteenKeys) {
    for (int n = 0; n <= 14; n++) {
        EXPECT_EQ(NroAB(n), kCounts[n]) << "n = " << n;
    }
}

TEST(NroAB, NegativeKeyCountsGiveZero) {
    for (int n : {-1, -2, -19}) {
        EXPECT_EQ(NroAB(n), 0) << "n = " << n;
    }
}

}  // namespace
