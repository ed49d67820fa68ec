#include <climits>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "list/list.h"
#include "testing/case_name.h"
#include "testing/list_checks.h"
#include "testing/list_support.h"

namespace {

// Each row is one Insere on the list the row before left: 5, then 4, then 4.
struct InsereCase {
    const char* name;
    Chain before;
    int value;
    Chain after;
};

void PrintTo(const InsereCase& c, std::ostream* os) {
    *os << c.name << ": Insere " << c.value << " into " << testing::PrintToString(c.before);
}

class InsereTest : public testing::TestWithParam<InsereCase> {};

TEST_P(InsereTest, LinksTheValueAtTheFrontAndCountsIt) {
    const InsereCase& c = GetParam();
    CheckInsere(Insere, c.before, c.value, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, InsereTest,
                         testing::Values(InsereCase{"IntoEmpty", {}, 5, {5}},
                                         InsereCase{"AtTheFront", {5}, 4, {4, 5}},
                                         InsereCase{"Duplicate", {4, 5}, 4, {4, 4, 5}}),
                         CaseName());

struct RemoveCase {
    const char* name;
    Chain before;
    int value;
    Chain after;
};

void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << c.name << ": Remove " << c.value << " from " << testing::PrintToString(c.before);
}

class RemoveTest : public testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveTest, UnlinksAndFreesTheFirstOccurrenceOnly) {
    const RemoveCase& c = GetParam();
    CheckRemove(Remove, c.before, c.value, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveTest,
    testing::Values(RemoveCase{"Empty", {}, 3, {}}, RemoveCase{"Absent", {1, 2, 3}, 9, {1, 2, 3}},
                    RemoveCase{"Front", {6, 7, 4, 5}, 6, {7, 4, 5}},
                    RemoveCase{"Middle", {6, 7, 4, 5}, 4, {6, 7, 5}},
                    RemoveCase{"Last", {6, 7, 4, 5}, 5, {6, 7, 4}},
                    RemoveCase{"OnlyNode", {8}, 8, {}},
                    RemoveCase{"NearestTheFront", {6, 7, 6, 5, 6}, 6, {7, 6, 5, 6}},
                    RemoveCase{"Extreme", {INT_MAX, INT_MIN, 0}, INT_MIN, {INT_MAX, 0}},
                    // The node before the one removed ends the chain: a prox
                    // left pointing to the freed node would show in the chain.
                    RemoveCase{"LastOfThree", {1, 2, 3}, 3, {1, 2}}),
    CaseName());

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
