#!/usr/bin/env python3
"""check_counts.py <project root>

The pages say how many functions a student writes: "as dezesseis funções",
"the sixteen functions", "16 funções". Each such count, in Portuguese or
English, in words or in digits, before "funções", "functions", "enunciados"
or "statements", must be the number of functions in the table of exercises,
verificador/exercicios.txt. Prints each count that is not, with its page and
line, and ends with status 1 if there is any.
"""

import os
import re
import sys

PORTUGUESE = ["zero", "uma", "duas", "três", "quatro", "cinco", "seis", "sete", "oito", "nove",
              "dez", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete",
              "dezoito", "dezenove", "vinte"]
ENGLISH = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
           "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
           "eighteen", "nineteen", "twenty"]
PAGES = ["README.md", "README.en.md", "kit/modelo/README.md", "kit/erradas/README.md",
         "kit/ataques/README.md"]
WORDS = "|".join(PORTUGUESE[2:] + ENGLISH[2:])
COUNT = re.compile(r"\b(" + WORDS + r"|\d+) (funções|functions|enunciados|statements)\b",
                   re.IGNORECASE)


def functions(root):
    with open(os.path.join(root, "verificador", "exercicios.txt"), encoding="utf-8") as table:
        return sum(1 for line in table if line.split() and not line.lstrip().startswith("#"))


def main():
    root = sys.argv[1]
    count = functions(root)
    right = {str(count), PORTUGUESE[count] if count < len(PORTUGUESE) else "",
             ENGLISH[count] if count < len(ENGLISH) else ""}
    pages = PAGES + sorted(os.path.join("docs", name)
                           for name in os.listdir(os.path.join(root, "docs"))
                           if name.endswith(".md"))
    wrong = []
    for page in pages:
        path = os.path.join(root, page)
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as text:
            for number, line in enumerate(text, 1):
                for found in COUNT.finditer(line):
                    if found.group(1).lower() not in right:
                        wrong.append(f"{page}:{number}: \"{found.group(0)}\", but "
                                     f"verificador/exercicios.txt has {count} functions")
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
