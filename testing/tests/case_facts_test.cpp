/*
 * Checks, row by row, the failure message that Checked builds when an answer is wrong. With 7
 * expected and the row's text shown, the message must read ": gave ", then the row's English
 * rendering, then ", expected 7". The rows cover tokens with one and two numbers, hyphenated
 * names, tokens inside text and at its end, and text that only looks like a token, which must stay
 * unchanged.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "testing/case_facts.h"

namespace {

// GoogleTest's own failure messages render each token of a fact in English;
// text around and between tokens, and what only looks like one, stays as it is.
struct EnglishCase {
    const char* name;
    const char* shown;
    const char* english;
};

// Shows a row in GoogleTest's output by its name and quoted text, rather than as the raw bytes
// GoogleTest prints for an unknown type.
void PrintTo(const EnglishCase& c, std::ostream* os) {
    *os << c.name << ": " << testing::PrintToString(std::string(c.shown));
}

class EnglishTest : public testing::TestWithParam<EnglishCase> {};

TEST_P(EnglishTest, RendersEachTokenAndKeepsTheRest) {
    const EnglishCase& c = GetParam();
    // Value("7") is the expected side and the row's text is the answer shown, so only the part
    // after "gave" varies from row to row.
    const testing::AssertionResult failure =
        Checked("answer", "o valor devolvido", "gave", false, Value("7"), Value(c.shown));
    EXPECT_EQ(failure.message(), std::string(": gave ") + c.english + ", expected 7");
}

// The last argument names each instance after its row, so every name must be unique and usable as
// an identifier.
INSTANTIATE_TEST_SUITE_P(
    Tokens, EnglishTest,
    testing::Values(EnglishCase{"Empty", "", ""},
                    EnglishCase{"NoToken", "SEM_VALOR (-1000000)", "SEM_VALOR (-1000000)"},
                    EnglishCase{"NodeWithValue", "@no:2:6", "#2 (6)"},
                    EnglishCase{"Nodes", "@no:1 @no:2 @no:4", "#1 #2 #4"},
                    EnglishCase{"NegativeNumber", "@no:-1", "#-1"},
                    EnglishCase{"TokensInText", "@liberados:1: @no:1:6", "1 node: #1 (6)"},
                    EnglishCase{"TwoNumbers", "@ciclo:3:1",
                                "a cycle: node #3 points back to node #1"},
                    EnglishCase{"NameWithHyphen", "@de-novo", "again"},
                    EnglishCase{"ColonWithoutNumber", "@no:2:x", "#2:x"},
                    EnglishCase{"UnknownName", "@outro:", "@outro:"},
                    EnglishCase{"NoName", "a@:1 @ @A", "a@:1 @ @A"},
                    EnglishCase{"TokenAtTheEnd", "l = @nenhum", "l = none"}),
    [](const testing::TestParamInfo<EnglishCase>& info) { return info.param.name; });

}  // namespace
