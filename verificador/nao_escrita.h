#ifndef VERIFICADOR_NAO_ESCRITA_H
#define VERIFICADOR_NAO_ESCRITA_H

// What a function of the kit does before the student writes it. In the unit
// tests it records the GoogleTest property `not_written`, which the checker
// reads as "ainda não escrita"; in the programs it says so on standard error,
// once per function.
void FuncaoAindaNaoEscrita(const char* funcao);

// Takes the stub's parameters too, so that none is left unused.
template <class... Parametros>
void AindaNaoEscrita(const char* funcao, const Parametros&... /*parametros*/) {
    FuncaoAindaNaoEscrita(funcao);
}

#endif
