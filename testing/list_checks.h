#ifndef TESTING_LIST_CHECKS_H
#define TESTING_LIST_CHECKS_H

#include <optional>
#include <string>

#include "list/list.h"
#include "testing/list_support.h"

// One case of each function of lists and chains, as the unit tests check it:
// the list or chain the call is given, the call, and every part of its
// outcome, each with testing/list_facts.h. The tests' tables and a teacher's
// hidden cases both come here. Each takes the function it checks, so that this
// file needs none of the exercise files.
//
// A storedCount, where given, is the nElementos of the list the call gets in
// place of the number of its nodes.

// Insere(l, value) on the list `before`: the chain `after`, the count, and the
// earlier nodes kept behind the new one.
void CheckInsere(void (*insere)(ListaLinearEnc&, int), const Chain& before, int value,
                 const Chain& after);

// Remove(l, value) on the list `before`: the chain `after`, the count, the
// nodes that stay, and the one node freed, where frees can be watched.
void CheckRemove(void (*remove)(ListaLinearEnc&, int), const Chain& before, int value,
                 const Chain& after);

// Busca(l, value): the position answered.
void CheckBusca(int (*busca)(ListaLinearEnc, int), const Chain& chain,
                std::optional<int> storedCount, int value, int position);

// Imprime(l): the line written to standard output, by any means.
void CheckImprime(void (*imprime)(ListaLinearEnc), const Chain& chain,
                  std::optional<int> storedCount, const std::string& line);

// A function of one list that answers an int (Ex3a, Ex3b, Ex3c, Ex3f): the
// answer, and the list left as it was.
void CheckListAnswer(const std::string& function, int (*call)(ListaLinearEnc), const Chain& chain,
                     int expected);

// The k-th value from the end (Ex3dver1, Ex3dver2): the answer, and the list
// left as it was; with a storedCount, the answer alone.
void CheckKthFromEnd(const std::string& function, int (*call)(ListaLinearEnc, int),
                     const Chain& chain, std::optional<int> storedCount, int k, int expected);

// Ex3g(l): the mean, within 4 units in the last place; NaN expected takes NaN.
void CheckMean(double (*ex3g)(ListaLinearEnc), const Chain& chain, double mean);

// Ex3h(l): the values and count of the list returned, its nodes all new, and
// the argument left as it was.
void CheckDistinct(ListaLinearEnc (*ex3h)(ListaLinearEnc), const Chain& chain,
                   const Chain& distinct);

// A function of a chain (NumVal, Produto, Maior): the answer, and the chain
// left as it was.
void CheckChainAnswer(const std::string& function, int (*call)(const No*), const Chain& chain,
                      int expected);

// The same function, recursive as its statement asks: one call per node of
// the chain, and one more for the null pointer at its end (a version that
// stops at the last node, one call fewer, passes too). Calls are counted
// where testing/call_count.h says.
void CheckCallsPerNode(const std::string& function, int (*call)(const No*), const Chain& chain);

#endif
