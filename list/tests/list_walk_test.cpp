#include <climits>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "list/list.h"
#include "testing/case_name.h"
#include "testing/list_checks.h"
#include "testing/list_support.h"

// Busca and Imprime, apart from Insere and Remove: each table of parameters
// costs the compiler memory, and a grader may give one compile of these tests
// little of it.

namespace {

// Busca and Imprime get a list whose nElementos is the number of its values,
// or, where a row gives storedCount, a copy of it that says storedCount.
struct BuscaCase {
    const char* name;
    Chain chain;
    int value;
    int position;
    std::optional<int> storedCount = std::nullopt;
};

void PrintTo(const BuscaCase& c, std::ostream* os) {
    *os << c.name << ": Busca " << c.value << " in " << testing::PrintToString(c.chain);
    if (c.storedCount) {
        *os << " counted as " << *c.storedCount;
    }
}

class BuscaTest : public testing::TestWithParam<BuscaCase> {};

TEST_P(BuscaTest, GivesTheOneBasedPositionOfTheFirstMatch) {
    const BuscaCase& c = GetParam();
    CheckBusca(Busca, c.chain, c.storedCount, c.value, c.position);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuscaTest,
                         testing::Values(BuscaCase{"Empty", {}, 0, -1},
                                         BuscaCase{"Front", {6, 7, 4, 5}, 6, 1},
                                         BuscaCase{"Middle", {6, 7, 4, 5}, 4, 3},
                                         BuscaCase{"Last", {6, 7, 4, 5}, 5, 4},
                                         BuscaCase{"Absent", {6, 7, 4, 5}, 9, -1},
                                         BuscaCase{"FirstOfTwo", {1, 2, 1, 2}, 2, 2},
                                         BuscaCase{"IntMin", {0, -1, INT_MIN}, INT_MIN, 3},
                                         // -1 is also the answer for "absent".
                                         BuscaCase{"MinusOne", {-1}, -1, 1}),
                         CaseName());

// Busca walks the chain and does not look at nElementos.
INSTANTIATE_TEST_SUITE_P(WrongCount, BuscaTest,
                         testing::Values(BuscaCase{"CountOfZero", {3, 4}, 4, 2, 0}), CaseName());

struct ImprimeCase {
    const char* name;
    Chain chain;
    std::string line;
    std::optional<int> storedCount = std::nullopt;
};

void PrintTo(const ImprimeCase& c, std::ostream* os) {
    *os << c.name << ": Imprime " << testing::PrintToString(c.chain);
    if (c.storedCount) {
        *os << " counted as " << *c.storedCount;
    }
}

class ImprimeTest : public testing::TestWithParam<ImprimeCase> {};

TEST_P(ImprimeTest, WritesTheCountAndEveryValueOnOneLine) {
    const ImprimeCase& c = GetParam();
    CheckImprime(Imprime, c.chain, c.storedCount, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImprimeTest,
    testing::Values(ImprimeCase{"Empty", {}, "# elementos: 0 []\n"},
                    ImprimeCase{"One", {5}, "# elementos: 1 [5 ]\n"},
                    ImprimeCase{"Four", {6, 7, 4, 5}, "# elementos: 4 [6 7 4 5 ]\n"},
                    ImprimeCase{"Signs",
                                {-3, 0, INT_MIN, INT_MAX, SEM_VALOR},
                                "# elementos: 5 [-3 0 -2147483648 2147483647 -1000000 ]\n"}),
    CaseName());

// Imprime writes the stored count, not one walked.
INSTANTIATE_TEST_SUITE_P(WrongCount, ImprimeTest,
                         testing::Values(ImprimeCase{
                             "CountOfSeven", {1, 2}, "# elementos: 7 [1 2 ]\n", 7}),
                         CaseName());

}  // namespace
