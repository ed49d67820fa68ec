#ifndef LISTDRILL_EX3_H
#define LISTDRILL_EX3_H

#include "list/list.h"

// A lista de exercícios de listas. Cada função lê a lista que recebe e não
// altera o registro nem os nós.
//
// The list exercise sheet. Every function reads the list it is given and
// changes neither the record nor any node.

// Quantos nós têm um valor maior que 0.
//
// How many nodes hold a value greater than 0.
int Ex3a(ListaLinearEnc l);

// O maior valor, ou SEM_VALOR para uma lista vazia (e para uma cujos valores
// são todos SEM_VALOR ou menores).
//
// The largest value, or SEM_VALOR for an empty list (and for one whose values
// are all SEM_VALOR or less).
int Ex3b(ListaLinearEnc l);

// O valor do último nó, ou SEM_VALOR para uma lista vazia.
//
// The value of the last node, or SEM_VALOR for an empty list.
int Ex3c(ListaLinearEnc l);

// O k-ésimo valor contado a partir do fim, achado dando nElementos - k passos
// (p = p->prox) a partir do primeiro nó, confiando no nElementos: k = 1 é o
// último nó, e k = nElementos, o primeiro. O percurso nunca segue o prox do
// último nó: se os passos pedidos levariam além do fim da cadeia, a resposta é
// SEM_VALOR. Assim, k = 0, que pede nElementos passos, dá SEM_VALOR quando o
// nElementos é o número de nós (e o valor do nó nElementos + 1 quando o
// nElementos é menor que o número de nós). Um k > nElementos não dá nenhum
// passo e devolve o valor do primeiro nó, ou SEM_VALOR para uma lista vazia.
// Um k negativo dá SEM_VALOR.
//
// The k-th value counted from the end, found by taking nElementos - k steps
// (p = p->prox) from the first node, trusting nElementos: k = 1 is the last
// node, k = nElementos the first. The walk never follows the last node's prox:
// where the steps asked for would lead past the end of the chain, the answer
// is SEM_VALOR. So k = 0, which asks for nElementos steps, gives SEM_VALOR when
// nElementos is the number of nodes (and the value of node nElementos + 1 when
// nElementos is less than that). A k > nElementos takes no step and gives the
// first node's value, or SEM_VALOR for an empty list. A negative k gives
// SEM_VALOR.
int Ex3dver1(ListaLinearEnc l, int k);

// O k-ésimo valor contado a partir do fim, achado com dois ponteiros, o da
// frente k nós à frente do de trás; ignora o nElementos. Um k fora do
// intervalo de 1 ao número de nós dá SEM_VALOR.
//
// The k-th value counted from the end, found with a leading pointer k nodes
// ahead of a trailing one; ignores nElementos. k outside 1 to the number of
// nodes gives SEM_VALOR.
int Ex3dver2(ListaLinearEnc l, int k);

// 1 quando os valores nunca diminuem do início para o fim (uma lista vazia
// também), ou 0 se algum valor é menor que o anterior.
//
// 1 when the values never decrease from front to back (an empty list
// included), else 0.
int Ex3f(ListaLinearEnc l);

// A média dos valores: a soma deles, em double, dividida pelo nElementos. Uma
// lista vazia dá NaN (std::numeric_limits<double>::quiet_NaN()).
//
// The mean of the values: their sum in double precision over nElementos. An
// empty list gives a quiet NaN.
double Ex3g(ListaLinearEnc l);

// Uma lista nova com cada valor distinto uma vez só, na ordem inversa daquela
// em que cada valor aparece pela primeira vez em l. Os nós dela são novos,
// alocados por Ex3h (não são nós de l), e pertencem a ela.
//
// A new list holding each distinct value once, in the reverse order of first
// appearance. Its nodes are fresh allocations that belong to the result.
ListaLinearEnc Ex3h(ListaLinearEnc l);

#endif
