// The manifest: every case of the kit's tests, with the function it checks,
// its call, the list it is given, and each check with the value expected.
// It is made once, by a record run of the test programs linked with the kit's
// own stubs, before any student file is compiled; a check run compares what
// each case reports with it, and nothing a case says can change it.
#ifndef JUIZ_MANIFESTO_H
#define JUIZ_MANIFESTO_H

#include <map>
#include <string>
#include <vector>

namespace juiz {

struct Check {
    std::string key;      // answer, chain, count, nodes, freed, result, ...
    std::string aspect;   // what the report says it checked
    std::string compare;  // "texto", "double" (16 hex digits of its bits) or "faixa" ("3..4")
    std::string expected;
    std::string expectedShown;
};

struct ManifestCase {
    std::string test;  // the test program, "testes_lista"
    std::string name;  // GoogleTest's full name
    std::string function;
    std::string call;
    std::string before;
    std::string input;   // a hidden case's input, "Ex3a [-4 -1]"
    double seconds = 0;  // how long it took in the record run: the longest go first
    std::vector<Check> checks;
};

// What a case reported on the channel.
struct Observed {
    std::vector<std::string> started;  // names of the `caso` records
    std::vector<std::string> ended;    // names of the `fim` records
    std::map<std::string, std::string> facts;
    std::vector<std::vector<std::string>> checks;  // the `verifica` records' fields
};

// Adds a channel record to what a case reported; false for a record that is
// not one a case writes.
bool Observe(Observed& observed, const std::vector<std::string>& fields);

// A line of a channel, and when it came.
struct TimedLine {
    double time;
    std::string line;
};

// The cases of a record run's channel, in order, for `test`; false and an
// error message where the run does not make a manifest (a case that checks
// nothing, a check made twice).
bool CasesFromRecord(const std::string& test, const std::vector<TimedLine>& channel,
                     std::vector<ManifestCase>& cases, std::string& error);

std::string WriteManifest(const std::vector<ManifestCase>& cases);
bool ReadManifest(const std::string& text, std::vector<ManifestCase>& cases);

// Whether a value obtained matches the one expected, as `compare` says.
bool Matches(const std::string& compare, const std::string& expected, const std::string& got);

}  // namespace juiz

#endif
