/*
 * Answers questions about a singly linked list of ints by walking it from inicio along prox: how
 * many values are positive, the largest, the last, the k-th from the end in two ways, whether
 * values never decrease, the mean, and a new list of the distinct values. Lists are taken by
 * value, so only the header is copied and the nodes are shared.
 */
#include "listdrill/ex3.h"

#include <limits>

int Ex3a(ListaLinearEnc l) {
    int positivos = 0;
    for (No* p = l.inicio; p != nullptr; p = p->prox) {
        if (p->valor > 0) {
            positivos++;
        }
    }
    return positivos;
}

int Ex3b(ListaLinearEnc l) {
    int maior = SEM_VALOR;
    for (No* p = l.inicio; p != nullptr; p = p->prox) {
        if (p->valor > maior) {
            maior = p->valor;
        }
    }
    return maior;
}

int Ex3c(ListaLinearEnc l) {
    if (l.inicio == nullptr) {
        return SEM_VALOR;
    }
    No* p = l.inicio;
    while (p->prox != nullptr) {
        p = p->prox;
    }
    return p->valor;
}

int Ex3dver1(ListaLinearEnc l, int k) {
    // A negative k would ask for a walk longer than the chain (and
    // nElementos - k could overflow).
    if (k < 0) {
        return SEM_VALOR;
    }
    No* p = l.inicio;
    // Moves nElementos - k steps from the head: with 3 nodes and k = 1, two steps land on the last
    // node, while k = 0 walks off the end and yields SEM_VALOR.
    for (int i = 1; i <= l.nElementos - k && p != nullptr; i++) {
        p = p->prox;
    }
    return p != nullptr ? p->valor : SEM_VALOR;
}

int Ex3dver2(ListaLinearEnc l, int k) {
    if (k < 1 || l.inicio == nullptr) {
        return SEM_VALOR;
    }
    // frente leads tras by k nodes, so when frente falls off the end tras is k nodes before it;
    // with 3 nodes and k = 1, tras stops on the third.
    No* frente = l.inicio;
    for (int i = 1; i <= k; i++) {
        frente = frente->prox;
        if (frente == nullptr) {
            return SEM_VALOR;  // fewer than k nodes
        }
    }
    No* tras = l.inicio;
    while (frente != nullptr) {
        frente = frente->prox;
        tras = tras->prox;
    }
    return tras->valor;
}

// Returns 1 when each value is at least the one before it, so equal neighbours and an empty or
// one-node list count as ordered.
int Ex3f(ListaLinearEnc l) {
    if (l.inicio == nullptr) {
        return 1;
    }
    int anterior = l.inicio->valor;
    for (No* p = l.inicio->prox; p != nullptr; p = p->prox) {
        if (p->valor < anterior) {
            return 0;
        }
        anterior = p->valor;
    }
    return 1;
}

double Ex3g(ListaLinearEnc l) {
    // 0.0 / 0 is NaN in IEEE arithmetic, but C++ leaves a division by zero
    // undefined, so the empty list is answered directly.
    if (l.nElementos == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double soma = 0.0;
    for (No* p = l.inicio; p != nullptr; p = p->prox) {
        soma += static_cast<double>(p->valor);
    }
    return soma / static_cast<double>(l.nElementos);
}

ListaLinearEnc Ex3h(ListaLinearEnc l) {
    ListaLinearEnc distintos = {nullptr, 0};
    for (No* p = l.inicio; p != nullptr; p = p->prox) {
        // Insere adds at the head, so the result holds first occurrences in reverse order.
        if (Busca(distintos, p->valor) == -1) {
            Insere(distintos, p->valor);
        }
    }
    return distintos;
}
