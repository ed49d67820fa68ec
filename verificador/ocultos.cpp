// A teacher's hidden cases (testing/hidden_cases.h) of the functions of one
// student's file, each read and checked as its kind in the table of exercises
// (verificador/exercicios.txt) says. The kit's build compiles this file into
// each test program with that file's rows of the table
// (exercicios_do_arquivo.inc, beside the header they declare in
// cabecalho_do_arquivo.inc): a kind this file does not define fails to compile.
// In the record run, each case comes with its answer, which the checker keeps;
// in a check, with its input alone. Without hidden cases, no test is registered.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cabecalho_do_arquivo.inc"
#include "testing/case_facts.h"
#include "testing/hidden_cases.h"
#include "testing/list_checks.h"
#include "testing/observations.h"
#include "testing/tree_count.h"

namespace {

// A case's input and answer, as the teacher wrote them. `answered` is false in
// a check, where the answer is not there.
struct Words {
    HiddenReader input;
    HiddenReader answer;
    bool answered;

    // An answer that is a list: its values alone, with no nElementos of its own.
    bool TakeAnswerList(Chain& values) {
        std::optional<int> count;
        return answer.TakeList(values, count) && !count && answer.AtEnd();
    }
};

// Each kind reads its case and checks it; false where the case is out of
// format.
namespace kinds {

template <void (*F)(ListaLinearEnc&, int)>
bool ListAndValueToList(const std::string&, Words& w, bool insert) {
    Chain list;
    Chain after;
    std::optional<int> stored;
    int value = 0;
    if (!w.input.TakeList(list, stored) || !w.input.TakeInt(value) || !w.input.AtEnd() ||
        (w.answered && !w.TakeAnswerList(after))) {
        return false;
    }
    insert ? CheckInsere(F, list, value, after) : CheckRemove(F, list, value, after);
    return true;
}

template <void (*F)(ListaLinearEnc&, int)>
bool insert(const std::string& name, Words& w) {
    return ListAndValueToList<F>(name, w, true);
}

template <void (*F)(ListaLinearEnc&, int)>
bool remove(const std::string& name, Words& w) {
    return ListAndValueToList<F>(name, w, false);
}

template <int (*F)(ListaLinearEnc, int)>
bool search(const std::string&, Words& w) {
    Chain list;
    std::optional<int> stored;
    int value = 0;
    int position = 0;
    if (!w.input.TakeList(list, stored) || !w.input.TakeInt(value) || !w.input.AtEnd() ||
        (w.answered && !(w.answer.TakeInt(position) && w.answer.AtEnd()))) {
        return false;
    }
    CheckBusca(F, list, stored, value, position);
    return true;
}

template <void (*F)(ListaLinearEnc)>
bool print(const std::string&, Words& w) {
    Chain list;
    std::optional<int> stored;
    std::string line;
    if (!w.input.TakeList(list, stored) || !w.input.AtEnd() ||
        (w.answered && !(w.answer.TakeText(line) && w.answer.AtEnd()))) {
        return false;
    }
    CheckImprime(F, list, stored, line);
    return true;
}

template <int (*F)(ListaLinearEnc)>
bool list_to_int(const std::string& name, Words& w) {
    Chain list;
    std::optional<int> stored;
    int expected = 0;
    if (!w.input.TakeList(list, stored) || !w.input.AtEnd() ||
        (w.answered && !(w.answer.TakeInt(expected) && w.answer.AtEnd()))) {
        return false;
    }
    CheckListAnswer(name, F, list, expected);
    return true;
}

template <int (*F)(ListaLinearEnc, int)>
bool list_k_to_int(const std::string& name, Words& w) {
    Chain list;
    std::optional<int> stored;
    int k = 0;
    int expected = 0;
    if (!w.input.TakeList(list, stored) || !w.input.TakeInt(k) || !w.input.AtEnd() ||
        (w.answered && !(w.answer.TakeInt(expected) && w.answer.AtEnd()))) {
        return false;
    }
    CheckKthFromEnd(name, F, list, stored, k, expected);
    return true;
}

template <double (*F)(ListaLinearEnc)>
bool mean(const std::string&, Words& w) {
    Chain list;
    std::optional<int> stored;
    double expected = 0;
    if (!w.input.TakeList(list, stored) || !w.input.AtEnd() ||
        (w.answered && !(w.answer.TakeDouble(expected) && w.answer.AtEnd()))) {
        return false;
    }
    CheckMean(F, list, expected);
    return true;
}

template <ListaLinearEnc (*F)(ListaLinearEnc)>
bool distinct(const std::string&, Words& w) {
    Chain list;
    Chain expected;
    std::optional<int> stored;
    if (!w.input.TakeList(list, stored) || !w.input.AtEnd() ||
        (w.answered && !w.TakeAnswerList(expected))) {
        return false;
    }
    CheckDistinct(F, list, expected);
    return true;
}

template <int (*F)(const No*)>
bool chain_to_int(const std::string& name, Words& w) {
    Chain chain;
    std::optional<int> stored;
    int expected = 0;
    if (!w.input.TakeList(chain, stored) || !w.input.AtEnd() ||
        (w.answered && !(w.answer.TakeInt(expected) && w.answer.AtEnd()))) {
        return false;
    }
    CheckChainAnswer(name, F, chain, expected);
    return true;
}

template <int (*F)(int)>
bool tree_count(const std::string&, Words& w) {
    int keys = 0;
    int trees = 0;
    if (!w.input.TakeInt(keys) || !w.input.AtEnd() ||
        (w.answered && !(w.answer.TakeInt(trees) && w.answer.AtEnd()))) {
        return false;
    }
    CheckTreeCount(F, keys, trees);
    return true;
}

}  // namespace kinds

struct Exercise {
    const char* function;
    bool (*check)(const std::string& function, Words& words);
};

#define EXERCISE(function, kind) {#function, &kinds::kind<function>},
const Exercise exercises[] = {
#include "exercicios_do_arquivo.inc"
};
#undef EXERCISE

std::vector<std::string> Functions() {
    std::vector<std::string> names;
    for (const Exercise& e : exercises) {
        names.push_back(e.function);
    }
    return names;
}

class CasoOculto : public testing::TestWithParam<HiddenCase> {};

TEST_P(CasoOculto, Confere) {
    const HiddenCase& c = GetParam();
    Report({"fato", "entrada", HiddenInput(c)});
    Words words{HiddenReader{c.input}, HiddenReader{c.expected}, !c.expected.empty()};
    const AnswersUnknown unknown(!words.answered);
    for (const Exercise& e : exercises) {
        if (c.function == e.function) {
            if (!e.check(c.function, words)) {
                RejectHiddenCase(c);
            }
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ocultos, CasoOculto, testing::ValuesIn(HiddenCasesOf(Functions())),
                         HiddenCaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CasoOculto);

}  // namespace
