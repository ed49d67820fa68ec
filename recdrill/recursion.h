#ifndef RECDRILL_RECURSION_H
#define RECDRILL_RECURSION_H

#include "list/list.h"

// Funções sobre a cadeia de nós que começa no nó dado, calculadas por
// recursão: uma chamada por nó, mais uma para o ponteiro nulo do fim, e nenhum
// laço; para n nós, são n + 1 chamadas, uma dentro da outra. Um ponteiro nulo
// é a cadeia vazia. Nenhum nó é alterado nem liberado.
//
// Questions about a chain of nodes, from the node given to the end, answered by
// recursion: one call per node, and one for the null pointer at the end, and no
// loop; for n nodes, n + 1 calls, one inside the other. A null pointer is the
// empty chain. No node is changed or freed.

// Quantos nós há.
//
// How many nodes there are.
int NumVal(const No* p);

// O produto dos valores; 1 para a cadeia vazia. Quando o produto não cabe num
// int, a função devolve os 32 bits menos significativos dele, lidos como um
// int em complemento de dois.
//
// The product of the values; 1 for the empty chain. A product past int's range
// gives its low 32 bits, read as a two's-complement int.
int Produto(const No* p);

// O maior valor, ou SEM_VALOR para a cadeia vazia (e para uma cadeia cujos
// valores são todos SEM_VALOR ou menores).
//
// The largest value, or SEM_VALOR for the empty chain (and for a chain whose
// values are all SEM_VALOR or less).
int Maior(const No* p);

#endif
