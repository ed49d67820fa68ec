#ifndef TESTING_LIST_SUPPORT_H
#define TESTING_LIST_SUPPORT_H

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "list/list.h"

// Values of a chain, front to back.
using Chain = std::vector<int>;

// Frees every node of the list's chain, each once even in a cycle, and leaves
// it empty, {nullptr, 0}.
void FreeChain(ListaLinearEnc& l);

// A list owned by a test: built front to back from the values given, or taken
// over from a function that returns one, and freed node by node when the test
// ends, so a leak check over the tests means something. Its nodes come from
// malloc here, not from Insere, so a test of another function does not lean
// on Insere being right.
struct TestList {
    ListaLinearEnc l{nullptr, 0};

    TestList() = default;
    explicit TestList(const Chain& frontToBack);
    TestList(std::initializer_list<int> frontToBack) : TestList(Chain(frontToBack)) {}
    explicit TestList(ListaLinearEnc adopted) : l(adopted) {}
    TestList(const TestList&) = delete;
    TestList& operator=(const TestList&) = delete;
    ~TestList() { FreeChain(l); }
};

// The nodes of a chain from `first`, through prox, each once. A chain that
// comes back to a node it has passed (a cycle) is walked up to the node
// whose prox points back: `backTo` is then the place of the node it points
// to, 1 for the first, and 0 for a chain that ends in nullptr.
struct ChainWalk {
    std::vector<const No*> nodes;
    std::size_t backTo = 0;
};
ChainWalk WalkChain(const No* first);

// The values of the chain from the front, walked through prox; of a cycle,
// each node's once.
Chain Values(ListaLinearEnc l);
Chain Values(const ChainWalk& walk);

// The nodes of the chain from the front; of a cycle, each once.
std::vector<const No*> Nodes(ListaLinearEnc l);

// The line Imprime writes for a list that holds these values, counted right.
std::string ImprimeLine(const Chain& frontToBack);

// What `body` writes to std::cout, with the stream's buffer swapped for the call.
std::string CaptureStdout(const std::function<void()>& body);

// What `body` writes to standard output by any means, std::cout and printf
// alike, in the order written: file descriptor 1 goes to a temporary file for
// the call. Slower than CaptureStdout; for the tests of a function that a
// student may write either way.
std::string CaptureStandardOutput(const std::function<void()>& body);

#endif
