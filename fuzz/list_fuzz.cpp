// A libFuzzer target: the input is read as a sequence of list operations and
// exercise-function calls. Each one runs on a ListaLinearEnc and on a plain
// model, a std::vector of the values front to back, and any difference aborts.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "list/list.h"
#include "listdrill/ex3.h"
#include "recdrill/recursion.h"
#include "testing/list_support.h"

namespace {

// Bounds the recursion depth of NumVal, Produto and Maior, and the time per input.
constexpr std::size_t kMaxNodes = 2000;

using Model = Chain;

// Ends the run with abort so that libFuzzer records the input on which list and model disagreed.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "list and model differ: %s\n", what);
        std::abort();
    }
}

int Value(FuzzedDataProvider& in) {
    // Mostly a few small values, so that duplicates, hits and misses are common.
    return in.ConsumeBool() ? in.ConsumeIntegralInRange(-3, 3) : in.ConsumeIntegral<int>();
}

// k is mostly in -2 to n + 2, so that 0, negatives, 1, n and values just past n all come up often;
// otherwise it is any int.
int K(FuzzedDataProvider& in, const Model& m) {
    const int n = static_cast<int>(m.size());
    return in.ConsumeBool() ? in.ConsumeIntegralInRange(-2, n + 2) : in.ConsumeIntegral<int>();
}

// Checks the count, then every value front to back, then the length. The i < m.size() test comes
// first, so a chain longer than the model never indexes past it.
void CheckSameChain(ListaLinearEnc l, const Model& m) {
    Check(l.nElementos == static_cast<int>(m.size()), "nElementos");
    std::size_t i = 0;
    for (const No* p = l.inicio; p != nullptr; p = p->prox, i++) {
        Check(i < m.size() && p->valor == m[i], "chain values");
    }
    Check(i == m.size(), "chain length");
}

// An empty model answers SEM_VALOR, and std::max also keeps the answer from going below SEM_VALOR
// when every value is smaller.
int ModelMax(const Model& m) {
    return std::max(SEM_VALOR, m.empty() ? SEM_VALOR : *std::max_element(m.begin(), m.end()));
}

// k counts from the end, starting at 1. With n = 4, k = 1 gives m[3], the last, and k = 4 gives
// m[0]; a k outside 1 to n gives SEM_VALOR.
int ModelKthFromEnd(const Model& m, int k) {
    const int n = static_cast<int>(m.size());
    return k >= 1 && k <= n ? m[static_cast<std::size_t>(n - k)] : SEM_VALOR;
}

// Each value is kept the first time it appears and is put at the front. {3, 1, 3, 2} goes 3, then
// 1, 3, then 2, 1, 3.
Model ModelDistinct(const Model& m) {
    Model distinct;
    for (int v : m) {
        if (std::find(distinct.begin(), distinct.end(), v) == distinct.end()) {
            distinct.insert(distinct.begin(), v);
        }
    }
    return distinct;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    ListaLinearEnc l = {nullptr, 0};
    Model m;

    // Each pass reads one operation from the input; the loop ends when the bytes run out.
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 14)) {
            case 0: {
                // At kMaxNodes the insert is skipped without reading a value, so the recursive
                // functions never go deeper than kMaxNodes calls.
                if (m.size() < kMaxNodes) {
                    const int v = Value(in);
                    Insere(l, v);
                    m.insert(m.begin(), v);
                }
                break;
            }
            case 1: {
                const int v = Value(in);
                // Both sides remove only the first node holding the value; an absent value changes
                // neither.
                Remove(l, v);
                const auto at = std::find(m.begin(), m.end(), v);
                if (at != m.end()) {
                    m.erase(at);
                }
                break;
            }
            case 2: {
                const int v = Value(in);
                const auto at = std::find(m.begin(), m.end(), v);
                // The expected answer is the 1-based position of the first match, or -1 when the
                // value is absent.
                Check(Busca(l, v) == (at == m.end() ? -1 : 1 + static_cast<int>(at - m.begin())),
                      "Busca");
                break;
            }
            case 3:
                Check(CaptureStdout([&] { Imprime(l); }) == ImprimeLine(m), "Imprime");
                break;
            case 4:
                Check(Ex3a(l) == std::count_if(m.begin(), m.end(), [](int v) { return v > 0; }),
                      "Ex3a");
                break;
            case 5:
                Check(Ex3b(l) == ModelMax(m), "Ex3b");
                break;
            case 6:
                Check(Ex3c(l) == (m.empty() ? SEM_VALOR : m.back()), "Ex3c");
                break;
            case 7: {
                // Past the count, the walk stops at the first node.
                const int k = K(in, m);
                const int n = static_cast<int>(m.size());
                const int expected = k > n && n > 0 ? m.front() : ModelKthFromEnd(m, k);
                Check(Ex3dver1(l, k) == expected, "Ex3dver1");
                break;
            }
            case 8: {
                const int k = K(in, m);
                Check(Ex3dver2(l, k) == ModelKthFromEnd(m, k), "Ex3dver2");
                break;
            }
            case 9:
                // is_sorted allows equal neighbours: {1, 3, 3, 8} gives 1, and {1, 5, 4} gives 0.
                Check(Ex3f(l) == (std::is_sorted(m.begin(), m.end()) ? 1 : 0), "Ex3f");
                break;
            case 10: {
                // At most 2000 values, each below 2^31 in size, sum to under 2^42. That is well
                // inside a double's 53-bit exact range, so sum carries no rounding before the
                // division.
                double sum = 0.0;
                for (int v : m) {
                    sum += static_cast<double>(v);
                }
                const double mean = Ex3g(l);
                Check(m.empty() ? std::isnan(mean) : mean == sum / static_cast<double>(m.size()),
                      "Ex3g");
                break;
            }
            case 11: {
                // Ex3h's list is compared and freed here. The check of l after the switch shows
                // whether Ex3h left l as it was.
                ListaLinearEnc distinct = Ex3h(l);
                const Model expected = ModelDistinct(m);
                CheckSameChain(distinct, expected);
                FreeChain(distinct);
                break;
            }
            case 12:
                Check(NumVal(l.inicio) == static_cast<int>(m.size()), "NumVal");
                break;
            case 13: {
                // Produto answers the low 32 bits of the product; unsigned
                // arithmetic, in 64 bits here, wraps to the same bits.
                std::uint64_t product = 1;
                for (int v : m) {
                    product *= static_cast<std::uint64_t>(v);
                }
                Check(static_cast<std::uint32_t>(Produto(l.inicio)) ==
                          static_cast<std::uint32_t>(product),
                      "Produto");
                break;
            }
            default:
                Check(Maior(l.inicio) == ModelMax(m), "Maior");
                break;
        }
        // This runs after every operation, so any call that changed the list is caught at once,
        // including calls that only answer a value.
        CheckSameChain(l, m);
    }
    // The list is freed once the input is used up, so each run ends with none of its nodes left.
    FreeChain(l);
    return 0;
}
