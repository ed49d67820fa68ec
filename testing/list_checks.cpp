/*
 * Runs one case of a list or chain function and checks its whole outcome. Each check builds a
 * TestList from the chain and records the case with RecordListCase or RecordChainCase before the
 * call, so the given nodes are remembered and can be named in failures. It then makes the call and
 * compares answer, values, count and node identity with the predicate formatters of list_facts.
 * Functions that only read the list are checked a second time through Again.
 */
#include "testing/list_checks.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "testing/call_count.h"
#include "testing/free_log.h"
#include "testing/list_facts.h"

namespace {

// The list a read-only call gets: the test's own, or a copy of it whose
// nElementos is storedCount.
ListaLinearEnc Given(const TestList& list, std::optional<int> storedCount) {
    // Only the copy's nElementos changes. The nodes stay shared, and the test's own list keeps its
    // true count.
    ListaLinearEnc given = list.l;
    if (storedCount) {
        given.nElementos = *storedCount;
    }
    return given;
}

// Where the first call's checks held, makes the checks of `check` for a
// second call with the same arguments, which calls the function again only
// when given true (SecondCall).
template <typename Check>
void Again(Check check) {
    // second stays alive while check runs. When made is false, check is told not to call the
    // function again and compares the expected answer in its place.
    const bool made = FirstCallHeld();
    const SecondCall second(made);
    check(made);
}

}  // namespace

void CheckInsere(void (*insere)(ListaLinearEnc&, int), const Chain& before, int value,
                 const Chain& after) {
    TestList list(before);
    // Taken before the call, so that the nodes can be compared by address afterward.
    const std::vector<const No*> earlier = Nodes(list.l);
    RecordListCase("Insere", ListCall("Insere", value), list.l);

    insere(list.l, value);

    EXPECT_PRED_FORMAT2(ChainIs, list.l, after);
    EXPECT_PRED_FORMAT2(CountIs, list.l.nElementos, static_cast<int>(after.size()));
    // The new node is expected at the front. On [4 5] inserting 6, dropping the result's first
    // node must leave exactly the two earlier nodes, in order. The emptiness test keeps erase off
    // an empty vector.
    std::vector<const No*> behindTheFront = Nodes(list.l);
    if (!behindTheFront.empty()) {
        behindTheFront.erase(behindTheFront.begin());
    }
    EXPECT_PRED_FORMAT2(NodesAre, behindTheFront, earlier)
        << "earlier nodes stay where they are, behind the new one";
}

void CheckRemove(void (*remove)(ListaLinearEnc&, int), const Chain& before, int value,
                 const Chain& after) {
    TestList list(before);
    std::vector<const No*> staying = Nodes(list.l);
    std::vector<const void*> unlinked;
    // Only the first node holding value is expected to go. On [6 7 6] removing 6, the node at
    // index 0 must be the one freed and the other two must stay. An absent value expects nothing
    // freed.
    const auto match = std::find(before.begin(), before.end(), value);
    if (match != before.end()) {
        const auto at = staying.begin() + (match - before.begin());
        unlinked.push_back(*at);
        staying.erase(at);
    }

    RecordListCase("Remove", ListCall("Remove", value), list.l);

    // Only the call runs inside FreedDuring, so frees made by the checks are not logged. Where
    // frees cannot be watched, freed holds no value and the freed check is skipped.
    const auto freed = FreedDuring([&] { remove(list.l, value); });

    EXPECT_PRED_FORMAT2(ChainIs, list.l, after);
    EXPECT_PRED_FORMAT2(CountIs, list.l.nElementos, static_cast<int>(after.size()));
    EXPECT_PRED_FORMAT2(NodesAre, Nodes(list.l), staying)
        << "the nodes that stay are the same, in the same order";
    if (freed) {
        EXPECT_PRED_FORMAT2(FreedAre, *freed, unlinked)
            << "Remove frees the node it unlinks, and only that one";
    }
}

void CheckBusca(int (*busca)(ListaLinearEnc, int), const Chain& chain,
                std::optional<int> storedCount, int value, int position) {
    TestList list(chain);
    // Busca gets the copy, so storedCount reaches the call alone.
    const ListaLinearEnc given = Given(list, storedCount);
    RecordListCase("Busca", ListCall("Busca", value), given);
    EXPECT_PRED_FORMAT2(AnswerIs, busca(given, value), position);
    Again([&](bool made) {
        EXPECT_PRED_FORMAT2(AnswerIs, made ? busca(given, value) : position, position);
    });
}

void CheckImprime(void (*imprime)(ListaLinearEnc), const Chain& chain,
                  std::optional<int> storedCount, const std::string& line) {
    TestList list(chain);
    const ListaLinearEnc given = Given(list, storedCount);
    RecordListCase("Imprime", ListCall("Imprime"), given);
    // The whole captured output must equal line.
    EXPECT_PRED_FORMAT2(AnswerIs, CaptureStandardOutput([&] { imprime(given); }), line);
}

