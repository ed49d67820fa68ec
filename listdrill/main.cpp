/*
 * Prints the list after each of twelve insertions and six removals, then prints the list of
 * distinct values from Ex3h.
 */
#include "closeout/closeout.h"
#include "list/list.h"
#include "listdrill/ex3.h"

int main() {
    const int valores[] = {5, 4, 7, 6, 6, 0};

    ListaLinearEnc lista = {nullptr, 0};
    for (int vez = 1; vez <= 2; vez++) {
        for (int v : valores) {
            Insere(lista, v);
            Imprime(lista);
        }
    }
    // Each Remove takes the copy nearest the front, leaving 0 6 6 7 4 5, which Ex3h turns into 5 4
    // 7 6 0.
    for (int v : valores) {
        Remove(lista, v);
        Imprime(lista);
    }

    ListaLinearEnc distintos = Ex3h(lista);
    Imprime(distintos);

    // Both lists keep their nodes until the process ends.
    return EncerraSaida();
}
