#!/usr/bin/env python3
"""check_excerpts.py <project root> <page>...

A page may show lines of a file of the project: after a line
`<!-- linhas de <file> -->` comes a block of lines indented by four spaces
(a code block). Each of its lines must be a line of that file, spaces between
words aside, but for "..." (lines left out) and for comment lines starting
with "#" that the file does not have (a heading written for the page, in the
page's language). Prints each line the file does not have, with its page and
line, and ends with status 1 if there is any, or if a page shows no excerpt.
"""

import os
import re
import sys

MARKER = re.compile(r"^<!-- linhas de (\S+) -->$")


def normal(line):
    return " ".join(line.split())


def main():
    root = sys.argv[1]
    wrong = []
    for page in sys.argv[2:]:
        with open(page, encoding="utf-8") as text:
            lines = text.read().split("\n")
        shown = 0
        for at, line in enumerate(lines):
            marker = MARKER.match(line)
            if not marker:
                continue
            with open(os.path.join(root, marker.group(1)), encoding="utf-8") as text:
                known = {normal(known) for known in text.read().split("\n")}
            block = at + 1
            while block < len(lines) and lines[block] == "":
                block += 1
            excerpt = 0
            while block < len(lines) and (lines[block].startswith("    ") or lines[block] == ""):
                item = normal(lines[block])
                if item and item != "..." and item not in known and not item.startswith("#"):
                    wrong.append(f"{page}:{block + 1}: not a line of {marker.group(1)}: {item}")
                excerpt += bool(item)
                block += 1
            if excerpt == 0:
                wrong.append(f"{page}:{at + 1}: no lines after the marker")
            shown += 1
        if shown == 0:
            wrong.append(f"{page}: no excerpt of a file")
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
