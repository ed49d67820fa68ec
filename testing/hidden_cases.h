#ifndef TESTING_HIDDEN_CASES_H
#define TESTING_HIDDEN_CASES_H

#include <string>
#include <vector>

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

#endif
