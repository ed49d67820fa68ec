/*
 * Turns list and chain outcomes into the facts of case_facts. Remember, called by RecordListCase
 * and RecordChainCase before a call, stores the given nodes in one global record tied to the
 * running test. PlaceOf then turns any node address into its place there, so the assertion
 * formatters can show nodes and freed blocks as "@no:2" rather than as addresses. Each formatter
 * walks the chain with WalkChain, whose backTo marks a chain that loops back. Each passes Checked
 * both a full text and a shortened one.
 */
#include "testing/list_facts.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The nodes the running test's call was given, and their values.
struct Given {
    // The test the nodes belong to: once another test runs, PlaceOf names none of them.
    const testing::TestInfo* test = nullptr;
    std::vector<const No*> nodes;
    Chain values;
    // emplace keeps the first place if the same address comes again.
    std::unordered_map<const void*, std::size_t> places;  // counted from 1
};

// One record for the whole process, replaced by each Remember.
Given given;

void Remember(const No* p) {
    // Every field is replaced, so nothing of an earlier case is kept.
    given = Given{testing::UnitTest::GetInstance()->current_test_info(), {}, {}, {}};
    for (; p != nullptr; p = p->prox) {
        given.nodes.push_back(p);
        given.values.push_back(p->valor);
        given.places.emplace(p, given.nodes.size());
    }
}

// The place of a given node, counted from 1, or 0.
std::size_t PlaceOf(const void* block) {
    if (given.test != testing::UnitTest::GetInstance()->current_test_info()) {
        return 0;
    }
    const auto at = given.places.find(block);
    return at == given.places.end() ? 0 : at->second;
}

// A node as a fact (case_facts.h): "@no:2", or "@novo" for a node the call
// was not given.
std::string NodeFact(const void* node) {
    // Place 2 gives "@no:2", and an address that was not remembered gives "@novo".
    const std::size_t place = PlaceOf(node);
    return place == 0 ? "@novo" : "@no:" + std::to_string(place);
}

// "@no:1 @no:2 @no:4", or "@nenhum".
std::string ShowNodes(const std::vector<const No*>& nodes) {
    if (nodes.empty()) {
        return "@nenhum";
    }
    std::string shown;
    for (const No* node : nodes) {
        shown += (shown.empty() ? "" : " ") + NodeFact(node);
    }
    return shown;
}

// "@liberados:0", "@liberados:1: @no:1:6", "@liberados:2: @no:1:6, @no:3:4";
// a block freed a second time has "@de-novo" after it, one not in the list is
// "@fora".
std::string ShowFreed(const std::vector<const void*>& blocks) {
    // With the node at place 1, holding value 6, freed, this gives "@liberados:1: @no:1:6". The
    // first block follows ": " and later ones follow ", ". A block found earlier in the log,
    // searched from the start up to it, gets " @de-novo".
    std::string shown = "@liberados:" + std::to_string(blocks.size());
    const char* separator = ": ";
    for (auto block = blocks.begin(); block != blocks.end(); ++block) {
        const std::size_t place = PlaceOf(*block);
        shown += separator;
        shown += place == 0 ? "@fora"
                            : "@no:" + std::to_string(place) + ":" +
                                  std::to_string(given.values[place - 1]);
        if (std::find(blocks.begin(), block, *block) != block) {
            shown += " @de-novo";
        }
        separator = ", ";
    }
    return shown;
}

// The values with the separator between them; past 20 values, the first 10,
// "...", the last 5 and how many there are.
std::string ShowValues(const Chain& values, const std::string& separator) {
    const std::size_t n = values.size();
    std::string shown;
    for (std::size_t i = 0; i < n; i++) {
        // Past 20 values, index 10 adds "..." and jumps to n - 5, and the same pass then adds
        // values[n - 5]. For 25 values this shows indices 0 to 9, "...", then 20 to 24, with " (25
        // valores)" at the end.
        if (n > 20 && i == 10) {
            shown += separator + "...";
            i = n - 5;
        }
        shown += (i == 0 ? "" : separator) + std::to_string(values[i]);
    }
    return n > 20 ? shown + " (" + std::to_string(n) + " valores)" : shown;
}

}  // namespace

std::string ShowChain(const Chain& values) { return "[" + ShowValues(values, " ") + "]"; }

// "@ciclo:3:1": node #3 points back to node #1; "" for a chain that ends.
std::string ShowCycle(const ChainWalk& walk) {
    if (walk.backTo == 0) {
        return "";
    }
    // The walk's last node is the one pointing back. Three nodes, the third pointing to the first,
    // give "@ciclo:3:1".
    return "@ciclo:" + std::to_string(walk.nodes.size()) + ":" + std::to_string(walk.backTo);
}

std::string ShowList(ListaLinearEnc l) {
    // A chain that loops back is shown with its cycle fact after the values walked.
    const ChainWalk walk = WalkChain(l.inicio);
    const std::string cycle = ShowCycle(walk);
    return ShowChain(Values(walk)) + (cycle.empty() ? "" : " (" + cycle + ")") +
           ", nElementos = " + std::to_string(l.nElementos);
}

