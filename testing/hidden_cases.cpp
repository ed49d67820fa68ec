#include "testing/hidden_cases.h"

#include <cctype>
#include <fstream>
#include <utility>

namespace {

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
    const std::size_t space = text.find_first_of(" \t");
    word = text.substr(0, space);
    rest = space == std::string::npos ? "" : Trim(text.substr(space));
}

}  // namespace

void SetHiddenCases(std::vector<HiddenCase> cases) { registered = std::move(cases); }

const std::vector<HiddenCase>& HiddenCases() { return registered; }

bool ParseHiddenInput(const std::string& name, const std::string& text, HiddenCase& c) {
    c = HiddenCase{name, "", "", ""};
    SplitWord(Trim(text), c.function, c.input);
    return IsName(c.name) && IsName(c.function);
}

std::string HiddenInput(const HiddenCase& c) { return c.function + " " + c.input; }

bool ReadHiddenCases(const std::string& file, std::vector<HiddenCase>& cases, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": não foi possível ler / cannot be read";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::size_t arrow = line.find("->");
        std::string name;
        std::string rest;
        SplitWord(arrow == std::string::npos ? line : line.substr(0, arrow), name, rest);
        HiddenCase c;
        if (arrow == std::string::npos || !ParseHiddenInput(name, rest, c) ||
            Trim(line.substr(arrow + 2)).empty()) {
            error = file + ":" + std::to_string(number) +
                    ": esperava \"<nome> <Função> <entrada> -> <resposta>\", como "
                    "\"SoNegativos Ex3a [-4 -1] -> 0\" / expected that form";
            return false;
        }
        c.expected = Trim(line.substr(arrow + 2));
        cases.push_back(c);
    }
    return true;
}
