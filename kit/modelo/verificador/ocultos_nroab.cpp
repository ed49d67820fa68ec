// A teacher's hidden cases of NroAB (testing/hidden_cases.h), as
// ocultos_lista.cpp has those of the list's.

#include <gtest/gtest.h>

#include "bstdrill/nroab.h"
#include "testing/hidden_cases.h"
#include "testing/observations.h"
#include "testing/tree_count.h"

namespace {

class CasoOcultoNroAB : public testing::TestWithParam<HiddenCase> {};

TEST_P(CasoOcultoNroAB, Confere) {
    const HiddenCase& c = GetParam();
    Report({"fato", "entrada", HiddenInput(c)});
    const bool answered = !c.expected.empty();
    HiddenReader input{c.input};
    HiddenReader answer{c.expected};
    // Both stay 0 unless read, so in a check run trees is passed on as 0.
    int keys = 0;
    int trees = 0;
    // The input must be exactly one int. An answer, when present, must be exactly one int.
    // Anything else rejects the case and returns before any check.
    if (!input.TakeInt(keys) || !input.AtEnd() ||
        (answered && (!answer.TakeInt(trees) || !answer.AtEnd()))) {
        RejectHiddenCase(c);
        return;
    }
    CheckTreeCount(NroAB, keys, trees);
}

INSTANTIATE_TEST_SUITE_P(Ocultos, CasoOcultoNroAB, testing::ValuesIn(HiddenCasesOf({"NroAB"})),
                         HiddenCaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CasoOcultoNroAB);

}  // namespace
