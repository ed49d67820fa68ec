"""Tables of evaluation outputs and what VPL makes of them (see vpl_parser.py)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vpl_parser import PLAIN, PRE, parse, sections  # noqa: E402


def sec(title, *lines):
    return {"title": title, "lines": list(lines)}


def pre(text):
    return (PRE, text)


def plain(text):
    return (PLAIN, text)


# output -> (grade, comments)
PARSE_CASES = [
    ("no grade, no comment", "tudo certo\n", None, ""),
    ("single grade", "Grade :=>>10\n", "10", ""),
    ("last Grade line wins, value trimmed", "Grade :=>> 3\nGrade :=>>7.5 \n", "7.5", ""),
    ("Grade must start the line exactly",
     "Grade :=>>4\n Grade :=>>9\nGrade  :=>>8\ngrade :=>>7\n", "4", ""),
    ("empty last Grade cancels earlier ones", "Grade :=>>5\nGrade :=>>\n", None, ""),
    ("Grade inside a block counts and stays in the comments",
     "Grade :=>>1\n<|--\nGrade :=>>2\n--|>\n", "2", "Grade :=>>2\n"),
    ("Comment lines, other lines dropped, spaces after the tag kept",
     "Comment :=>>ok\nruido\n \tComment :=>>  recuado  \n", None, "ok\n  recuado  \n"),
    ("block with a title and > lines; text outside dropped",
     "antes\n<|--\n-NroAB\n>esperado 3\n>obtido 2\n--|>\ndepois\n",
     None, "-NroAB\n>esperado 3\n>obtido 2\n"),
    ("two blocks, markers may have spaces around",
     "<|--\n-A\n--|>\nruido\n  <|--\t\n-B\n  --|>  \n", None, "-A\n-B\n"),
    ("Comment line inside a block is kept verbatim",
     "<|--\nComment :=>>a\n--|>\n", None, "Comment :=>>a\n"),
    ("a marker with other text on its line is no marker",
     "<|-- x\nComment :=>>a\n--|> y\n", None, "a\n"),
    ("block never closed takes the rest and stops",
     "<|--\n-T\nComment :=>>c\nGrade :=>>1\n", "1", "-T\nComment :=>>c\nGrade :=>>1\n"),
    ("CRLF output: \\r dropped from blocks and Comment lines",
     "Grade :=>> 6 \r\n<|--\r\n-T\r\n>x \r\n--|>\r\nComment :=>>c \r\n",
     "6", "-T\n>x \nc \n"),
    ("CRLF output: unterminated block keeps its \\r\\n",
     "<|--\r\na\r\nb\r\n", None, "a\r\nb\r\n"),
    ("CRLF output: Comment line with a stray \\r is ignored",
     "Comment :=>>a\rb\r\nComment :=>>c\r\n", None, "c\n"),
    ("LF output: stray \\r stays inside the Comment text",
     "Comment :=>>a\rb\n", None, "a\rb\n"),
]

# comments -> sections
SECTION_CASES = [
    ("nothing shown for whitespace", " \n\t\n", []),
    ("text before the first title is its own, untitled section",
     "intro\n-T1\nx\n",
     [sec(None, plain("intro")), sec("T1", plain("x"), plain(""))]),
    ("title lasts until the next title; > lines preformatted",
     "-T1\n>  a\n  > b\ntexto\n-T2\nfim",
     [sec("T1", pre("  a"), pre(" b"), plain("texto")), sec("T2", plain("fim"))]),
    ("final (number) dropped from the title",
     "-Caso 1 (-2.5)\n-Caso 2 (10)  \n-Caso 3 (x)",
     [sec("Caso 1 "), sec("Caso 2 "), sec("Caso 3 (x)")]),
    ("'-' alone is a title; indented '-' is plain; '->' is a title",
     "-\n  -x\n->y",
     [sec("", plain("  -x")), sec(">y")]),
    ("whitespace-only lines shown empty",
     "-T\n   \n>   ",
     [sec("T", plain(""), pre(""))]),
    ("\\r, \\r\\n and \\n all break lines",
     "a\rb\r\nc",
     [sec(None, plain("a"), plain("b"), plain("c"))]),
]

# output -> sections (whole path: what the student sees)
OUTPUT_CASES = [
    ("Comment after the NroAB block is folded under NroAB",
     "<|--\n-NroAB\n>esperado 3\n--|>\nComment :=>>Nota final: 7\nGrade :=>>7\n",
     [sec("NroAB", pre("esperado 3"), plain("Nota final: 7"), plain(""))]),
    ("an untitled block after a titled one is folded under it too",
     "<|--\n-A\n>x\n--|>\n<|--\nsem titulo\n--|>\n",
     [sec("A", pre("x"), plain("sem titulo"), plain(""))]),
    ("summary printed before the first title stays outside",
     "Comment :=>>Resumo\n<|--\n-NroAB\n>ok\n--|>\n",
     [sec(None, plain("Resumo")), sec("NroAB", pre("ok"), plain(""))]),
    ("summary given its own title gets its own section",
     "<|--\n-NroAB\n>ok\n--|>\nComment :=>>-Resumo\nComment :=>>Nota 7\n",
     [sec("NroAB", pre("ok")), sec("Resumo", plain("Nota 7"), plain(""))]),
    ("title in a Comment line equals a title in a block",
     "Comment :=>>-A\n<|--\nx\n-B\n--|>\n",
     [sec("A", plain("x")), sec("B", plain(""))]),
    ("space after 'Comment :=>>' makes '-' plain text",
     "Comment :=>> -x\n",
     [sec(None, plain(" -x"), plain(""))]),
]


class ParseTest(unittest.TestCase):
    def test_parse(self):
        for name, output, grade, comments in PARSE_CASES:
            with self.subTest(name):
                self.assertEqual(parse(output), {"grade": grade, "comments": comments})


class SectionsTest(unittest.TestCase):
    def test_sections(self):
        for name, comments, expected in SECTION_CASES:
            with self.subTest(name):
                self.assertEqual(sections(comments), expected)

    def test_output_to_sections(self):
        for name, output, expected in OUTPUT_CASES:
            with self.subTest(name):
                self.assertEqual(sections(parse(output)["comments"]), expected)


if __name__ == "__main__":
    unittest.main()
