/*
 * Table tests for the list exercises. Each row gives a chain and the answer an exercise must give
 * for it, and the checks build the list, make the call and compare. Rows expands a short table for
 * one function into full cases, so Ex3a, Ex3b, Ex3c and Ex3f share one parameterized test. Ex3g
 * has its own table and a separate test for the empty list. Ex3h's rows give the chain its new
 * list must hold.
 */
#include <climits>
#include <cmath>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "list/list.h"
#include "listdrill/ex3.h"
#include "testing/case_name.h"
#include "testing/list_checks.h"
#include "testing/list_support.h"

namespace {

// One table row: a function of one list, a chain, and the function's answer.
struct IntCase {
    // The exercise's name, printed by PrintTo and passed to CheckListAnswer along with call.
    const char* name;
    const char* function;
    // The exercise under test. Ex3a, Ex3b, Ex3c and Ex3f all take a list by value and return int,
    // so one pointer type serves them all.
    int (*call)(ListaLinearEnc);
    Chain chain;
    int expected;
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << c.name << ": " << c.function << " of " << testing::PrintToString(c.chain);
}

// A row without its function. Rows adds the name and pointer to each one, so the tables list only
// a case name, a chain and an answer.
struct Row {
    const char* name;
    Chain chain;
    int expected;
};

// Copies every row into an IntCase, in table order. An empty table gives no cases.
std::vector<IntCase> Rows(const char* function, int (*call)(ListaLinearEnc),
                          const std::vector<Row>& rows) {
    std::vector<IntCase> cases;
    for (const Row& row : rows) {
        cases.push_back(IntCase{row.name, function, call, row.chain, row.expected});
    }
    return cases;
}

class IntFunctionTest : public testing::TestWithParam<IntCase> {};

TEST_P(IntFunctionTest, AnswersAndLeavesTheListAsItWas) {
    const IntCase& c = GetParam();
    CheckListAnswer(c.function, c.call, c.chain, c.expected);
}

// Values greater than 0.
INSTANTIATE_TEST_SUITE_P(Ex3a, IntFunctionTest,
                         testing::ValuesIn(Rows("Ex3a", Ex3a,
                                                {{"Empty", {}, 0},
                                                 {"Mixed", {3, 0, -2, 5}, 2},
                                                 {"NoneAboveZero", {0, -1, INT_MIN}, 0},
                                                 {"AllAboveZero", {INT_MAX, 1, 1}, 3}})),
                         CaseName());

// The largest value.
INSTANTIATE_TEST_SUITE_P(
    Ex3b, IntFunctionTest,
    testing::ValuesIn(Rows("Ex3b", Ex3b,
                           {{"Empty", {}, SEM_VALOR},
                            {"AllNegative", {-5, -3}, -3},
                            {"IntMax", {1, INT_MAX, 3}, INT_MAX},
                            {"LargestTwice", {4, 9, 9, 2}, 9},
                            {"OnlySemValor", {SEM_VALOR}, SEM_VALOR},
                            {"BelowSemValor", {INT_MIN, SEM_VALOR - 1}, SEM_VALOR},
                            {"JustAboveSemValor", {INT_MIN, SEM_VALOR + 1}, SEM_VALOR + 1}})),
    CaseName());

// The last value.
INSTANTIATE_TEST_SUITE_P(Ex3c, IntFunctionTest,
                         testing::ValuesIn(Rows("Ex3c", Ex3c,
                                                {{"Empty", {}, SEM_VALOR},
                                                 {"OnlyNode", {8}, 8},
                                                 {"Four", {6, 7, 4, 5}, 5},
                                                 {"IntMin", {1, INT_MIN}, INT_MIN}})),
                         CaseName());

// 1 when the values never decrease.
INSTANTIATE_TEST_SUITE_P(Ex3f, IntFunctionTest,
                         testing::ValuesIn(Rows("Ex3f", Ex3f,
                                                {{"Empty", {}, 1},
                                                 {"OneValue", {7}, 1},
                                                 {"EqualNeighbours", {1, 2, 2, 3}, 1},
                                                 {"AllEqual", {5, 5, 5}, 1},
                                                 {"Extremes", {INT_MIN, 0, INT_MAX}, 1},
                                                 {"DropInTheMiddle", {1, 3, 2}, 0},
                                                 {"Falling", {2, 1}, 0},
                                                 {"DropAtTheEnd", {1, 2, 3, 4, 0}, 0}})),
                         CaseName());

// mean is the double Ex3g must return for a list built from chain.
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
    CheckMean(Ex3g, c.chain, c.mean);
}

// In IntMax the double sum 4294967294 divided by 2 gives 2147483647.0. In IntMin, -6442450944
// divided by 3 gives -2147483648.0. An int sum would overflow in both cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ex3gTest,
    testing::Values(MeanCase{"Half", {1, 2}, 1.5}, MeanCase{"OneValue", {7}, 7.0},
                    MeanCase{"Zero", {-1, 1}, 0.0}, MeanCase{"Thirds", {1, 2, 2}, 5.0 / 3.0},
                    // Sums past int's range: each value is added as a double.
                    MeanCase{"IntMax", {INT_MAX, INT_MAX}, 2147483647.0},
                    MeanCase{"IntMin", {INT_MIN, INT_MIN, INT_MIN}, -2147483648.0}),
    CaseName());

// An empty list has nElementos 0, so no mean exists. Ex3g must answer with a NaN.
TEST(Ex3g, EmptyListGivesNaN) { CheckMean(Ex3g, {}, std::nan("")); }

// distinct is the chain, front to back, that Ex3h's new list must hold when given a list built
// from chain.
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
    CheckDistinct(Ex3h, c.chain, c.distinct);
}

// Values come back in reverse order of first appearance. In AllDistinct, 1 is seen first and so
// ends up last, giving {3, 2, 1}. In Extremes, the repeated INT_MIN and -1 each appear once.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ex3hTest,
    testing::Values(DistinctCase{"Empty", {}, {}}, DistinctCase{"AllEqual", {4, 4, 4}, {4}},
                    DistinctCase{"AllDistinct", {1, 2, 3}, {3, 2, 1}},
                    DistinctCase{"ListdrillsLastLine", {0, 6, 6, 7, 4, 5}, {5, 4, 7, 6, 0}},
                    DistinctCase{
                        "Extremes", {INT_MIN, -1, INT_MIN, INT_MAX, -1}, {INT_MAX, -1, INT_MIN}}),
    CaseName());

}  // namespace
