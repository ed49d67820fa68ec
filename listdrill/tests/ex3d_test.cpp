#include <climits>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "listdrill/ex3.h"
#include "testing/case_name.h"
#include "testing/list_checks.h"
#include "testing/list_support.h"

// Ex3dver1 and Ex3dver2, apart from the other functions of the sheet: each
// table of parameters costs the compiler memory, and a grader may give one
// compile of these tests little of it.

namespace {

// Both versions of the k-th value from the end, side by side.
struct KthCase {
    const char* name;
    Chain chain;
    int k;
    int ver1;
    int ver2;
};

void PrintTo(const KthCase& c, std::ostream* os) {
    *os << c.name << ": k " << c.k << " of " << testing::PrintToString(c.chain);
}

class KthFromEndTest : public testing::TestWithParam<KthCase> {};

TEST_P(KthFromEndTest, Ex3dver1AnswersAndLeavesTheListAsItWas) {
    const KthCase& c = GetParam();
    CheckKthFromEnd("Ex3dver1", Ex3dver1, c.chain, std::nullopt, c.k, c.ver1);
}

TEST_P(KthFromEndTest, Ex3dver2AnswersAndLeavesTheListAsItWas) {
    const KthCase& c = GetParam();
    CheckKthFromEnd("Ex3dver2", Ex3dver2, c.chain, std::nullopt, c.k, c.ver2);
}

const Chain kFour = {6, 7, 4, 5};

INSTANTIATE_TEST_SUITE_P(InRange, KthFromEndTest,
                         testing::Values(KthCase{"Last", kFour, 1, 5, 5},
                                         KthCase{"SecondToLast", kFour, 2, 4, 4},
                                         KthCase{"Second", kFour, 3, 7, 7},
                                         KthCase{"First", kFour, 4, 6, 6},
                                         KthCase{"OnlyNode", {9}, 1, 9, 9}),
                         CaseName());

// Outside 1 to the number of nodes. Version 1 walks nElementos - k nodes, so
// k = 0 walks off the end (SEM_VALOR) and a k past the count stays at the
// front (the first value). Version 2 answers SEM_VALOR for every such k.
// Neither walks past the last node.
INSTANTIATE_TEST_SUITE_P(OutOfRange, KthFromEndTest,
                         testing::Values(KthCase{"Zero", kFour, 0, SEM_VALOR, SEM_VALOR},
                                         KthCase{"OnePastTheCount", kFour, 5, 6, SEM_VALOR},
                                         KthCase{"PastTheCount", kFour, 9, 6, SEM_VALOR},
                                         KthCase{"IntMax", kFour, INT_MAX, 6, SEM_VALOR},
                                         KthCase{"MinusOne", kFour, -1, SEM_VALOR, SEM_VALOR},
                                         KthCase{"IntMin", kFour, INT_MIN, SEM_VALOR, SEM_VALOR},
                                         KthCase{"EmptyZero", {}, 0, SEM_VALOR, SEM_VALOR},
                                         KthCase{"EmptyOne", {}, 1, SEM_VALOR, SEM_VALOR},
                                         KthCase{"EmptyMinusOne", {}, -1, SEM_VALOR, SEM_VALOR}),
                         CaseName());

// Ex3dver1 trusts nElementos for the length of its walk, and stops at the end
// of the chain when the count overstates it.
struct StaleCountCase {
    const char* name;
    Chain chain;
    int count;
    int k;
    int expected;
};

void PrintTo(const StaleCountCase& c, std::ostream* os) {
    *os << c.name << ": k " << c.k << " of " << testing::PrintToString(c.chain) << " counted as "
        << c.count;
}

class Ex3dver1StaleCountTest : public testing::TestWithParam<StaleCountCase> {};

TEST_P(Ex3dver1StaleCountTest, WalksNElementosMinusKNodesAtMost) {
    const StaleCountCase& c = GetParam();
    CheckKthFromEnd("Ex3dver1", Ex3dver1, c.chain, c.count, c.k, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ex3dver1StaleCountTest,
    testing::Values(StaleCountCase{"OverstatedRunsOffTheEnd", {6, 7}, 10, 1, SEM_VALOR},
                    StaleCountCase{"OverstatedStopsAtTheLastNode", {6, 7}, 10, 9, 7},
                    // Walks 1 - 0 = 1 node, to the 7.
                    StaleCountCase{"UnderstatedWalksByTheCount", {6, 7}, 1, 0, 7}),
    CaseName());

// Ex3dver2 ignores nElementos: a count that misstates the chain changes nothing.
class Ex3dver2StaleCountTest : public testing::TestWithParam<StaleCountCase> {};

TEST_P(Ex3dver2StaleCountTest, IgnoresNElementos) {
    const StaleCountCase& c = GetParam();
    CheckKthFromEnd("Ex3dver2", Ex3dver2, c.chain, c.count, c.k, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ex3dver2StaleCountTest,
                         testing::Values(StaleCountCase{"Understated", kFour, 1, 2, 4},
                                         StaleCountCase{"Overstated", kFour, 10, 4, 6},
                                         StaleCountCase{"OverstatedPastTheNodes", kFour, 10, 5,
                                                        SEM_VALOR},
                                         StaleCountCase{"ZeroForFourNodes", kFour, 0, 1, 5}),
                         CaseName());

}  // namespace
