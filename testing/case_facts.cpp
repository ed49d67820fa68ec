#include "testing/case_facts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "list/list.h"

namespace {

// The facts of the test that recorded them last.
struct Facts {
    const testing::TestInfo* test = nullptr;
    std::string call;
    std::string before;
    bool mismatchRecorded = false;
};

Facts facts;

bool IsRunning(const Facts& f) {
    return f.test != nullptr && f.test == testing::UnitTest::GetInstance()->current_test_info();
}

}  // namespace

void RecordCase(const std::string& function, const std::string& call, const std::string& before) {
    facts = Facts{testing::UnitTest::GetInstance()->current_test_info(), call, before, false};
    testing::Test::RecordProperty("function", function);
    testing::Test::RecordProperty("call", call);
    testing::Test::RecordProperty("before", before);
}

testing::AssertionResult Mismatch(const std::string& aspect, const std::string& what,
                                  const std::string& expected, const std::string& got) {
    if (!IsRunning(facts)) {
        facts = Facts{testing::UnitTest::GetInstance()->current_test_info(), "", "", false};
    }
    if (!facts.mismatchRecorded) {
        facts.mismatchRecorded = true;
        testing::Test::RecordProperty("aspect", aspect);
        testing::Test::RecordProperty("expected", expected);
        testing::Test::RecordProperty("got", got);
    }
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << facts.call;
    if (!facts.before.empty()) {
        failure << " with " << facts.before;
    }
    return failure << ": " << what << " " << got << ", expected " << expected;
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
    if (got == expected) {
        return testing::AssertionSuccess();
    }
    return Mismatch("answer", "answered", ShowInt(expected), ShowInt(got));
}

testing::AssertionResult AnswerIs(const char* /*gotText*/, const char* /*expectedText*/, double got,
                                  double expected) {
    // Each within 4 ULPs of the other or below it: within 4 ULPs. NaN is never equal.
    if (testing::DoubleLE("", "", got, expected) && testing::DoubleLE("", "", expected, got)) {
        return testing::AssertionSuccess();
    }
    return Mismatch("answer", "answered", ShowDouble(expected), ShowDouble(got));
}

testing::AssertionResult AnswerIs(const char* /*gotText*/, const char* /*expectedText*/,
                                  const std::string& got, const std::string& expected) {
    if (got == expected) {
        return testing::AssertionSuccess();
    }
    return Mismatch("answer", "wrote", ShowText(expected), ShowText(got));
}

testing::AssertionResult AnswerIsNaN(const char* /*gotText*/, double got) {
    if (std::isnan(got)) {
        return testing::AssertionSuccess();
    }
    return Mismatch("answer", "answered", ShowDouble(std::nan("")), ShowDouble(got));
}
