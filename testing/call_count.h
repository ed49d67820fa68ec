#ifndef TESTING_CALL_COUNT_H
#define TESTING_CALL_COUNT_H

#include <functional>
#include <string>

#include <gtest/gtest.h>

// How many times a function of an exercise file is entered, as the compiler
// counts it: the kit builds the recursive exercises with
// -finstrument-functions and defines DRILL_COUNTS_CALLS for their tests, so
// that every function of those files reports its entry here. The project's
// own build does not instrument them, and its tests leave the calls unchecked.

// The calls of `function` while `run` runs: how many, and how many of them
// were under way at once at most (a recursion's depth). A loop that calls the
// function on the side, to make up the count, stays shallow.
struct Calls {
    long count = 0;
    long depth = 0;
};
Calls CallsDuring(const void* function, const std::function<void()>& run);

// A case's count of calls: from `least` to `most` is what the statement asks
// for, and `shown` how the report names it ("4").
testing::AssertionResult CallsAre(long got, long least, long most, const std::string& shown);

// The same, for the depth of a case's calls.
testing::AssertionResult DepthIs(long got, long least, long most, const std::string& shown);

#endif
