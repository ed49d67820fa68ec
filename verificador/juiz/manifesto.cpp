/*
 * Turns what a record run writes on its channel into manifest cases, writes those cases as
 * tab-separated text and reads them back, and decides whether a reported value matches an expected
 * one. CasesFromRecord walks the timed lines in order: a `caso` line opens a case, `fato` and
 * `verifica` lines fill it, and `fim` closes it with its elapsed time. WriteManifest puts each
 * case's `verifica` lines right after its `caso` line, which ReadManifest relies on. Matches
 * compares as text, as a whole-number range, or as doubles a few representable steps apart.
 */
#include "verificador/juiz/manifesto.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "verificador/juiz/texto.h"

namespace juiz {

bool Observe(Observed& observed, const std::vector<std::string>& fields) {
    // The first field is read before any size check, so callers must pass at least one field.
    const std::string& kind = fields[0];
    if (kind == "caso" && fields.size() == 2) {
        observed.started.push_back(fields[1]);
    } else if (kind == "fim" && fields.size() == 2) {
        observed.ended.push_back(fields[1]);
    } else if (kind == "fato" && fields.size() == 3) {
        // A repeated fact name overwrites the earlier value, while the other record kinds
        // accumulate.
        observed.facts[fields[1]] = fields[2];
    } else if (kind == "verifica" && fields.size() == 8) {
        // The whole record is kept, tag included, so each stored check has eight entries.
        observed.checks.push_back(fields);
    } else {
        return false;
    }
    return true;
}

bool CasesFromRecord(const std::string& test, const std::vector<TimedLine>& channel,
                     std::vector<ManifestCase>& cases, std::string& error) {
    // This points into `cases`. It is reset to `cases.back()` right after each push, so a
    // reallocation never leaves it dangling.
    ManifestCase* current = nullptr;
    // Check keys must be unique within a case and are cleared at each `caso`; case names must be
    // unique across the whole test.
    std::set<std::string> keys;
    std::set<std::string> names;
    double started = 0;
    for (const TimedLine& timed : channel) {
        const std::string& line = timed.line;
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string> fields = Fields(line);
        const std::string& kind = fields[0];
        // An `erro` record ends the read with its text as the message, even in the middle of a
        // case.
        if (kind == "erro" && fields.size() == 2) {
            error = fields[1];
            return false;
        }
        if (kind == "caso" && fields.size() == 2) {
            if (!names.insert(fields[1]).second) {
                error = test + ": o caso " + fields[1] + " aparece duas vezes";
                return false;
            }
            cases.push_back(ManifestCase{test, fields[1], "", "", "", "", 0, {}});
            current = &cases.back();
            keys.clear();
            started = timed.time;
        } else if (current == nullptr) {
            continue;
        } else if (kind == "fato" && fields.size() == 3) {
            const std::string& name = fields[1];
            if (name == "function") {
                current->function = fields[2];
            } else if (name == "call") {
                current->call = fields[2];
            } else if (name == "before") {
                current->before = fields[2];
            } else if (name == "entrada") {
                current->input = fields[2];
            }
        } else if (kind == "verifica" && fields.size() == 8) {
            if (!keys.insert(fields[1]).second) {
                error = test + ": o caso " + current->name + " faz a verificação " + fields[1] +
                        " duas vezes";
                return false;
            }
            // Only fields 1 to 5 become the check; the last two of the eight are dropped.
            current->checks.push_back(Check{fields[1], fields[2], fields[3], fields[4], fields[5]});
        } else if (kind == "fim") {
            current->seconds = timed.time - started;
            if (current->checks.empty()) {
                error = test + ": o caso " + current->name +
                        " não fez nenhuma verificação que o verificador veja (cada caso confere "
                        "o resultado com AnswerIs, ChainIs e as outras de testing/list_facts.h)";
                return false;
            }
            current = nullptr;
        }
    }
    // A case was opened but never reached its `fim`.
    if (current != nullptr) {
        error = test + ": a execução de registro parou no caso " + current->name;
        return false;
    }
    return true;
}

std::string WriteManifest(const std::vector<ManifestCase>& cases) {
    std::string text;
    for (const ManifestCase& c : cases) {
        // There are eight fields here, the count ReadManifest requires of a `caso` line.
        text += "caso\t" + Escape(c.test) + "\t" + Escape(c.name) + "\t" + Escape(c.function) +
                "\t" + Escape(c.call) + "\t" + Escape(c.before) + "\t" + Escape(c.input) + "\t" +
                FormatSeconds(c.seconds) + "\n";
        for (const Check& check : c.checks) {
            text += "verifica\t" + Escape(check.key) + "\t" + Escape(check.aspect) + "\t" +
                    Escape(check.compare) + "\t" + Escape(check.expected) + "\t" +
                    Escape(check.expectedShown) + "\n";
        }
    }
    return text;
}

bool ReadManifest(const std::string& text, std::vector<ManifestCase>& cases) {
    // Any unknown or malformed line fails the whole read, and cases appended before it stay in
    // `cases`.
    for (const std::string& line : Split(text, '\n')) {
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string> fields = Fields(line);
        if (fields[0] == "caso" && fields.size() == 8) {
            cases.push_back(ManifestCase{fields[1],
                                         fields[2],
                                         fields[3],
                                         fields[4],
                                         fields[5],
                                         fields[6],
                                         std::atof(fields[7].c_str()),
                                         {}});
        } else if (fields[0] == "verifica" && fields.size() == 6 && !cases.empty()) {
            cases.back().checks.push_back(
                Check{fields[1], fields[2], fields[3], fields[4], fields[5]});
        } else {
            return false;
        }
    }
    // Text that is empty or holds only blank lines counts as a failure.
    return !cases.empty();
}

namespace {

// A whole number in decimal, with its sign: nothing else in the text.
bool ParseWhole(const std::string& text, long long& value) {
    if (text.empty() || text.size() > 19) {
        return false;
    }
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && (std::isdigit(static_cast<unsigned char>(text.back())) != 0);
}

bool ParseBits(const std::string& text, std::uint64_t& bits) {
    // Exactly 16 hex digits make 64 bits, so every such value fits in `bits`.
    if (text.size() != 16) {
        return false;
    }
    char* end = nullptr;
    bits = std::strtoull(text.c_str(), &end, 16);
    return *end == '\0';
}

bool IsNaN(std::uint64_t bits) {
    // The exponent bits must all be set and the fraction must be nonzero, so infinities are not
    // NaN.
    return (bits & 0x7ff0000000000000ull) == 0x7ff0000000000000ull &&
           (bits & 0x000fffffffffffffull) != 0;
}

// GoogleTest's distance between two doubles: their bits as sign and
// magnitude, mapped onto one line of unsigned integers.
std::uint64_t Biased(std::uint64_t bits) {
    const std::uint64_t sign = 0x8000000000000000ull;
    // Negative values land below the sign bit and positive values above it, keeping numeric order.
    // Both +0.0 (0) and -0.0 (0x8000000000000000) map to 0x8000000000000000, a distance of 0.
    return (bits & sign) != 0 ? ~bits + 1 : bits | sign;
}

}  // namespace

bool Matches(const std::string& compare, const std::string& expected, const std::string& got) {
    if (compare == "faixa") {
        // For example, "3..4" splits into 3 and 4. A `got` of "4" matches, while "5" does not.
        const std::size_t dots = expected.find("..");
        long long least = 0;
        long long most = 0;
        long long value = 0;
        return dots != std::string::npos && ParseWhole(expected.substr(0, dots), least) &&
               ParseWhole(expected.substr(dots + 2), most) && ParseWhole(got, value) &&
               least <= value && value <= most;
    }
    if (compare != "double") {
        // Every other kind, "texto" among them, compares the exact text.
        return expected == got;
    }
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (!ParseBits(expected, a) || !ParseBits(got, b)) {
        return false;
    }
    if (IsNaN(a) || IsNaN(b)) {
        // Two NaNs match whatever their payloads, and a NaN never matches a number.
        return IsNaN(a) && IsNaN(b);
    }
    const std::uint64_t x = Biased(a);
    const std::uint64_t y = Biased(b);
    // Subtracting the smaller value from the larger avoids unsigned wraparound. For example, 1.0
    // (0x3ff0000000000000) and the next double up differ by 1, which matches.
    return (x >= y ? x - y : y - x) <= 4;
}

}  // namespace juiz
