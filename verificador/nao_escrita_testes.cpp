#include <string>

#include <gtest/gtest.h>

#include "testing/observations.h"
#include "verificador/nao_escrita.h"

void FuncaoAindaNaoEscrita(const char* funcao) {
    // Every function not written that the running test called, in the order
    // called, separated by spaces: the checker reads the last record.
    static const testing::TestInfo* teste = nullptr;
    static std::string funcoes;
    const testing::TestInfo* const atual = testing::UnitTest::GetInstance()->current_test_info();
    if (atual != teste) {
        teste = atual;
        funcoes.clear();
    }
    if ((" " + funcoes + " ").find(" " + std::string(funcao) + " ") != std::string::npos) {
        return;
    }
    funcoes += (funcoes.empty() ? "" : " ") + std::string(funcao);
    Report({"fato", "not_written", funcoes});
}
