#include "testing/case_facts.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "list/list.h"
#include "testing/observations.h"

namespace {

// The facts of the test that recorded them last, for the failure messages.
struct Facts {
    const testing::TestInfo* test = nullptr;
    std::string call;
    std::string before;
};

Facts facts;

// The call the checks are of: the first, or a second one (SecondCall), made
// or not.
enum class CallChecked { First, SecondMade, SecondNotMade };
CallChecked callChecked = CallChecked::First;
// Whether a check of the running case has differed.
bool differed = false;
// Whether the running test checks answers it does not know (AnswersUnknown).
bool answersUnknown = false;

bool IsRunning(const Facts& f) {
    return f.test != nullptr && f.test == testing::UnitTest::GetInstance()->current_test_info();
}

// The bits of a double, as the checker compares doubles.
std::string DoubleBits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIx64, bits);
    return text;
}

// A fact's token ("@no:2:6") in English, for GoogleTest's own messages; the
// checker's report renders the same tokens in Portuguese.
std::string EnglishToken(const std::string& name, const std::vector<std::string>& numbers) {
    const auto number = [&numbers](std::size_t i) {
        return i < numbers.size() ? numbers[i] : std::string("?");
    };
    if (name == "no") {
        return numbers.size() > 1 ? "#" + number(0) + " (" + number(1) + ")" : "#" + number(0);
    }
    if (name == "liberados") {
        return number(0) + (number(0) == "1" ? " node" : " nodes");
    }
    if (name == "ciclo") {
        return "a cycle: node #" + number(0) + " points back to node #" + number(1);
    }
    if (name == "no-de-l") {
        return "node #" + number(0) + " of l";
    }
    if (name == "nenhum") {
        return "none";
    }
    if (name == "novo") {
        return "new";
    }
    if (name == "fora") {
        return "a block that was not in the list";
    }
    if (name == "de-novo") {
        return "again";
    }
    if (name == "so-novos") {
        return "only new nodes";
    }
    return "@" + name;
}

// The token of a fact that starts at `at` ("@", a name of a-z and "-", then
// any number of ":" with an integer): its name and numbers, and where it
// ends; `at` itself where none starts there.
std::size_t ReadToken(const std::string& text, std::size_t at, std::string& name,
                      std::vector<std::string>& numbers) {
    const auto nameAt = [&text](std::size_t i) {
        return i < text.size() && ((text[i] >= 'a' && text[i] <= 'z') || text[i] == '-');
    };
    const auto digitAt = [&text](std::size_t i) {
        return i < text.size() && text[i] >= '0' && text[i] <= '9';
    };
    if (text[at] != '@' || !nameAt(at + 1)) {
        return at;
    }
    std::size_t end = at + 1;
    while (nameAt(end)) {
        ++end;
    }
    name = text.substr(at + 1, end - at - 1);
    while (end < text.size() && text[end] == ':') {
        std::size_t digits = end + 1;
        if (digits < text.size() && text[digits] == '-') {
            ++digits;
        }
        if (!digitAt(digits)) {
            break;
        }
        std::size_t stop = digits;
        while (digitAt(stop)) {
            ++stop;
        }
        numbers.push_back(text.substr(end + 1, stop - end - 1));
        end = stop;
    }
    return end;
}

// A value's text with each token of a fact in English.
std::string English(const std::string& text) {
    std::string english;
    std::size_t at = 0;
    while (at < text.size()) {
        std::string name;
        std::vector<std::string> numbers;
        const std::size_t end = ReadToken(text, at, name, numbers);
        if (end == at) {
            english += text[at++];
            continue;
        }
        english += EnglishToken(name, numbers);
        at = end;
    }
    return english;
}

}  // namespace

void RecordCase(const std::string& function, const std::string& call, const std::string& before) {
    facts = Facts{testing::UnitTest::GetInstance()->current_test_info(), call, before};
    differed = false;
    Report({"fato", "function", function});
    Report({"fato", "call", call});
    Report({"fato", "before", before});
}

SecondCall::SecondCall(bool made) {
    callChecked = made ? CallChecked::SecondMade : CallChecked::SecondNotMade;
}

SecondCall::~SecondCall() { callChecked = CallChecked::First; }

bool FirstCallHeld() { return answersUnknown || !differed; }