void CheckListAnswer(const std::string& function, int (*call)(ListaLinearEnc), const Chain& chain,
                     int expected) {
    TestList list(chain);
    const std::vector<const No*> nodes = Nodes(list.l);
    RecordListCase(function, ListCall(function), list.l);

    EXPECT_PRED_FORMAT2(AnswerIs, call(list.l), expected);
    EXPECT_PRED_FORMAT2(ChainIs, list.l, chain);
    EXPECT_PRED_FORMAT2(NodesAre, Nodes(list.l), nodes);
    Again([&](bool made) {
        EXPECT_PRED_FORMAT2(AnswerIs, made ? call(list.l) : expected, expected);
    });
}

void CheckKthFromEnd(const std::string& function, int (*call)(ListaLinearEnc, int),
                     const Chain& chain, std::optional<int> storedCount, int k, int expected) {
    TestList list(chain);
    const std::vector<const No*> nodes = Nodes(list.l);
    const ListaLinearEnc given = Given(list, storedCount);
    RecordListCase(function, ListCall(function, k), given);

    EXPECT_PRED_FORMAT2(AnswerIs, call(given, k), expected);
    // With a storedCount, only the answer is checked; the list is not checked afterward.
    if (!storedCount) {
        EXPECT_PRED_FORMAT2(ChainIs, list.l, chain);
        EXPECT_PRED_FORMAT2(NodesAre, Nodes(list.l), nodes);
    }
    Again([&](bool made) {
        EXPECT_PRED_FORMAT2(AnswerIs, made ? call(given, k) : expected, expected);
    });
}

void CheckMean(double (*ex3g)(ListaLinearEnc), const Chain& chain, double mean) {
    TestList list(chain);
    RecordListCase("Ex3g", ListCall("Ex3g"), list.l);
    EXPECT_PRED_FORMAT2(AnswerIs, ex3g(list.l), mean);
    Again([&](bool made) { EXPECT_PRED_FORMAT2(AnswerIs, made ? ex3g(list.l) : mean, mean); });
}

void CheckDistinct(ListaLinearEnc (*ex3h)(ListaLinearEnc), const Chain& chain,
                   const Chain& distinct) {
    TestList list(chain);
    const std::vector<const No*> argumentNodes = Nodes(list.l);
    RecordListCase("Ex3h", ListCall("Ex3h"), list.l);

    // The returned list is held in a TestList, like the argument.
    TestList result(ex3h(list.l));

    EXPECT_PRED_FORMAT2(ResultValuesAre, result.l, distinct);
    EXPECT_PRED_FORMAT2(ResultCountIs, result.l, distinct);
    EXPECT_PRED_FORMAT2(ChainIs, list.l, chain);
    EXPECT_PRED_FORMAT2(NodesAre, Nodes(list.l), argumentNodes);
    // No node of the result may be one of the argument's nodes.
    EXPECT_PRED_FORMAT2(AreNewNodes, result.l, argumentNodes);
    Again([&](bool made) {
        // Without a second call, an empty list is checked where a second result would be.
        TestList second(made ? ex3h(list.l) : ListaLinearEnc{nullptr, 0});
        EXPECT_PRED_FORMAT2(ResultValuesAre, second.l, distinct);
    });
}

void CheckCallsPerNode(const std::string& function, int (*call)(const No*), const Chain& chain) {
    TestList list(chain);
    RecordChainCase(function, function + "(p)", list.l.inicio);

    const long nodes = static_cast<long>(chain.size());
    // Counts the calls of call itself, found by its address; its answer is discarded.
    const Calls calls = CallsDuring(reinterpret_cast<const void*>(call),
                                    [&] { static_cast<void>(call(list.l.inicio)); });
    // A chain of 3 nodes accepts 3 or 4 calls and a depth of 3 or 4. nodes + 1 is also the count
    // given as text.
    EXPECT_TRUE(CallsAre(calls.count, nodes, nodes + 1, std::to_string(nodes + 1)));
    EXPECT_TRUE(DepthIs(calls.depth, nodes, nodes + 1, std::to_string(nodes + 1)));
}

void CheckChainAnswer(const std::string& function, int (*call)(const No*), const Chain& chain,
                      int expected) {
    TestList list(chain);
    const std::vector<const No*> nodes = Nodes(list.l);
    RecordChainCase(function, function + "(p)", list.l.inicio);

    EXPECT_PRED_FORMAT2(AnswerIs, call(list.l.inicio), expected);
    EXPECT_PRED_FORMAT2(ChainIs, list.l, chain);
    EXPECT_PRED_FORMAT2(NodesAre, Nodes(list.l), nodes);
    Again([&](bool made) {
        EXPECT_PRED_FORMAT2(AnswerIs, made ? call(list.l.inicio) : expected, expected);
    });
}
