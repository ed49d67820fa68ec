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

// The entries into `function` while `run` runs.
long CallsDuring(const void* function, const std::function<void()>& run);

// A case's count of calls: from `least` to `most` is what the statement asks
// for, and `shown` how the report names it ("4").
testing::AssertionResult CallsAre(long got, long least, long most, const std::string& shown);

#endif