AnswersUnknown::AnswersUnknown(bool unknown) { answersUnknown = unknown; }

AnswersUnknown::~AnswersUnknown() { answersUnknown = false; }

testing::AssertionResult Checked(const std::string& firstKey, const std::string& firstAspect,
                                 const std::string& firstWhat, bool same, const Value& expected,
                                 const Value& got, Compare compare) {
    const bool again = callChecked != CallChecked::First;
    const bool notMade = callChecked == CallChecked::SecondNotMade;
    if (notMade) {
        // Not made: reported as such where the checker judges; a test that
        // judges itself has failed already.
        if (Channel() == ChannelMode::Off) {
            return testing::AssertionSuccess();
        }
        same = false;
    }
    const Value seen = notMade ? Value("@nao-feita") : got;
    differed = differed || !same;
    const std::string key = again ? "again_" + firstKey : firstKey;
    const std::string aspect = again ? "again:" + firstAspect : firstAspect;
    const std::string what = again ? firstWhat + " on a second call" : firstWhat;
    if (Channel() != ChannelMode::Off) {
        const char* kind = compare == Compare::Double  ? "double"
                           : compare == Compare::Range ? "faixa"
                                                       : "texto";
        // In a check, the checker holds what each check expects (the manifest):
        // what the case sends is what it got, and nothing the student's code
        // could copy into it, were it to catch the record on its way out.
        const bool run = Channel() == ChannelMode::Run;
        Report({"verifica", key, aspect, kind, run ? "" : expected.canonical,
                run ? "" : expected.shown, seen.canonical, seen.shown});
        return testing::AssertionSuccess();
    }
    if (same) {
        return testing::AssertionSuccess();
    }
    if (!IsRunning(facts)) {
        facts = Facts{testing::UnitTest::GetInstance()->current_test_info(), "", ""};
    }
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << facts.call;
    if (!facts.before.empty()) {
        failure << " with " << facts.before;
    }
    return failure << ": " << what << " " << English(seen.shown) << ", expected "
                   << English(expected.shown);
}

std::string ShowInt(int value) {
    if (value == SEM_VALOR) {
        return "SEM_VALOR (" + std::to_string(value) + ")";
    }
    return std::to_string(value);
}

std::string ShowDouble(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    char text[32];
    for (const char* format : {"%.15g", "%.17g"}) {
        std::snprintf(text, sizeof text, format, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

std::string ShowText(const std::string& text) {
    std::string shown = "\"";
    for (char c : text) {
        switch (c) {
            case '\n':
                shown += "\\n";
                break;
            case '\t':
                shown += "\\t";
                break;
            case '"':
                shown += "\\\"";
                break;
            case '\\':
                shown += "\\\\";
                break;
            default:
                shown += c;
        }
    }
    return shown + "\"";
}

testing::AssertionResult AnswerIs(const char* /*gotText*/, const char* /*expectedText*/, int got,
                                  int expected) {
    return Checked("answer", "answer", "answered", got == expected,
                   Value(std::to_string(expected), ShowInt(expected)),
                   Value(std::to_string(got), ShowInt(got)));
}

testing::AssertionResult AnswerIs(const char* /*gotText*/, const char* /*expectedText*/, double got,
                                  double expected) {
    // Each within 4 ULPs of the other or below it: within 4 ULPs. A NaN is
    // equal to a NaN only, which is the answer expected of an empty list.
    const bool same = std::isnan(expected) ? std::isnan(got)
                                           : testing::DoubleLE("", "", got, expected) &&
                                                 testing::DoubleLE("", "", expected, got);
    return Checked("answer", "answer", "answered", same,
                   Value(DoubleBits(expected), ShowDouble(expected)),
                   Value(DoubleBits(got), ShowDouble(got)), Compare::Double);
}

testing::AssertionResult AnswerIs(const char* /*gotText*/, const char* /*expectedText*/,
                                  const std::string& got, const std::string& expected) {
    return Checked("answer", "answer", "wrote", got == expected,
                   Value(expected, ShowText(expected)), Value(got, ShowText(got)));
}

testing::AssertionResult AnswerIsNaN(const char* gotText, double got) {
    return AnswerIs(gotText, "nan", got, std::nan(""));
}
