// NumVal, Produto and Maior on the chain 4 5 6, for the stepping page's scene.
#include <iostream>

#include "list/list.h"
#include "recdrill/recursion.h"

int main() {
    ListaLinearEnc l = {nullptr, 0};
    Insere(l, 6);
    Insere(l, 5);
    Insere(l, 4);
    Imprime(l);

    const No* p = l.inicio;
    const int quantos = NumVal(p);
    std::cout << "NumVal(p) = " << quantos << "\n";
    const int produto = Produto(p);
    std::cout << "Produto(p) = " << produto << "\n";
    const int maior = Maior(p);
    std::cout << "Maior(p) = " << maior << "\n";
    return 0;
}
