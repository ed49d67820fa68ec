#include "testing/call_count.h"

#include "testing/case_facts.h"

namespace {

const void* watched = nullptr;
Calls seen;
long underway = 0;  // calls of the watched function not yet returned

// A count of calls against the range the statement allows.
testing::AssertionResult InRange(const std::string& aspect, const std::string& what, long got,
                                 long least, long most, const std::string& shown) {
    return Checked(aspect, aspect, what, least <= got && got <= most,
                   Value(std::to_string(least) + ".." + std::to_string(most), shown),
                   Value(std::to_string(got)), Compare::Range);
}

}  // namespace

// The compiler's hooks. They are defined here, in the tests' support, so that
// an exercise file that defines them again does not link.
#if defined(__GNUC__)
extern "C" {
// NOLINTNEXTLINE(bugprone-reserved-identifier)
__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void* function, void*) {
    if (function == watched) {
        seen.count++;
        underway++;
        seen.depth = underway > seen.depth ? underway : seen.depth;
    }
}
// NOLINTNEXTLINE(bugprone-reserved-identifier)
__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void* function, void*) {
    if (function == watched) {
        underway--;
    }
}
}
#endif

Calls CallsDuring(const void* function, const std::function<void()>& run) {
    seen = Calls{};
    underway = 0;
    watched = function;
    run();
    watched = nullptr;
    return seen;
}

testing::AssertionResult CallsAre(long got, long least, long most, const std::string& shown) {
    return InRange("calls", "made", got, least, most, shown);
}

testing::AssertionResult DepthIs(long got, long least, long most, const std::string& shown) {
    return InRange("depth", "nested", got, least, most, shown);
}
