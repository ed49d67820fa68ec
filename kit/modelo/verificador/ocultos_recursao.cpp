// A teacher's hidden cases of NumVal, Produto and Maior
// (testing/hidden_cases.h), as ocultos_lista.cpp has those of the list's.

#include <string>

#include <gtest/gtest.h>

#include "recdrill/recursion.h"
#include "testing/hidden_cases.h"
#include "testing/list_checks.h"
#include "testing/observations.h"

namespace {

class CasoOcultoRecursao : public testing::TestWithParam<HiddenCase> {};

TEST_P(CasoOcultoRecursao, Confere) {
    const HiddenCase& c = GetParam();
    Report({"fato", "entrada", HiddenInput(c)});
    // An empty expected text means a check run, in which the answer is not parsed and expected
    // stays 0.
    const bool answered = !c.expected.empty();
    HiddenReader input{c.input};
    HiddenReader answer{c.expected};
    Chain chain;
    std::optional<int> stored;
    int expected = 0;
    // The case must be a list followed by nothing, and its answer, when given, must be exactly one
    // int.
    const bool read = input.TakeList(chain, stored) && input.AtEnd() &&
                      (!answered || (answer.TakeInt(expected) && answer.AtEnd()));
    if (!read) {
        RejectHiddenCase(c);
        return;
    }
    // Any name other than NumVal or Produto selects Maior, which is right only because the
    // instantiation admits just these three names.
    CheckChainAnswer(c.function,
                     c.function == "NumVal"    ? NumVal
                     : c.function == "Produto" ? Produto
                                               : Maior,
                     chain, expected);
}

INSTANTIATE_TEST_SUITE_P(Ocultos, CasoOcultoRecursao,
                         testing::ValuesIn(HiddenCasesOf({"NumVal", "Produto", "Maior"})),
                         HiddenCaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CasoOcultoRecursao);

}  // namespace
