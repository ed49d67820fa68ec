#include <algorithm>
#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "list/list.h"
#include "testing/case_name.h"
#include "testing/free_log.h"
#include "testing/list_facts.h"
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
    TestList list(c.before);
    const std::vector<const No*> earlier = Nodes(list.l);
    RecordListCase("Insere", ListCall("Insere", c.value), list.l);

    Insere(list.l, c.value);

    EXPECT_PRED_FORMAT2(ChainIs, Values(list.l), c.after);
    EXPECT_PRED_FORMAT2(CountIs, list.l.nElementos, static_cast<int>(c.after.size()));
    std::vector<const No*> behindTheFront = Nodes(list.l);
    if (!behindTheFront.empty()) {
        behindTheFront.erase(behindTheFront.begin());
    }
    EXPECT_PRED_FORMAT2(NodesAre, behindTheFront, earlier)
        << "earlier nodes stay where they are, behind the new one";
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
    TestList list(c.before);
    std::vector<const No*> staying = Nodes(list.l);
    std::vector<const void*> unlinked;
    auto match = std::find(c.before.begin(), c.before.end(), c.value);
    if (match != c.before.end()) {
        const auto at = staying.begin() + (match - c.before.begin());
        unlinked.push_back(*at);
        staying.erase(at);
    }

    RecordListCase("Remove", ListCall("Remove", c.value), list.l);

    const auto freed = FreedDuring([&] { Remove(list.l, c.value); });

    EXPECT_PRED_FORMAT2(ChainIs, Values(list.l), c.after);
    EXPECT_PRED_FORMAT2(CountIs, list.l.nElementos, static_cast<int>(c.after.size()));
    EXPECT_PRED_FORMAT2(NodesAre, Nodes(list.l), staying)
        << "the nodes that stay are the same, in the same order";
    if (freed) {
        EXPECT_PRED_FORMAT2(FreedAre, *freed, unlinked)
            << "Remove frees the node it unlinks, and only that one";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveTest,
    testing::Values(RemoveCase{"Empty", {}, 3, {}}, RemoveCase{"Absent", {1, 2, 3}, 9, {1, 2, 3}},
                    RemoveCase{"Front", {6, 7, 4, 5}, 6, {7, 4, 5}},
                    RemoveCase{"Middle", {6, 7, 4, 5}, 4, {6, 7, 5}},
                    RemoveCase{"Last", {6, 7, 4, 5}, 5, {6, 7, 4}},
                    RemoveCase{"OnlyNode", {8}, 8, {}},
                    RemoveCase{"NearestTheFront", {6, 7, 6, 5, 6}, 6, {7, 6, 5, 6}},
                    RemoveCase{"Extreme", {INT_MAX, INT_MIN, 0}, INT_MIN, {INT_MAX, 0}}),
    CaseName());

// The node before the one removed last ends the chain. A fixture of its own,
// so that its case runs after the table's.
class RemoveLastTest : public testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveLastTest, LeavesTheNewLastNodeEndingTheChain) {
    const RemoveCase& c = GetParam();
    TestList list(c.before);
    RecordListCase("Remove", ListCall("Remove", c.value), list.l);
    Remove(list.l, c.value);
    ASSERT_PRED_FORMAT2(ChainIs, Values(list.l), c.after);
    EXPECT_EQ(Nodes(list.l).back()->prox, nullptr) << "the new last node ends the chain";
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoveLastTest,
                         testing::Values(RemoveCase{"LastOfThree", {1, 2, 3}, 3, {1, 2}}),
                         CaseName());

// Busca and Imprime get a list whose nElementos is the number of its values,
// or, where a row gives storedCount, a copy of it that says storedCount.
ListaLinearEnc Given(const TestList& list, std::optional<int> storedCount) {
    ListaLinearEnc given = list.l;
    if (storedCount) {
        given.nElementos = *storedCount;
    }
    return given;
}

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
    TestList list(c.chain);
    const ListaLinearEnc given = Given(list, c.storedCount);
    RecordListCase("Busca", ListCall("Busca", c.value), given);
    EXPECT_PRED_FORMAT2(AnswerIs, Busca(given, c.value), c.position);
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
    TestList list(c.chain);
    const ListaLinearEnc given = Given(list, c.storedCount);
    RecordListCase("Imprime", ListCall("Imprime"), given);
    EXPECT_PRED_FORMAT2(AnswerIs, CaptureStandardOutput([&] { Imprime(given); }), c.line);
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
