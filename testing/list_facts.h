#ifndef TESTING_LIST_FACTS_H
#define TESTING_LIST_FACTS_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "list/list.h"
#include "testing/case_facts.h"
#include "testing/list_support.h"

// The facts of testing/case_facts.h for the functions of lists and chains.
// The nodes the call is given are remembered and named by their place there:
// #1 is the first node, #2 the one after it.

// "[6 7 4 5]" with every value, however many: what the checker compares.
std::string FullChain(const Chain& values);

// "[6 7 4 5]". Past 20 values, the first 10, "...", the last 5 and how many
// there are: "[1 1 1 1 1 1 1 1 1 1 ... 1 1 1 1 1] (5000 valores)".
std::string ShowChain(const Chain& values);

// "[6 7 4 5], nElementos = 4".
std::string ShowList(ListaLinearEnc l);

// "Ex3a(l)", and with an argument "Remove(l, 6)".
std::string ListCall(const std::string& function);
std::string ListCall(const std::string& function, int argument);

// Starts the facts of a call on the list l: before is "l = [6 7 4 5], nElementos = 4".
void RecordListCase(const std::string& function, const std::string& call, ListaLinearEnc l);

// Starts the facts of a call on the chain from p: before is "p -> 4 -> 5 -> 6",
// or "p = nullptr".
void RecordChainCase(const std::string& function, const std::string& call, const No* p);

// The values of the chain after the call; a chain that became a cycle, as
// the node that points back and the node it points to.
testing::AssertionResult ChainIs(const char* gotText, const char* expectedText, ListaLinearEnc got,
                                 const Chain& expected);

// nElementos after the call.
testing::AssertionResult CountIs(const char* gotText, const char* expectedText, int got,
                                 int expected);

// The nodes of the chain after the call, in order: the same ones, not copies.
testing::AssertionResult NodesAre(const char* gotText, const char* expectedText,
                                  const std::vector<const No*>& got,
                                  const std::vector<const No*>& expected);

// The blocks passed to free during the call, in order.
testing::AssertionResult FreedAre(const char* gotText, const char* expectedText,
                                  const std::vector<const void*>& got,
                                  const std::vector<const void*>& expected);

// A returned list: its values, and its nElementos against their number.
testing::AssertionResult ResultValuesAre(const char* gotText, const char* expectedText,
                                         ListaLinearEnc got, const Chain& expected);
testing::AssertionResult ResultCountIs(const char* gotText, const char* expectedText,
                                       ListaLinearEnc got, const Chain& expected);

// The nodes of a returned list, none of which may be one of the argument's
// nodes: one check for the whole list, naming the first node reused.
testing::AssertionResult AreNewNodes(const char* gotText, const char* expectedText,
                                     ListaLinearEnc got,
                                     const std::vector<const No*>& argumentNodes);

#endif
