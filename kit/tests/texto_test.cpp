// The runner's row of a hand-in whose report never came: as many columns as
// the class's header, the note in the last one.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "verificador/juiz/texto.h"

namespace {

// One row of the table: the header text handed to EmptyRow, which may go on past its first line,
// the student's name, and the exact row EmptyRow must return.
struct RowCase {
    const char* name;
    std::string header;
    std::string student;
    std::string expected;
};

class EmptyRowTest : public testing::TestWithParam<RowCase> {};

TEST_P(EmptyRowTest, FillsEveryColumnOfTheHeader) {
    const RowCase& c = GetParam();
    const std::string row = juiz::EmptyRow(c.header, c.student, "não terminou");
    EXPECT_EQ(row, c.expected);
    // Only the first line is the header. In RowsAfterTheHeader the text goes on with a graded row,
    // whose semicolons must not be counted.
    const std::string header = c.header.substr(0, c.header.find('\n'));
    // A row with as many semicolons as the header has as many columns. For example,
    // aluno;nota;observacoes has two, and so does "ana";;"não terminou".
    EXPECT_EQ(std::count(row.begin(), row.end(), ';'),
              std::count(header.begin(), header.end(), ';'));
}

// In QuotesInTheName each quote in the name is doubled inside its quoted field, and the note gets
// a field of its own.
INSTANTIATE_TEST_SUITE_P(
    Rows, EmptyRowTest,
    testing::Values(
        RowCase{"ThreeColumns", "aluno;nota;observacoes\n", "ana",
                "\"ana\";;\"não terminou\"\n"},
        RowCase{"RowsAfterTheHeader", "aluno;Insere;nota;observacoes\n\"bia\";1;10;\"\"\n", "ana",
                "\"ana\";;;\"não terminou\"\n"},
        RowCase{"QuotesInTheName", "aluno;observacoes\n", "o \"zé\"",
                "\"o \"\"zé\"\"\";\"não terminou\"\n"}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

}  // namespace
