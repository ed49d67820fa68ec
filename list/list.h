#ifndef LIST_LIST_H
#define LIST_LIST_H

#include <climits>

// Uma lista simplesmente encadeada de ints. Cada nó é alocado com um malloc
// próprio e pertence à lista; Remove libera o nó que tira dela. Nada libera
// uma lista inteira: os nós que ainda estiverem na lista só são devolvidos ao
// sistema quando o programa termina.
//
// A singly linked list of ints. Each node comes from malloc on its own and
// belongs to the chain; Remove frees the node it unlinks. Nothing frees a whole
// list: a list still holding nodes at the end is left to the end of the process.

static_assert(sizeof(int) * CHAR_BIT == 32, "the lists hold signed 32-bit ints");

struct No {
    int valor;
    No* prox;  // nulo no último nó / null at the last node
};

// Um registro simples: copiá-lo copia o ponteiro e a contagem, e a cópia
// aponta para os mesmos nós. As funções que só leem a lista a recebem por valor; as que a
// mudam, por referência. A lista vazia é {nullptr, 0}.
//
// A plain record: copying it copies the pointer and the count, and the copy
// sees the same nodes. Functions that only read a list take it by value; those
// that change it take it by reference. An empty list is {nullptr, 0}.
struct ListaLinearEnc {
    // Nulo quando a lista está vazia / null when the list is empty.
    No* inicio;
    // O número de nós alcançáveis a partir de inicio (vale enquanto só Insere
    // e Remove mudarem a lista) / nodes reachable from inicio, while only
    // Insere and Remove change the list.
    int nElementos;
};

// O valor devolvido quando não há elemento para devolver. Se a lista de fato
// guardar o valor -1000000, não há como distinguir esse caso.
//
// The answer where there is no element to report. A list that really holds
// -1000000 cannot be told apart from that case.
constexpr int SEM_VALOR = -1000000;

// Põe no início da lista um nó novo com o valor `valor`. Valores repetidos são
// aceitos. Quando não há memória para o nó, escreve uma mensagem na saída de
// erro (stderr) e termina o programa com EXIT_FAILURE, depois de esvaziar o
// buffer da saída padrão (flush); a lista fica como estava.
//
// Links a new node holding valor at the front. Duplicates are welcome. When no
// node can be allocated it writes a message on standard error and ends the
// program with EXIT_FAILURE, after flushing standard output; the list is not
// touched.
void Insere(ListaLinearEnc& l, int valor);

// Tira da lista o primeiro nó (o mais perto do início) que guarda `valor` e o
// libera com free. Quando nenhum nó guarda `valor`, nada muda.
//
// Unlinks and frees the node nearest the front that holds valor. When no node
// holds it, nothing changes.
void Remove(ListaLinearEnc& l, int valor);

// A posição (contando a partir de 1) do primeiro nó que guarda `valor`, ou -1
// se nenhum nó o guarda. Percorre a cadeia e não olha o nElementos.
//
// The 1-based position of the first node holding valor, or -1. Walks the chain
// and does not look at nElementos.
int Busca(ListaLinearEnc l, int valor);

// Escreve uma linha na saída padrão: "# elementos: ", o nElementos guardado,
// " [", cada valor seguido de um espaço, e "]\n".
//
// Writes one line to standard output: "# elementos: ", the stored nElementos,
// " [", each value followed by a space, and "]\n".
void Imprime(ListaLinearEnc l);

#endif
