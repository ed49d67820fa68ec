#include "testing/list_support.h"

#include <cstdlib>
#include <iostream>
#include <new>
#include <sstream>

void FreeChain(ListaLinearEnc& l) {
    while (l.inicio != nullptr) {
        No* const next = l.inicio->prox;
        std::free(l.inicio);
        l.inicio = next;
    }
    l.nElementos = 0;
}

TestList::TestList(const Chain& frontToBack) {
    No** link = &l.inicio;
    for (int v : frontToBack) {
        No* const node = static_cast<No*>(std::malloc(sizeof(No)));
        if (node == nullptr) {
            throw std::bad_alloc();
        }
        *node = No{v, nullptr};
        *link = node;
        link = &node->prox;
        l.nElementos++;
    }
}

Chain Values(ListaLinearEnc l) {
    Chain values;
    for (No* p = l.inicio; p != nullptr; p = p->prox) {
        values.push_back(p->valor);
    }
    return values;
}

std::vector<const No*> Nodes(ListaLinearEnc l) {
    std::vector<const No*> nodes;
    for (No* p = l.inicio; p != nullptr; p = p->prox) {
        nodes.push_back(p);
    }
    return nodes;
}

std::string ImprimeLine(const Chain& frontToBack) {
    std::string line = "# elementos: " + std::to_string(frontToBack.size()) + " [";
    for (int v : frontToBack) {
        line += std::to_string(v) + " ";
    }
    return line + "]\n";
}

std::string CaptureStdout(const std::function<void()>& body) {
    std::ostringstream captured;
    std::streambuf* const saved = std::cout.rdbuf(captured.rdbuf());
    body();
    std::cout.rdbuf(saved);
    return captured.str();
}
