// A teacher's hidden cases of the list's functions (testing/hidden_cases.h):
// in the record run, each with its answer, which the checker keeps; in a
// check, its input alone. Built into the list's test program; without hidden
// cases, it registers no test.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "list/list.h"
#include "testing/hidden_cases.h"
#include "testing/list_checks.h"
#include "testing/observations.h"

namespace {

class CasoOcultoLista : public testing::TestWithParam<HiddenCase> {};

TEST_P(CasoOcultoLista, Confere) {
    const HiddenCase& c = GetParam();
    Report({"fato", "entrada", HiddenInput(c)});
    // In a check the answer is not there: the values expected stay empty.
    const bool answered = !c.expected.empty();
    HiddenReader input{c.input};
    HiddenReader answer{c.expected};
    Chain list;
    std::optional<int> stored;
    // An answer is the values alone, with no nElementos of its own.
    std::optional<int> answerCount;
    int value = 0;
    bool read = input.TakeList(list, stored);
    if (c.function == "Insere" || c.function == "Remove") {
        Chain after;
        read =
            read && input.TakeInt(value) && input.AtEnd() &&
            (!answered || (answer.TakeList(after, answerCount) && !answerCount && answer.AtEnd()));
        if (read) {
            (c.function == "Insere" ? CheckInsere(Insere, list, value, after)
                                    : CheckRemove(Remove, list, value, after));
        }
    } else if (c.function == "Busca") {
        int position = 0;
        read = read && input.TakeInt(value) && input.AtEnd() &&
               (!answered || (answer.TakeInt(position) && answer.AtEnd()));
        if (read) {
            CheckBusca(Busca, list, stored, value, position);
        }
    } else {
        std::string line;
        read = read && input.AtEnd() && (!answered || (answer.TakeText(line) && answer.AtEnd()));
        if (read) {
            CheckImprime(Imprime, list, stored, line);
        }
    }
    if (!read) {
        RejectHiddenCase(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Ocultos, CasoOcultoLista,
                         testing::ValuesIn(HiddenCasesOf({"Insere", "Remove", "Busca", "Imprime"})),
                         HiddenCaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CasoOcultoLista);

}  // namespace
