/*
 * Table tests for Insere and Remove. Each row names a starting chain, one call and the chain that
 * must follow, and CheckInsere or CheckRemove builds the list, makes the call and compares the
 * result. Remove's rows cover an empty list, an absent value, a match at each position, the only
 * node, repeated values and the int extremes, so every way of unlinking is reached.
 */
#include <climits>
#include <ostream>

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

// gtest prints this for a failing row: its name, the call, and the chain it started from.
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

// As for Insere, names a failing row by its call and starting chain.
void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << c.name << ": Remove " << c.value << " from " << testing::PrintToString(c.before);
}

class RemoveTest : public testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveTest, UnlinksAndFreesTheFirstOccurrenceOnly) {
    const RemoveCase& c = GetParam();
    CheckRemove(Remove, c.before, c.value, c.after);
}

// NearestTheFront holds 6 three times. Only the first 6 goes, leaving {7, 6, 5, 6}, so a Remove
// that deleted every match would fail here.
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

}  // namespace
