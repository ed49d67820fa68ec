#include <gtest/gtest.h>

#include "testing/tree_count.h"

namespace {

TEST_P(NroABTest, CountsTheTrees) { CheckTreeCount(GetParam()); }

// The number of binary search trees on n keys, n = 0 to 14 (the Catalan
// numbers); nroab_slow_test.cpp goes on from 15.
INSTANTIATE_TEST_SUITE_P(UpToFourteenKeys, NroABTest,
                         testing::Values(TreeCount{0, 1}, TreeCount{1, 1}, TreeCount{2, 2},
                                         TreeCount{3, 5}, TreeCount{4, 14}, TreeCount{5, 42},
                                         TreeCount{6, 132}, TreeCount{7, 429}, TreeCount{8, 1430},
                                         TreeCount{9, 4862}, TreeCount{10, 16796},
                                         TreeCount{11, 58786}, TreeCount{12, 208012},
                                         TreeCount{13, 742900}, TreeCount{14, 2674440}),
                         KeysName);

INSTANTIATE_TEST_SUITE_P(NegativeKeyCountsGiveZero, NroABTest,
                         testing::Values(TreeCount{-1, 0}, TreeCount{-2, 0}, TreeCount{-19, 0}),
                         KeysName);

#ifdef DRILL_COUNTS_CALLS
// Direct recursion, where the build counts calls.
TEST(NroABCallsTest, RecursesWithNothingRemembered) { CheckTreeCalls(8); }
#endif

}  // namespace
