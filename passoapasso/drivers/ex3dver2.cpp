// Ex3dver2(l, 2) on the list 6 7 4 5, for the stepping page's scene. Insere
// links at the front, so the values go in from the last to the first.
#include <iostream>

#include "list/list.h"
#include "listdrill/ex3.h"

int main() {
    ListaLinearEnc l = {nullptr, 0};
    Insere(l, 5);
    Insere(l, 4);
    Insere(l, 7);
    Insere(l, 6);
    Imprime(l);

    const int resposta = Ex3dver2(l, 2);
    std::cout << "Ex3dver2(l, 2) = " << resposta << "\n";
    return 0;
}
