#include "testing/call_count.h"

#include "testing/case_facts.h"

namespace {

const void* watched = nullptr;
long entries = 0;

}  // namespace

// The compiler's hooks. They are defined here, in the tests' support, so that
// an exercise file that defines them again does not link.
#if defined(__GNUC__)
extern "C" {
// NOLINTNEXTLINE(bugprone-reserved-identifier)
__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void* function, void*) {
    if (function == watched) {
        entries++;
    }
}
// NOLINTNEXTLINE(bugprone-reserved-identifier)
__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void*, void*) {}
}
#endif

long CallsDuring(const void* function, const std::function<void()>& run) {
    entries = 0;
    watched = function;
    run();
    watched = nullptr;
    return entries;
}

testing::AssertionResult CallsAre(long got, long least, long most, const std::string& shown) {
    return Checked("calls", "calls", "made", least <= got && got <= most,
                   Value(std::to_string(least) + ".." + std::to_string(most), shown),
                   Value(std::to_string(got)), Compare::Range);
}
