#ifndef TESTING_HIDDEN_CASES_H
#define TESTING_HIDDEN_CASES_H

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A teacher's hidden cases, which grade a class but are not in the kit the
// students get. Each is one line of a cases file:
//
//     <name> <Function> <input...> -> <expected>
//
// for example "SoNegativos Ex3a [-4 -1] -> 0". The checker's record run reads
// the whole file, expected answers included; a case then runs with its input
// alone ("Ex3a [-4 -1]"), so that the student's code never holds an expected
// value of a hidden case.
struct HiddenCase {
    std::string name;
    std::string function;
    std::string input;     // what follows the function, up to "->"
    std::string expected;  // after "->"; empty in a run
};

// The hidden cases this process registers: the main of the test programs sets
// them before GoogleTest registers its tests.
void SetHiddenCases(std::vector<HiddenCase> cases);
const std::vector<HiddenCase>& HiddenCases();

// The cases of a file, or a message saying which line is wrong.
bool ReadHiddenCases(const std::string& file, std::vector<HiddenCase>& cases, std::string& error);

// "Ex3a [-4 -1]": a case's function and input, as a run gets them; and back.
std::string HiddenInput(const HiddenCase& c);
bool ParseHiddenInput(const std::string& name, const std::string& text, HiddenCase& c);

// A case the teacher wrote out of format: reported as such, and failed.
void RejectHiddenCase(const HiddenCase& c);

// The hidden cases registered whose function is one of those given, for a
// test program's own instantiation; and their names for GoogleTest.
std::vector<HiddenCase> HiddenCasesOf(const std::vector<std::string>& functions);
std::string HiddenCaseName(const testing::TestParamInfo<HiddenCase>& info);

// The words of an input or an answer, read as values:
// - a list, "[6 7 4 5]", maybe followed by "nElementos=<count>" where the list
//   a call gets says another count than its number of values;
// - an int, in decimal, or SEM_VALOR, INT_MAX or INT_MIN;
// - a double, or nan;
// - a text in double quotes, with \n, \t, \" and \\ in it.
// Each Take... reads the next value and leaves the reader after it; false
// where the next value is not of that kind.
struct HiddenReader {
    std::string text;
    std::size_t at = 0;
    bool TakeList(std::vector<int>& values, std::optional<int>& storedCount);
    bool TakeInt(int& value);
    bool TakeDouble(double& value);
    bool TakeText(std::string& value);
    bool AtEnd();
};

#endif
