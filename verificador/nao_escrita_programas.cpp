#include <cstdio>
#include <cstring>

#include "verificador/nao_escrita.h"

void FuncaoAindaNaoEscrita(const char* funcao) {
    // Said once per function: a stub called in a loop would fill the screen.
    static const char* ditas[32];
    static int quantas = 0;
    for (int i = 0; i < quantas; i++) {
        if (std::strcmp(ditas[i], funcao) == 0) {
            return;
        }
    }
    if (quantas < 32) {
        ditas[quantas++] = funcao;
    }
    std::fprintf(stderr, "%s ainda não foi escrita.\n", funcao);
}

// The programs link the recursive exercises as the tests do, compiled with
// -finstrument-functions; the tests count calls in these hooks, and the
// programs count nothing.
#if defined(__GNUC__)
extern "C" {
__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void*, void*) {}
__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void*, void*) {}
}
#endif
