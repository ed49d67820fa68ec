/*
 * Checks NumVal, Produto and Maior against tables of chains and the answers expected of them, all
 * through one parameterised test. Rows widens each function's short table into full cases that
 * carry the function's name and pointer, so a single test body, CheckChainAnswer, serves all three
 * suites. Where DRILL_COUNTS_CALLS is defined, a further suite runs CheckCallsPerNode for each
 * function on the chain 4 5 6.
 */
#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "list/list.h"
#include "recdrill/recursion.h"
#include "testing/case_name.h"
#include "testing/list_checks.h"
#include "testing/list_support.h"

namespace {

// One table row: a function of a chain, the chain, and the function's answer.
struct ChainCase {
    const char* name;
    // The function's name, printed by PrintTo and passed to CheckChainAnswer; call should point to
    // the function this names.
    const char* function;
    int (*call)(const No*);
    Chain chain;
    int expected;
};

// Lets GoogleTest print a failing case as its name, function and chain instead of the parameter's
// raw bytes.
void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << c.name << ": " << c.function << " of " << testing::PrintToString(c.chain);
}

// A table row without the function, so that each suite's table names its function once, in the
// Rows call.
struct Row {
    const char* name;
    Chain chain;
    int expected;
};

// Copies each row, in order, into a ChainCase with the given name and pointer; an empty rows list
// gives no cases.
std::vector<ChainCase> Rows(const char* function, int (*call)(const No*),
                            const std::vector<Row>& rows) {
    std::vector<ChainCase> cases;
    for (const Row& row : rows) {
        cases.push_back(ChainCase{row.name, function, call, row.chain, row.expected});
    }
    return cases;
}

class RecursiveFunctionTest : public testing::TestWithParam<ChainCase> {};

TEST_P(RecursiveFunctionTest, AnswersAndLeavesTheChainAsItWas) {
    const ChainCase& c = GetParam();
    CheckChainAnswer(c.function, c.call, c.chain, c.expected);
}

// FiveThousandNodes means 5001 calls nested one inside the other, by the header's n + 1, so it
// tests stack depth as well as the count.
INSTANTIATE_TEST_SUITE_P(NumVal, RecursiveFunctionTest,
                         testing::ValuesIn(Rows("NumVal", NumVal,
                                                {{"Empty", {}, 0},
                                                 {"OneNode", {7}, 1},
                                                 {"ThreeNodes", {4, 5, 6}, 3},
                                                 {"FiveThousandNodes", Chain(5000, 1), 5000}})),
                         CaseName());

// The overflowing rows follow the header's low-32-bit rule: 50000 * 50000 = 2500000000, and
// 2500000000 - 4294967296 = -1794967296.
INSTANTIATE_TEST_SUITE_P(
    Produto, RecursiveFunctionTest,
    testing::ValuesIn(
        Rows("Produto", Produto,
             {{"Empty", {}, 1},
              {"OneValue", {9}, 9},
              {"IntMax", {INT_MAX}, INT_MAX},
              {"IntMin", {INT_MIN}, INT_MIN},
              {"Signs", {2, -3, 4}, -24},
              {"ZeroInTheMiddle", {5, 0, 7}, 0},
              {"ZeroFirst", {0, INT_MAX, INT_MAX}, 0},
              {"ZeroBetweenLargeValues", {INT_MAX, 0, INT_MAX}, 0},
              {"MinusOnes", {-1, -1, -1}, -1},
              {"LargestSquareThatFits", {46340, 46340}, 2147395600},
              // Past 32 bits: the low 32 bits, as a two's-complement int.
              {"PastIntMax", {50000, 50000}, -1794967296},            // 2500000000 - 2^32
              {"PastTwiceTwoToThe32", {100000, 100000}, 1410065408},  // 10^10 - 2 * 2^32
              {"TwoToThe32", {65536, 65536}, 0},                      // 2^32
              {"IntMinTimesMinusOne", {INT_MIN, -1}, INT_MIN},        // 2^31
              {"IntMaxSquared", {INT_MAX, INT_MAX}, 1},               // 2^62 - 2^32 + 1
              // 13! = 6227020800, less 2^32
              {"ThirteenFactorial", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 1932053504}})),
    CaseName());

// Maior answers SEM_VALOR for the empty chain, so values at or below it never win: the last row
// answers SEM_VALOR, though neither of its values is SEM_VALOR.
INSTANTIATE_TEST_SUITE_P(
    Maior, RecursiveFunctionTest,
    testing::ValuesIn(Rows("Maior", Maior,
                           {{"Empty", {}, SEM_VALOR},
                            {"OneValue", {3}, 3},
                            {"AllNegative", {-7, -2, -9}, -2},
                            {"LargestFirst", {9, 1, 4}, 9},
                            {"LargestLast", {1, 4, 9}, 9},
                            {"LargestTwice", {4, 9, 9, 2}, 9},
                            {"Extremes", {INT_MIN, INT_MAX}, INT_MAX},
                            {"JustAboveSemValor", {SEM_VALOR + 1, INT_MIN}, SEM_VALOR + 1},
                            // Values of SEM_VALOR or less cannot beat the empty chain's answer.
                            {"BelowSemValor", {INT_MIN, SEM_VALOR - 1}, SEM_VALOR}})),
    CaseName());

#ifdef DRILL_COUNTS_CALLS
// Each function recursive, as its statement asks, where the build counts calls.
class CallsPerNodeTest : public testing::TestWithParam<const char*> {};

// Picks the function by the parameter's name; any name other than NumVal or Produto falls through
// to Maior.
TEST_P(CallsPerNodeTest, CallsItselfOncePerNode) {
    const std::string function = GetParam();
    int (*call)(const No*) = function == "NumVal"    ? NumVal
                             : function == "Produto" ? Produto
                                                     : Maior;
    CheckCallsPerNode(function, call, {4, 5, 6});
}

// Names each case after its parameter string, as CaseName does for the struct parameters above.
INSTANTIATE_TEST_SUITE_P(Recursion, CallsPerNodeTest, testing::Values("NumVal", "Produto", "Maior"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });
#endif

}  // namespace
