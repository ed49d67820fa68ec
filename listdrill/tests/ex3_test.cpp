#include <algorithm>
#include <climits>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "list/list.h"
#include "listdrill/ex3.h"
#include "testing/case_name.h"
#include "testing/list_support.h"

namespace {

// One table row: a chain and what a function of one list gives for it.
struct IntCase {
    Chain chain;
    int expected;
};

struct IntFunctionCases {
    const char* name;
    int (*function)(ListaLinearEnc);
    std::vector<IntCase> cases;
};

void PrintTo(const IntFunctionCases& f, std::ostream* os) { *os << f.name; }

class IntFunctionTest : public testing::TestWithParam<IntFunctionCases> {};

TEST_P(IntFunctionTest, AnswersAndLeavesTheListAsItWas) {
    const IntFunctionCases& f = GetParam();
    for (const IntCase& c : f.cases) {
        TestList list(c.chain);
        const std::vector<const No*> nodes = Nodes(list.l);

        EXPECT_EQ(f.function(list.l), c.expected)
            << f.name << " of " << testing::PrintToString(c.chain);
        EXPECT_EQ(Values(list.l), c.chain);
        EXPECT_EQ(Nodes(list.l), nodes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sheet, IntFunctionTest,
    testing::Values(
        IntFunctionCases{
            "Ex3a",  // values greater than 0
            Ex3a,
            {{{}, 0}, {{3, 0, -2, 5}, 2}, {{0, -1, INT_MIN}, 0}, {{INT_MAX, 1, 1}, 3}}},
        IntFunctionCases{"Ex3b",  // the largest value
                         Ex3b,
                         {{{}, SEM_VALOR},
                          {{-5, -3}, -3},
                          {{1, INT_MAX, 3}, INT_MAX},
                          {{4, 9, 9, 2}, 9},
                          {{SEM_VALOR}, SEM_VALOR},
                          {{INT_MIN, SEM_VALOR - 1}, SEM_VALOR},
                          {{INT_MIN, SEM_VALOR + 1}, SEM_VALOR + 1}}},
        IntFunctionCases{"Ex3c",  // the last value
                         Ex3c,
                         {{{}, SEM_VALOR}, {{8}, 8}, {{6, 7, 4, 5}, 5}, {{1, INT_MIN}, INT_MIN}}},
        IntFunctionCases{"Ex3f",  // 1 when the values never decrease
                         Ex3f,
                         {{{}, 1},
                          {{7}, 1},
                          {{1, 2, 2, 3}, 1},
                          {{5, 5, 5}, 1},
                          {{INT_MIN, 0, INT_MAX}, 1},
                          {{1, 3, 2}, 0},
                          {{2, 1}, 0},
                          {{1, 2, 3, 4, 0}, 0}}}),
    CaseName());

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

TEST_P(KthFromEndTest, BothVersionsAnswerAndLeaveTheListAsItWas) {
    const KthCase& c = GetParam();
    TestList list(c.chain);
    const std::vector<const No*> nodes = Nodes(list.l);

    EXPECT_EQ(Ex3dver1(list.l, c.k), c.ver1) << "Ex3dver1";
    EXPECT_EQ(Ex3dver2(list.l, c.k), c.ver2) << "Ex3dver2";
    EXPECT_EQ(Values(list.l), c.chain);
    EXPECT_EQ(Nodes(list.l), nodes);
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
    TestList list(c.chain);
    ListaLinearEnc stale = list.l;
    stale.nElementos = c.count;
    EXPECT_EQ(Ex3dver1(stale, c.k), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ex3dver1StaleCountTest,
    testing::Values(StaleCountCase{"OverstatedRunsOffTheEnd", {6, 7}, 10, 1, SEM_VALOR},
                    StaleCountCase{"OverstatedStopsAtTheLastNode", {6, 7}, 10, 9, 7},
                    // Walks 1 - 0 = 1 node, to the 7.
                    StaleCountCase{"UnderstatedWalksByTheCount", {6, 7}, 1, 0, 7}),
    CaseName());

struct MeanCase {
    const char* name;
    Chain chain;
    double mean;
};

void PrintTo(const MeanCase& c, std::ostream* os) {
    *os << c.name << ": " << testing::PrintToString(c.chain);
}

class Ex3gTest : public testing::TestWithParam<MeanCase> {};

TEST_P(Ex3gTest, AddsInDoublePrecision) {
    const MeanCase& c = GetParam();
    TestList list(c.chain);
    EXPECT_DOUBLE_EQ(Ex3g(list.l), c.mean);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ex3gTest,
    testing::Values(MeanCase{"Half", {1, 2}, 1.5}, MeanCase{"OneValue", {7}, 7.0},
                    MeanCase{"Zero", {-1, 1}, 0.0}, MeanCase{"Thirds", {1, 2, 2}, 5.0 / 3.0},
                    // Sums past int's range: each value is added as a double.
                    MeanCase{"IntMax", {INT_MAX, INT_MAX}, 2147483647.0},
                    MeanCase{"IntMin", {INT_MIN, INT_MIN, INT_MIN}, -2147483648.0}),
    CaseName());

TEST(Ex3g, EmptyListGivesNaN) {
    TestList list;
    EXPECT_TRUE(std::isnan(Ex3g(list.l)));
}

struct DistinctCase {
    const char* name;
    Chain chain;
    Chain distinct;
};

void PrintTo(const DistinctCase& c, std::ostream* os) {
    *os << c.name << ": " << testing::PrintToString(c.chain);
}

class Ex3hTest : public testing::TestWithParam<DistinctCase> {};

TEST_P(Ex3hTest, BuildsAFreshListOfDistinctValues) {
    const DistinctCase& c = GetParam();
    TestList list(c.chain);
    const std::vector<const No*> argumentNodes = Nodes(list.l);

    TestList result(Ex3h(list.l));

    EXPECT_EQ(Values(result.l), c.distinct);
    EXPECT_EQ(result.l.nElementos, static_cast<int>(c.distinct.size()));
    EXPECT_EQ(Values(list.l), c.chain);
    EXPECT_EQ(Nodes(list.l), argumentNodes);
    for (const No* node : Nodes(result.l)) {
        EXPECT_EQ(std::count(argumentNodes.begin(), argumentNodes.end(), node), 0)
            << "the result shares a node with the argument";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ex3hTest,
    testing::Values(DistinctCase{"Empty", {}, {}}, DistinctCase{"AllEqual", {4, 4, 4}, {4}},
                    DistinctCase{"AllDistinct", {1, 2, 3}, {3, 2, 1}},
                    DistinctCase{"ListdrillsLastLine", {0, 6, 6, 7, 4, 5}, {5, 4, 7, 6, 0}},
                    DistinctCase{
                        "Extremes", {INT_MIN, -1, INT_MIN, INT_MAX, -1}, {INT_MAX, -1, INT_MIN}}),
    CaseName());

}  // namespace
