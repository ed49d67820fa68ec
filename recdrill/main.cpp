/*
 * Prints NumVal of a list with no nodes, then returns EncerraSaida's result.
 */
#include <iostream>

#include "closeout/closeout.h"
#include "list/list.h"
#include "recdrill/recursion.h"

int main() {
    ListaLinearEnc lista = {nullptr, 0};

    std::cout << "O  Numero de Valores da Lista Encadeada eh = " << NumVal(lista.inicio) << "\n";
    return EncerraSaida();
}
