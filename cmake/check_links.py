#!/usr/bin/env python3
"""check_links.py <project root>

Every link of every Markdown page of the project (the READMEs, docs/, kit/...)
to another file of the project must resolve: the file exists and, where the
link names a heading of a Markdown page (page.md#heading), the page has that
heading, with the anchor GitHub makes of it. A page of kit/modelo/ is read as
the kit lays it out, from the kit's root, where the project's docs/enunciados/
goes too. Links to the web, and anchors of HTML pages (the stepping page's
#cena=...), are not followed. Prints each
broken link, with its page and line, and ends with status 1 if there is any.
"""

import os
import re
import sys
from urllib.parse import unquote

SKIPPED_FOLDERS = {"build", "node_modules", ".git"}
LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(([^()\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"^\s*(```|~~~)")


def pages(root):
    for folder, folders, files in os.walk(root):
        folders[:] = sorted(f for f in folders if f not in SKIPPED_FOLDERS)
        for name in sorted(files):
            if name.endswith(".md"):
                yield os.path.join(folder, name)


def prose_lines(path):
    """(number, line) of the lines outside fenced code blocks."""
    inside = False
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            if FENCE.match(line):
                inside = not inside
                continue
            if not inside:
                yield number, line


def anchor(heading):
    """The anchor GitHub gives a heading: its text without Markdown, in lower
    case, without punctuation, spaces made hyphens."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = text.replace("`", "").replace("*", "").strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path, cache={}):
    if path not in cache:
        seen = {}
        found = set()
        for _, line in prose_lines(path):
            heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
            if not heading:
                continue
            base = anchor(heading.group(1))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f"{base}-{count}")
        cache[path] = found
    return cache[path]


def main():
    root = os.path.abspath(sys.argv[1])
    broken = []
    checked = 0
    for page in pages(root):
        for number, line in prose_lines(page):
            # Inline code is not a link.
            for target in LINK.findall(re.sub(r"`[^`]*`", "", line)):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue
                checked += 1
                path, _, fragment = target.partition("#")
                where = os.path.relpath(page, root) + f":{number}"
                folder = os.path.dirname(page)
                # kit/modelo/ is laid out as the kit's root, and the kit takes
                # the rest of what its pages name (docs/enunciados/...) from
                # the project's root.
                model = os.path.join(root, "kit", "modelo")
                if os.path.commonpath([folder, model]) == model:
                    folder = os.path.join(root, os.path.relpath(folder, model))
                resolved = page if path == "" else os.path.normpath(
                    os.path.join(folder, unquote(path)))
                if not os.path.exists(resolved):
                    broken.append(f"{where}: {target}: no file {os.path.relpath(resolved, root)}")
                    continue
                if fragment and resolved.endswith(".md") and \
                        unquote(fragment) not in anchors(resolved):
                    broken.append(f"{where}: {target}: {os.path.relpath(resolved, root)} "
                                  f"has no heading with the anchor #{unquote(fragment)}")
    for line in broken:
        print(line)
    print(f"{checked} links to the project's files, {len(broken)} broken")
    return 1 if broken or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
