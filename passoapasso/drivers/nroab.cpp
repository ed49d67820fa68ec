// NroAB(3), for the stepping page's scene: 27 calls in all.
#include <iostream>

#include "bstdrill/nroab.h"

int main() {
    const int arvores = NroAB(3);
    std::cout << "NroAB(3) = " << arvores << "\n";
    return 0;
}
