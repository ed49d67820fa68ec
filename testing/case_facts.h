#ifndef TESTING_CASE_FACTS_H
#define TESTING_CASE_FACTS_H

#include <string>

#include <gtest/gtest.h>

// What a test of one exercise function says about its case, beyond passing or
// failing, for the kit's checker (testing/observations.h):
// - facts: `function`, `call` and `before`: the function checked, the call as a
//   student writes it ("Remove(l, 6)"), and what the call is given
//   ("l = [6 7 4 5], nElementos = 4");
// - checks: each part of the outcome (answer, chain, count, nodes, freed,
//   result), with the value expected and the one obtained.
//
// The checks below are predicate formatters: EXPECT_PRED_FORMAT2(AnswerIs, got,
// expected) fails like EXPECT_EQ, with a message that names the call. With a
// channel open, they report what they saw and pass: the checker judges.

// Starts the facts of the running test.
void RecordCase(const std::string& function, const std::string& call, const std::string& before);

// A value as the checker compares it, in full, and as a report shows it (a
// long chain shortened). Most values are shown as they are; facts about
// nodes are tokens that each reader renders in its own language: "@no:2:6"
// (node #2, holding 6), "@no:2", "@novo" (a node the call was not given),
// "@fora" (a block that was no node of the list), "@de-novo" (freed again),
// "@liberados:2" (2 nodes freed), "@nenhum", "@so-novos" (only new nodes),
// "@no-de-l:2" (node #2 of the argument), "@ciclo:3:1" (node #3 points back
// to node #1).
struct Value {
    std::string canonical;
    std::string shown;
    Value(std::string full) : canonical(full), shown(std::move(full)) {}  // NOLINT: implicit
    Value(std::string full, std::string display)
        : canonical(std::move(full)), shown(std::move(display)) {}
};

// How the checker compares two canonical values: as text; as the bits of two
// doubles (16 hexadecimal digits), equal within 4 units in the last place as
// EXPECT_DOUBLE_EQ has it, where an expected NaN takes any NaN; or as an
// integer within an expected range, "3..4".
enum class Compare { Text, Double, Range };

// One check of the running test. `key` names it within the case (answer,
// chain, ...), `aspect` is the part of the outcome the report says it checked,
// `same` the test's own comparison, and `what` the verb of the failure message:
// "<call> with <before>: <what> <got>, expected <expected>".
testing::AssertionResult Checked(const std::string& key, const std::string& aspect,
                                 const std::string& what, bool same, const Value& expected,
                                 const Value& got, Compare compare = Compare::Text);

// While one lives, the checks made are those of a second call with the same
// arguments: their keys are "again_<key>" and their aspects "again:<aspect>".
// What a function keeps from one call to the next (a global, a static) shows
// in them. A second call is made only where the first call's checks held
// (FirstCallHeld): after a wrong answer, its checks are reported as not made
// ("@nao-feita"), and fail, without calling the function again.
bool FirstCallHeld();

// While one made with true lives, the running test does not know the answers
// it checks (a teacher's hidden case in a check: the checker holds them), so
// its own comparisons say nothing, and a second call is always made.
class AnswersUnknown {
public:
    explicit AnswersUnknown(bool unknown);
    ~AnswersUnknown();
    AnswersUnknown(const AnswersUnknown&) = delete;
    AnswersUnknown& operator=(const AnswersUnknown&) = delete;
};

class SecondCall {
public:
    explicit SecondCall(bool made);
    ~SecondCall();
    SecondCall(const SecondCall&) = delete;
    SecondCall& operator=(const SecondCall&) = delete;
};

// "7"; SEM_VALOR as "SEM_VALOR (-1000000)".
std::string ShowInt(int value);

// The shortest of "%.15g" and "%.17g" that reads back as the same double; "nan".
std::string ShowDouble(double value);

// A C++ string literal: quoted, with \n, \t, \" and \\ escaped.
std::string ShowText(const std::string& text);

// The value returned (for Imprime, the line written) against the expected one.
// Doubles are equal within 4 units in the last place, as EXPECT_DOUBLE_EQ has
// it, and an expected NaN takes any NaN.
testing::AssertionResult AnswerIs(const char* gotText, const char* expectedText, int got,
                                  int expected);
testing::AssertionResult AnswerIs(const char* gotText, const char* expectedText, double got,
                                  double expected);
testing::AssertionResult AnswerIs(const char* gotText, const char* expectedText,
                                  const std::string& got, const std::string& expected);

// A double answer that must be NaN: AnswerIs with NaN expected.
testing::AssertionResult AnswerIsNaN(const char* gotText, double got);

#endif