std::string ListCall(const std::string& function) { return function + "(l)"; }

std::string ListCall(const std::string& function, int argument) {
    return function + "(l, " + std::to_string(argument) + ")";
}

void RecordListCase(const std::string& function, const std::string& call, ListaLinearEnc l) {
    // Remember comes first, so the facts and formatters of the same test can name the nodes by
    // place.
    Remember(l.inicio);
    RecordCase(function, call, "l = " + ShowList(l));
}

void RecordChainCase(const std::string& function, const std::string& call, const No* p) {
    Remember(p);
    RecordCase(function, call,
               p == nullptr ? "p = nullptr" : "p -> " + ShowValues(given.values, " -> "));
}

// "[6 7 4 5]" in full, whatever its length: what the checker compares.
std::string FullChain(const Chain& values) {
    // Nothing is shortened here, unlike in ShowChain.
    std::string shown;
    for (int v : values) {
        shown += (shown.empty() ? "" : " ") + std::to_string(v);
    }
    return "[" + shown + "]";
}

testing::AssertionResult ChainIs(const char* /*gotText*/, const char* /*expectedText*/,
                                 ListaLinearEnc got, const Chain& expected) {
    const ChainWalk walk = WalkChain(got.inicio);
    const Chain values = Values(walk);
    // A chain that loops back is passed to Checked as failing, whatever its values. Its text
    // carries the values walked and the cycle fact.
    if (walk.backTo != 0) {
        // Named by their places in the walk from the front, as the cycle
        // leaves them; the canonical text is no chain a test expects.
        const std::string cycle = ShowCycle(walk);
        return Checked("chain", "chain", "left", false,
                       Value(FullChain(expected), ShowChain(expected)),
                       Value(FullChain(values) + " " + cycle, cycle));
    }
    return Checked("chain", "chain", "left", values == expected,
                   Value(FullChain(expected), ShowChain(expected)),
                   Value(FullChain(values), ShowChain(values)));
}

testing::AssertionResult CountIs(const char* /*gotText*/, const char* /*expectedText*/, int got,
                                 int expected) {
    return Checked("count", "count", "left", got == expected,
                   Value("nElementos = " + std::to_string(expected)),
                   Value("nElementos = " + std::to_string(got)));
}

testing::AssertionResult NodesAre(const char* /*gotText*/, const char* /*expectedText*/,
                                  const std::vector<const No*>& got,
                                  const std::vector<const No*>& expected) {
    // Compares addresses, so nodes copied with the same values fail, and order counts too.
    return Checked("nodes", "nodes", "left the nodes", got == expected, Value(ShowNodes(expected)),
                   Value(ShowNodes(got)));
}

testing::AssertionResult FreedAre(const char* /*gotText*/, const char* /*expectedText*/,
                                  const std::vector<const void*>& got,
                                  const std::vector<const void*>& expected) {
    // Order matters: the same frees in another order fail.
    return Checked("freed", "freed", "freed", got == expected, Value(ShowFreed(expected)),
                   Value(ShowFreed(got)));
}

testing::AssertionResult ResultValuesAre(const char* /*gotText*/, const char* /*expectedText*/,
                                         ListaLinearEnc got, const Chain& expected) {
    const ChainWalk walk = WalkChain(got.inicio);
    const Chain values = Values(walk);
    // A result that loops back fails even when the values walked match.
    return Checked("result", "result", "returned", values == expected && walk.backTo == 0,
                   Value(FullChain(expected),
                         ShowChain(expected) + ", nElementos = " + std::to_string(expected.size())),
                   Value(FullChain(values) + ShowCycle(walk), ShowList(got)));
}

testing::AssertionResult ResultCountIs(const char* /*gotText*/, const char* /*expectedText*/,
                                       ListaLinearEnc got, const Chain& expected) {
    const int count = static_cast<int>(expected.size());
    // Compares nElementos with the number of expected values.
    return Checked("result_count", "result", "returned", got.nElementos == count,
                   Value(std::to_string(count),
                         ShowChain(expected) + ", nElementos = " + std::to_string(count)),
                   Value(std::to_string(got.nElementos), ShowList(got)));
}

testing::AssertionResult AreNewNodes(const char* /*gotText*/, const char* /*expectedText*/,
                                     ListaLinearEnc got,
                                     const std::vector<const No*>& argumentNodes) {
    std::string reused = "@so-novos";
    // The first reused node is named by its place in the argument, as remembered by
    // RecordListCase: "@no-de-l:2".
    for (const No* node : Nodes(got)) {
        if (std::count(argumentNodes.begin(), argumentNodes.end(), node) > 0) {
            reused = "@no-de-l:" + std::to_string(PlaceOf(node));
            break;
        }
    }
    return Checked("result_nodes", "result", "returned a list holding", reused == "@so-novos",
                   Value("@so-novos"), Value(reused));
}
