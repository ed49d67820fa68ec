#ifndef TESTING_CASE_FACTS_H
#define TESTING_CASE_FACTS_H

#include <string>

#include <gtest/gtest.h>

// What a test of one exercise function says about its case, beyond passing or
// failing: GoogleTest properties, which its JSON and XML reports carry.
// - `function`, `call` and `before`: the function checked, the call as a
//   student writes it ("Remove(l, 6)"), and what the call is given
//   ("l = [6 7 4 5], nElementos = 4").
// - `aspect`, `expected` and `got`: the first part of the outcome that came out
//   wrong (answer, chain, count, nodes, freed or result), as short printable
//   strings. A test's later mismatches fail it too, but are not recorded.
//
// The checks below are predicate formatters: EXPECT_PRED_FORMAT2(AnswerIs, got,
// expected) fails like EXPECT_EQ, with a message that names the call.

// Starts the facts of the running test.
void RecordCase(const std::string& function, const std::string& call, const std::string& before);

// Records a mismatch for the running test, unless one is recorded already,
// and returns the failure: "<call> with <before>: <what> <got>, expected <expected>".
testing::AssertionResult Mismatch(const std::string& aspect, const std::string& what,
                                  const std::string& expected, const std::string& got);

// "7"; SEM_VALOR as "SEM_VALOR (-1000000)".
std::string ShowInt(int value);

// The shortest of "%.15g" and "%.17g" that reads back as the same double; "nan".
std::string ShowDouble(double value);

// A C++ string literal: quoted, with \n, \t, \" and \\ escaped.
std::string ShowText(const std::string& text);

// The value returned (for Imprime, the line written) against the expected one.
// Doubles are equal within 4 units in the last place, as EXPECT_DOUBLE_EQ has it.
testing::AssertionResult AnswerIs(const char* gotText, const char* expectedText, int got,
                                  int expected);
testing::AssertionResult AnswerIs(const char* gotText, const char* expectedText, double got,
                                  double expected);
testing::AssertionResult AnswerIs(const char* gotText, const char* expectedText,
                                  const std::string& got, const std::string& expected);

// A double answer that must be NaN.
testing::AssertionResult AnswerIsNaN(const char* gotText, double got);

#endif
