// A long random run of Insere, Remove and Busca, checked after every step
// against a std::vector that holds the same values front to back: the values,
// the count and what Busca answers; and, after every tenth step, the line
// Imprime writes. Printing a list of hundreds of values after each of 10000
// steps was most of the run's time, and the kit runs it for every student.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "list/list.h"
#include "testing/case_facts.h"
#include "testing/list_facts.h"
#include "testing/list_support.h"
#include "testing/observations.h"

namespace {

// A small range, so values repeat, plus the extremes.
const int kPool[] = {-2, -1, 0, 1, 2, 3, INT_MIN, INT_MAX, SEM_VALOR};

int ModelBusca(const std::vector<int>& model, int value) {
    auto it = std::find(model.begin(), model.end(), value);
    return it == model.end() ? -1 : static_cast<int>(it - model.begin()) + 1;
}

// What one step shows of a list: its values, its count, what Busca answers for
// the step's value and the line Imprime writes.
struct Shown {
    std::vector<int> values;
    int count;
    int busca;
    std::string line;

    bool operator==(const Shown& other) const {
        return values == other.values && count == other.count && busca == other.busca &&
               line == other.line;
    }
};

std::string Show(const Shown& shown) {
    return FullChain(shown.values) + ", nElementos = " + std::to_string(shown.count) + ", Busca " +
           std::to_string(shown.busca) + ", Imprime " + ShowText(shown.line);
}

// 64-bit FNV-1a over a few numbers of each step: the run's fingerprint. The
// step itself is compared in full, here.
void Mix(std::uint64_t& digest, long long number) {
    digest = (digest ^ static_cast<std::uint64_t>(number)) * 1099511628211ull;
}

void Digest(std::uint64_t& digest, const std::vector<int>& values, int count, int busca,
            std::size_t lineSize) {
    Mix(digest, static_cast<long long>(values.size()));
    Mix(digest, values.empty() ? 0 : values.front());
    Mix(digest, count);
    Mix(digest, busca);
    Mix(digest, static_cast<long long>(lineSize));
}

// Whether the chain from `first` holds `values`, front to back, and ends
// there: a walk of at most one node past them, which a cycle cannot prolong,
// and no copy, as almost every step agrees.
bool ChainHolds(const No* first, const std::vector<int>& values) {
    const No* p = first;
    for (int value : values) {
        if (p == nullptr || p->valor != value) {
            return false;
        }
        p = p->prox;
    }
    return p == nullptr;
}

std::string Hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

class ListModelTest : public testing::TestWithParam<std::uint32_t> {};

// The whole run is one check for the kit's checker: a digest of what every
// step showed, which it compares with the model's. A run that goes wrong
// reports the first step that differs instead, and stops.
TEST_P(ListModelTest, AgreesWithAVectorAfterEveryStep) {
    const std::uint32_t seed = GetParam();
    // mt19937 gives the same sequence everywhere; the standard distributions do
    // not, so the draws are taken with a plain modulo.
    std::mt19937 rng(seed);
    auto draw = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };

    TestList list;
    std::vector<int> model;
    std::uint64_t digest = 14695981039346656037ull;
    const int steps = 10000;
    for (int step = 1; step <= steps; step++) {
        const int value = kPool[draw(std::size(kPool))];
        const std::size_t op = draw(10);
        std::string done;
        if (op < 5) {
            Insere(list.l, value);
            model.insert(model.begin(), value);
            done = "Insere ";
        } else if (op < 9) {
            Remove(list.l, value);
            auto it = std::find(model.begin(), model.end(), value);
            if (it != model.end()) {
                model.erase(it);
            }
            done = "Remove ";
        } else {
            done = "Busca ";
        }
        // Imprime writes the whole list: after every tenth step, and the last.
        const bool print = step % 10 == 0 || step == steps;
        const int count = static_cast<int>(model.size());
        const int modelBusca = ModelBusca(model, value);
        const std::string modelLine = print ? ImprimeLine(model) : "";
        if (Channel() == ChannelMode::Record) {
            Digest(digest, model, count, modelBusca, modelLine.size());
            continue;
        }
        // Each part read in the order a student's Busca or Imprime could
        // change the list: its nodes and count first.
        const bool chainAgrees = ChainHolds(list.l.inicio, model);
        const Chain values = chainAgrees ? Chain() : Values(list.l);
        const int gotCount = list.l.nElementos;
        const int gotBusca = Busca(list.l, value);
        const std::string gotLine = print ? CaptureStandardOutput([&] { Imprime(list.l); }) : "";
        if (!chainAgrees || gotCount != count || gotBusca != modelBusca || gotLine != modelLine) {
            const std::string where = "seed " + std::to_string(seed) + ", step " +
                                      std::to_string(step) + " (" + done + std::to_string(value) +
                                      ")";
            const Shown expected{model, count, modelBusca, modelLine};
            const Shown got{chainAgrees ? model : values, gotCount, gotBusca, gotLine};
            ASSERT_TRUE(Checked(
                "model", "model", "after", false, Value("", where + ": " + Show(expected)),
                Value("stopped at step " + std::to_string(step), where + ": " + Show(got))));
            return;
        }
        Digest(digest, model, gotCount, gotBusca, gotLine.size());
    }
    const std::string shown =
        "the same as the model after each of the " + std::to_string(steps) + " steps";
    EXPECT_TRUE(Checked("model", "model", "after", true, Value(Hex(digest), shown),
                        Value(Hex(digest), shown)));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ListModelTest, testing::Values(1u, 2u, 20261211u),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
