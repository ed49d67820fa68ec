#ifndef TESTING_TREE_COUNT_H
#define TESTING_TREE_COUNT_H

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "bstdrill/nroab.h"
#include "testing/call_count.h"
#include "testing/case_facts.h"

// One table row of NroAB: a number of keys and the count of trees on them.
struct TreeCount {
    int n;
    int trees;
};

inline void PrintTo(const TreeCount& c, std::ostream* os) {
    *os << "NroAB(" << c.n << ") = " << c.trees;
}

// "Keys3", "KeysMinus19".
inline std::string KeysName(const testing::TestParamInfo<TreeCount>& info) {
    const int n = info.param.n;
    return n < 0 ? "KeysMinus" + std::to_string(-n) : "Keys" + std::to_string(n);
}

class NroABTest : public testing::TestWithParam<TreeCount> {};

// NroAB(n): the count of trees answered. It takes the function it checks, as
// the checks of testing/list_checks.h do, for a teacher's hidden cases.
inline void CheckTreeCount(int (*nroab)(int), int n, int trees) {
    RecordCase("NroAB", "NroAB(" + std::to_string(n) + ")", "");
    EXPECT_PRED_FORMAT2(AnswerIs, nroab(n), trees);
}

inline void CheckTreeCount(const TreeCount& c) { CheckTreeCount(NroAB, c.n, c.trees); }

// NroAB(n) by direct recursion with nothing remembered: 3^n calls in all, as
// its statement says. Other base cases (n <= 1, say) make fewer, but not
// fewer than 2^n; results kept in a table make about n^2, a loop 1.
inline void CheckTreeCalls(int n) {
    RecordCase("NroAB", "NroAB(" + std::to_string(n) + ")", "");
    long most = 1;
    long least = 1;
    for (int i = 0; i < n; i++) {
        most *= 3;
        least *= 2;
    }
    const Calls calls =
        CallsDuring(reinterpret_cast<const void*>(NroAB), [n] { static_cast<void>(NroAB(n)); });
    EXPECT_TRUE(CallsAre(calls.count, least, most, std::to_string(most)));
    // NroAB(n) calls NroAB(n - 1), which calls NroAB(n - 2)...: n + 1 deep,
    // or one or two less with other base cases.
    EXPECT_TRUE(DepthIs(calls.depth, n - 1, n + 1, std::to_string(n + 1)));
}

#endif
