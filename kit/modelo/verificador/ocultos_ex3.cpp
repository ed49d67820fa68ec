// A teacher's hidden cases of the list exercise functions, Ex3a to Ex3h
// (testing/hidden_cases.h), as ocultos_lista.cpp has those of the list's.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "list/list.h"
#include "listdrill/ex3.h"
#include "testing/hidden_cases.h"
#include "testing/list_checks.h"
#include "testing/observations.h"

namespace {

// Each instance is one hidden case, and the suite is built only from cases of the eight names
// listed at the instantiation below.
class CasoOcultoEx3 : public testing::TestWithParam<HiddenCase> {};

// Gives the function for a name whose function takes a list and returns one int, so those four
// names share one check; any other name gives nullptr and goes to the branches below.
int (*ListAnswer(const std::string& function))(ListaLinearEnc) {
    if (function == "Ex3a") {
        return Ex3a;
    }
    if (function == "Ex3b") {
        return Ex3b;
    }
    if (function == "Ex3c") {
        return Ex3c;
    }
    return function == "Ex3f" ? Ex3f : nullptr;
}

TEST_P(CasoOcultoEx3, Confere) {
    const HiddenCase& c = GetParam();
    Report({"fato", "entrada", HiddenInput(c)});
    // An empty expected text means a check run, in which only the input is read and no answer is
    // parsed.
    const bool answered = !c.expected.empty();
    HiddenReader input{c.input};
    HiddenReader answer{c.expected};
    Chain list;
    std::optional<int> stored;
    // An answer is the values alone, with no nElementos of its own.
    std::optional<int> answerCount;
    // Every later step is joined to read with &&, so the first failure turns the whole case into a
    // rejection.
    bool read = input.TakeList(list, stored);
    int expected = 0;
    if (ListAnswer(c.function) != nullptr) {
        // The input must end after the list, and an answer, when present, must be exactly one int.
        read = read && input.AtEnd() && (!answered || (answer.TakeInt(expected) && answer.AtEnd()));
        if (read) {
            CheckListAnswer(c.function, ListAnswer(c.function), list, expected);
        }
    } else if (c.function == "Ex3dver1" || c.function == "Ex3dver2") {
        // Both versions read an extra int k after the list and share one check, which gets only
        // the function and the count the list came with.
        int k = 0;
        read = read && input.TakeInt(k) && input.AtEnd() &&
               (!answered || (answer.TakeInt(expected) && answer.AtEnd()));
        if (read) {
            CheckKthFromEnd(c.function, c.function == "Ex3dver1" ? Ex3dver1 : Ex3dver2, list,
                            stored, k, expected);
        }
    } else if (c.function == "Ex3g") {
        double mean = 0;
        // The mean's answer is read as a double.
        read = read && input.AtEnd() && (!answered || (answer.TakeDouble(mean) && answer.AtEnd()));
        if (read) {
            CheckMean(Ex3g, list, mean);
        }
    } else {
        // Any name not matched above reaches here, which among the instantiated names is only
        // Ex3h. Its answer must be a list with no count of its own.
        Chain distinct;
        read = read && input.AtEnd() &&
               (!answered ||
                (answer.TakeList(distinct, answerCount) && !answerCount && answer.AtEnd()));
        if (read) {
            CheckDistinct(Ex3h, list, distinct);
        }
    }
    if (!read) {
        RejectHiddenCase(c);
    }
}

// With no hidden cases for these names, the suite has no instances, and the macro that follows
// keeps that from being a failure.
INSTANTIATE_TEST_SUITE_P(Ocultos, CasoOcultoEx3,
                         testing::ValuesIn(HiddenCasesOf({"Ex3a", "Ex3b", "Ex3c", "Ex3dver1",
                                                          "Ex3dver2", "Ex3f", "Ex3g", "Ex3h"})),
                         HiddenCaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CasoOcultoEx3);

}  // namespace
