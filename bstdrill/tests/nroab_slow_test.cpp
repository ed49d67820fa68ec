// The counts that take billions of calls (3^n calls for n keys).

#include <gtest/gtest.h>

#include "testing/tree_count.h"

namespace {

TEST_P(NroABTest, CountsTheTrees) { CheckTreeCount(GetParam()); }

// The number of binary search trees on n keys, n = 15 to 19 (the Catalan
// numbers). 19 keys give the largest count that fits in a signed 32-bit int.
// About 1.7 * 10^9 calls in all.
INSTANTIATE_TEST_SUITE_P(FifteenToNineteenKeys, NroABTest,
                         testing::Values(TreeCount{15, 9694845}, TreeCount{16, 35357670},
                                         TreeCount{17, 129644790}, TreeCount{18, 477638700},
                                         TreeCount{19, 1767263190}),
                         KeysName);

// 20 keys give 6564120420 trees, the first count past int's range. Its low 32
// bits are 6564120420 - 2^32 = 2269153124, which read as an int is
// 2269153124 - 2^32 = -2025814172. 3.5 * 10^9 calls.
INSTANTIATE_TEST_SUITE_P(TwentyKeysGiveTheLowThirtyTwoBitsOfTheCount, NroABTest,
                         testing::Values(TreeCount{
                             20, static_cast<int>(6564120420LL - 2 * 4294967296LL)}),
                         KeysName);

}  // namespace
