#ifndef BSTDRILL_NROAB_H
#define BSTDRILL_NROAB_H

// Quantas árvores binárias de busca diferentes podem guardar n chaves
// distintas: 1 para n = 0 (a árvore vazia), 0 para um n negativo. Só
// recursão, sem guardar nenhum resultado (sem tabela, sem memorização):
// NroAB(n), para n >= 0, faz 3^n chamadas ao todo, contando a primeira. De
// n = 20 em diante o número de árvores não cabe num int, e a função devolve os
// 32 bits menos significativos dele, lidos como um int em complemento de dois.
//
// How many binary search trees hold n distinct keys: 1 for n = 0 (the empty
// tree), 0 for a negative n. Direct recursion with nothing remembered, so one
// call makes 3^n calls in all. From n = 20 on the count is past int's range and
// the result is its low 32 bits, read as a two's-complement int.
int NroAB(int n);

#endif
