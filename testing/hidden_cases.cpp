/*
 * Reads a teacher's cases file into HiddenCase records, checking each line's form, its function
 * against the kit's table and its name against earlier ones. It keeps the registered set, which
 * test programs filter with HiddenCasesOf and name with HiddenCaseName. HiddenReader parses one
 * input or answer through a single cursor, at, shared by its methods: each Take method skips
 * spaces, reads one value and leaves at after it. They are therefore called in the order the
 * values appear, with AtEnd last to see that nothing is left over.
 */
#include "testing/hidden_cases.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <utility>

#include <gtest/gtest.h>

#include "list/list.h"
#include "testing/observations.h"

namespace {

// Filled only through SetHiddenCases, and read by HiddenCases and HiddenCasesOf.
std::vector<HiddenCase> registered;

std::string Trim(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])) != 0) {
        first++;
    }
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])) != 0) {
        last--;
    }
    return text.substr(first, last - first);
}

// Accepts one or more letters or digits and nothing else: "Ex3a" passes, while "Ex3_a" and ""
// fail. This keeps a case's name usable as a GoogleTest parameter name.
bool IsName(const std::string& word) {
    if (word.empty()) {
        return false;
    }
    for (char c : word) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

// "<word> <rest>": the first word and what follows it, trimmed.
void SplitWord(const std::string& text, std::string& word, std::string& rest) {
    // Only a space or a tab ends the word. With neither, the whole text is the word and rest is
    // "".
    const std::size_t space = text.find_first_of(" \t");
    word = text.substr(0, space);
    rest = space == std::string::npos ? "" : Trim(text.substr(space));
}

// The functions of the table of exercises (exercicios_todos.inc, made by the
// kit's build from verificador/exercicios.txt). A build without it, the
// one-command fallback where there is no CMake, reads no hidden cases.
const std::vector<std::string>& KnownFunctions() {
    // Each EXERCISE line of the table becomes its function's name as a string, and kind is
    // dropped. Without the table the list is empty, and every case line is refused as naming no
    // function of the kit.
    static const std::vector<std::string> known = {
#if __has_include("exercicios_todos.inc")
#define EXERCISE(function, kind) #function,
#include "exercicios_todos.inc"
#undef EXERCISE
#endif
    };
    return known;
}

}  // namespace

void SetHiddenCases(std::vector<HiddenCase> cases) { registered = std::move(cases); }

const std::vector<HiddenCase>& HiddenCases() { return registered; }

bool ParseHiddenInput(const std::string& name, const std::string& text, HiddenCase& c) {
    // expected is always reset. "Ex3a [-4 -1]" gives function "Ex3a" and input "[-4 -1]", and
    // "Ex3f" alone gives input "".
    c = HiddenCase{name, "", "", ""};
    SplitWord(Trim(text), c.function, c.input);
    return IsName(c.name) && IsName(c.function);
}

std::string HiddenInput(const HiddenCase& c) { return c.function + " " + c.input; }

// Appends to cases, checking names against what it already holds. The first bad line stops the
// reading with error set, and the cases read before it stay in the vector.
bool ReadHiddenCases(const std::string& file, std::vector<HiddenCase>& cases, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": não foi possível ler / cannot be read";
        return false;
    }
    std::string line;
    // Blank and comment lines are counted too, so an error names the file's own line.
    for (int number = 1; std::getline(in, line); number++) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The first "->" splits the line: "SoNegativos Ex3a [-4 -1] -> 0" gives name
        // "SoNegativos", rest "Ex3a [-4 -1]" and expected "0".
        const std::size_t arrow = line.find("->");
        std::string name;
        std::string rest;
        SplitWord(arrow == std::string::npos ? line : line.substr(0, arrow), name, rest);
        HiddenCase c;
        // The order of the || tests keeps substr(arrow + 2) from being reached when there is no
        // arrow.
        if (arrow == std::string::npos || !ParseHiddenInput(name, rest, c) ||
            Trim(line.substr(arrow + 2)).empty()) {
            error = file + ":" + std::to_string(number) +
                    ": esperava \"<nome> <Função> <entrada> -> <resposta>\", como "
                    "\"SoNegativos Ex3a [-4 -1] -> 0\" / expected that form";
            return false;
        }
        c.expected = Trim(line.substr(arrow + 2));
        bool isKnown = false;
        std::string names;
        // The whole table is walked even after a match, so that the message lists every function's
        // name.
        for (const std::string& function : KnownFunctions()) {
            isKnown = isKnown || c.function == function;
            names += (names.empty() ? "" : ", ") + function;
        }
        if (!isKnown) {
            error = file + ":" + std::to_string(number) + ": " + c.function +
                    " não é uma das funções do kit (" + names +
                    ") / is not one of the kit's functions";
            return false;
        }
        for (const HiddenCase& other : cases) {
            if (other.name == c.name) {
                error = file + ":" + std::to_string(number) + ": o nome " + c.name +
                        " já foi usado / the name is taken";
                return false;
            }
        }
        cases.push_back(c);
    }
    return true;
}

std::vector<HiddenCase> HiddenCasesOf(const std::vector<std::string>& functions) {
    std::vector<HiddenCase> cases;
    for (const HiddenCase& c : registered) {
        for (const std::string& function : functions) {
            if (c.function == function) {
                cases.push_back(c);
            }
        }
    }
    return cases;
}

std::string HiddenCaseName(const testing::TestParamInfo<HiddenCase>& info) {
    return info.param.name;
}

namespace {

void SkipSpaces(const std::string& text, std::size_t& at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
        at++;
    }
}

// The next word: up to a space, or to the end.
std::string Word(const std::string& text, std::size_t& at) {
    // Also stops at ']', so "-1]" gives "-1" and leaves the bracket for TakeList. At a ']' or at
    // the end it gives "".
    SkipSpaces(text, at);
    const std::size_t start = at;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) == 0 &&
           text[at] != ']') {
        at++;
    }
    return text.substr(start, at - start);
}

// The word is parsed as a long long with *end checked. "12x" therefore fails, and "2147483648" is
// refused as out of int range rather than wrapped.
bool ParseInt(const std::string& word, int& value) {
    if (word == "SEM_VALOR") {
        value = SEM_VALOR;
        return true;
    }
    if (word == "INT_MAX" || word == "INT_MIN") {
        value = word == "INT_MAX" ? INT_MAX : INT_MIN;
        return true;
    }
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    const long long number = std::strtoll(word.c_str(), &end, 10);
    if (*end != '\0' || number < INT_MIN || number > INT_MAX) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

}  // namespace

// An unclosed "[1 2" fails once Word gives "". The word after ']' is peeked through a copy of at
// and consumed only if it starts with "nElementos=". So "[6 7] nElementos=5" gives 6 and 7 with
// storedCount 5, while "[6 7] 3" leaves the 3 for the next Take.
bool HiddenReader::TakeList(std::vector<int>& values, std::optional<int>& storedCount) {
    values.clear();
    storedCount.reset();
    SkipSpaces(text, at);
    if (at >= text.size() || text[at] != '[') {
        return false;
    }
    at++;
    while (true) {
        SkipSpaces(text, at);
        if (at < text.size() && text[at] == ']') {
            at++;
            break;
        }
        int value = 0;
        if (!ParseInt(Word(text, at), value)) {
            return false;
        }
        values.push_back(value);
    }
    std::size_t after = at;
    const std::string next = Word(text, after);
    if (next.rfind("nElementos=", 0) == 0) {
        at = after;
        int count = 0;
        // 11 is the length of "nElementos=".
        if (!ParseInt(next.substr(11), count)) {
            return false;
        }
        storedCount = count;
    }
    return true;
}

bool HiddenReader::TakeInt(int& value) { return ParseInt(Word(text, at), value); }

bool HiddenReader::TakeDouble(double& value) {
    const std::string word = Word(text, at);
    if (word == "nan") {
        value = std::nan("");
        return true;
    }
    // The empty-word check matters: strtod on "" leaves end on the terminator, which would pass
    // the *end test.
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0';
}

bool HiddenReader::TakeText(std::string& value) {
    SkipSpaces(text, at);
    if (at >= text.size() || text[at] != '"') {
        return false;
    }
    value.clear();
    for (at++; at < text.size(); at++) {
        const char c = text[at];
        if (c == '"') {
            at++;
            return true;
        }
        if (c == '\\' && at + 1 < text.size()) {
            const char next = text[++at];
            value += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            value += c;
        }
    }
    // A text with no closing quote fails, with at left at the end.
    return false;
}

bool HiddenReader::AtEnd() {
    SkipSpaces(text, at);
    return at >= text.size();
}

// The case is reported for the checker first, then failed without stopping the test.
void RejectHiddenCase(const HiddenCase& c) {
    Report({"erro", "o caso oculto " + c.name + " (" + HiddenInput(c) + " -> " + c.expected +
                        ") não pôde ser lido: confira o formato no começo de "
                        "kit/ocultos-exemplo/casos.txt"});
    ADD_FAILURE() << "hidden case " << c.name << " cannot be read";
}
