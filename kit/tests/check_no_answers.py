#!/usr/bin/env python3
"""No answer in what a teacher hands out:

    check_no_answers.py --source <project root> --cmake <cmake> --work <folder>
        [--hidden <hidden cases file>]
    check_no_answers.py --source <project root> --scan <folder or file>...

The first form makes the student's kit, its zip, and the VPL and Gradescope
bundles from it, all in the work folder (kit/make_kit.cmake and
graders/make_bundle.cmake, as the targets kit, vpl and gradescope run them),
and looks in every file of them; the second looks in what is given (a kit,
build/vpl/, build/gradescope/ ...). Fails naming each place where a
distinctive line of the reference solutions shows.

The lines looked for: each line of the body of each function of verificador/exercicios.txt
in list/list.cpp, listdrill/ex3.cpp, recdrill/recursion.cpp and
bstdrill/nroab.cpp, split into its code and its comment (after a // outside a
string), each part with every blank removed. A part is distinctive when
- it has at least 12 characters left (so "}", "} else {", "return;",
  "p = p->prox;" and "if (k < 0) {" are not),
- a code part is not a return of a single number or name ("return 0;",
  "return -1;", "return SEM_VALOR;", "return maior;"), which a stub or a test
  may hold by itself, and
- it is not in a file of the project that the kit carries by design, beside
  the stubs: the four headers, the programs' main.cpp, closeout/, testing/
  (the tests' support), the unit tests, kit/modelo/ and verificador/ (the checker). A line
  there is the kit's own code, not an answer ("std::cout.flush();" ends the
  tests' output too).
Every function must keep at least one distinctive line, or the rule would
leave it unchecked.

Where a line is looked for: each file as it is; inside each zip, member by
member (a zip inside a zip too); inside each here-document of a shell script
(vpl_kit.sh holds the kit so); and each of these texts again decoded as a
reader would see it, as far as it decodes: JavaScript and JSON string escapes
(\\n, \\", \\u00e9, \\x41, \\u{1F600}), HTML and SVG entities (&lt; &gt; &amp;
&#62; &#x3e;), and markup taken out (a line split across <tspan>s). Before the
kit is scanned, the scan must find a reference line planted in each of these
forms, so that it cannot pass by seeing nothing.
"""

import argparse
import html
import io
import json
import os
import re
import shutil
import subprocess
import sys
import zipfile



def exercises(source):
    """{file: [functions]} of the table of exercises, verificador/exercicios.txt."""
    table = {}
    with open(os.path.join(source, "verificador", "exercicios.txt"), encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if words and not words[0].startswith("#"):
                table.setdefault(words[1], []).append(words[0])
    return table


SHORTEST = 12
# The kit's own code, copied from the project as it is (see kit/make_kit.cmake).
SHARED_FILES = ["list/list.h", "listdrill/ex3.h", "recdrill/recursion.h", "bstdrill/nroab.h",
                "listdrill/main.cpp", "recdrill/main.cpp", "bstdrill/main.cpp"]
SHARED_FOLDERS = ["closeout", "testing", "kit/modelo", "verificador"]
TEST_FOLDERS = ["list/tests", "listdrill/tests", "recdrill/tests", "bstdrill/tests"]
TRIVIAL_RETURN = re.compile(r"return-?[A-Za-z0-9_.]*;")


def squeeze(text):
    return re.sub(r"\s+", "", text)


def split_comment(line):
    """(code, comment) of a C++ line: the comment starts at the first //
    outside a string or character literal."""
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        elif line.startswith("//", i):
            return line[:i], line[i + 2:]
        i += 1
    return line, ""


def bodies(source):
    """{function: [lines of its body]} of the exercise functions, found as
    make_kit.cmake finds them: a definition starts at column 0 and ends at a
    line "}"."""
    found = {}
    for path, functions in exercises(source).items():
        with open(os.path.join(source, path), encoding="utf-8") as f:
            lines = f.read().split("\n")
        for name in functions:
            start = next((i for i, line in enumerate(lines)
                          if re.match(r"[A-Za-z_].*\b" + name + r"\(.*\{$", line)), None)
            if start is None:
                sys.exit(f"{path}: no definition of {name}")
            end = lines.index("}", start)
            found[name] = lines[start + 1:end]
    return found


def shared_text(source):
    paths = [os.path.join(source, p) for p in SHARED_FILES]
    for folder in SHARED_FOLDERS + TEST_FOLDERS:
        for top, _, names in os.walk(os.path.join(source, folder)):
            for name in names:
                if folder not in TEST_FOLDERS or name.endswith("_test.cpp"):
                    paths.append(os.path.join(top, name))
    texts = []
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            texts.append(squeeze(f.read()))
    return "\n".join(texts)


def distinctive_lines(source):
    """[(functions, line as written, squeezed part)], one for each part, and
    the functions left without one."""
    shared = shared_text(source)
    chosen = {}
    for function, lines in bodies(source).items():
        for line in lines:
            code, comment = split_comment(line)
            for part, is_code in ((squeeze(code), True), (squeeze(comment), False)):
                if len(part) < SHORTEST:
                    continue
                if is_code and (TRIVIAL_RETURN.fullmatch(part) or re.fullmatch(r"[{}]*(else)?[{}]*", part)):
                    continue
                if part in shared:
                    continue
                chosen.setdefault(part, ([], line.strip()))[0].append(function)
    bare = [f for f in bodies(source) if not any(f in c[0] for c in chosen.values())]
    return [(", ".join(functions), line, part) for part, (functions, line) in chosen.items()], bare


# ---- Reading what is handed out ----

JS_ESCAPE = re.compile(r"\\(u\{[0-9a-fA-F]+\}|u[0-9a-fA-F]{4}|x[0-9a-fA-F]{2}|.)", re.S)
JS_SIMPLE = {"n": "\n", "t": "\t", "r": "\r", "b": "\b", "f": "\f", "v": "\v", "0": "\0"}


def unescape_js(text):
    def one(match):
        e = match.group(1)
        if e.startswith("u{"):
            return chr(min(int(e[2:-1], 16), 0x10FFFF))
        if e[0] in "ux" and len(e) > 1:
            return chr(int(e[1:], 16))
        return JS_SIMPLE.get(e, e)
    decoded = JS_ESCAPE.sub(one, text)
    # Surrogate pairs written as two \u escapes make one character.
    return decoded.encode("utf-16", "surrogatepass").decode("utf-16", "replace")


def strip_markup(text):
    return re.sub(r"<[^<>]*>", "", text)


def readings(text):
    """The text, and the text decoded every way it decodes, up to three
    decodings deep (a JSON string inside a JavaScript string inside HTML)."""
    seen = {text}
    frontier = [text]
    for _ in range(3):
        following = []
        for t in frontier:
            for decoded in (unescape_js(t), html.unescape(t), strip_markup(t)):
                if decoded not in seen:
                    seen.add(decoded)
                    following.append(decoded)
        frontier = following
    return seen


HERE_DOCUMENT = re.compile(r"""cat > "\$pasta/([^"]+)" <<'(\w+)'\n(.*?)\n\2\n"""
                           r"""|"\$\(cat <<'(\w+)'\n(.*?)\n\4\n\)" > "\$pasta/([^"]+)\"""", re.S)


def members(name, data):
    """(place, text) of a file and of everything inside it."""
    if data[:4] == b"PK\x03\x04":
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            for info in archive.infolist():
                if not info.is_dir():
                    yield from members(f"{name} › {info.filename}", archive.read(info))
        return
    text = data.decode("utf-8", "replace")
    yield name, text
    if name.endswith(".sh"):
        for match in HERE_DOCUMENT.finditer(text):
            path = match.group(1) or match.group(6)
            body = match.group(3) if match.group(1) else match.group(5)
            yield f"{name} › here-document {path}", body


def files_under(root):
    if os.path.isfile(root):
        yield os.path.basename(root), root
        return
    for top, folders, names in os.walk(root):
        folders.sort()
        for n in sorted(names):
            path = os.path.join(top, n)
            yield os.path.relpath(path, os.path.dirname(root.rstrip("/"))), path


def scan(roots, lines):
    """{place: [(function, line)]} of every distinctive line found, and how
    many places were read."""
    found = {}
    read = 0
    for root in roots:
        for name, path in files_under(root):
            with open(path, "rb") as f:
                data = f.read()
            for place, text in members(name, data):
                read += 1
                squeezed = [squeeze(r) for r in readings(text)]
                hits = [(function, line) for function, line, part in lines
                        if any(part in s for s in squeezed)]
                if hits:
                    found[place] = hits
    return found, read


# ---- The scan sees what it must ----

def plant(folder, lines):
    """A line of the reference planted in each form the scan must see
    through: [(the place the scan must name, the line planted)]."""
    def pick(pattern):
        return next(line for _, line, _ in lines if re.search(pattern, line))
    quoted = pick(r'"')              # Imprime's output: \" in JavaScript
    marked = pick(r"&&")             # entities in SVG and HTML
    plain = lines[0][1]
    comment = next(line for _, line, _ in lines if line.startswith("//"))
    os.makedirs(folder, exist_ok=True)
    planted = []

    def write(name, data, *expected):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("utf-8"))
        planted.extend((os.path.join(os.path.basename(folder), name) + place, line)
                       for place, line in expected)

    write("fonte.cpp", f"int f() {{\n    {plain}\n}}\n", ("", plain))
    write("comentario.md", f"Um parágrafo:\n{comment[2:].strip()}\n", ("", comment))
    write("cena.js", "window.CENA = " + json.dumps({"fontes": ["    " + quoted]}) + ";\n", ("", quoted))
    write("cena_ascii.js", "var c = " + json.dumps("é\n    " + quoted + "\n", ensure_ascii=True)
          .replace(">", "\\u003e").replace("<", "\\x3c") + ";\n", ("", quoted))
    write("figura.svg", "<svg><text>" + html.escape(marked) + "</text></svg>\n", ("", marked))
    write("figura_numerica.svg", "<svg><text>" + marked.replace("&", "&#38;").replace(">", "&#x3e;")
          .replace("<", "&#60;") + "</text></svg>\n", ("", marked))
    tokens = [html.escape(t) for t in marked.split(" ")]
    write("figura_tspan.svg", "<svg><text>" + "".join(f"<tspan>{t}</tspan> " for t in tokens)
          + "</text></svg>\n", ("", marked))
    write("pagina.html", '<p data-linha="' + html.escape(json.dumps(quoted)) + '"></p>\n', ("", quoted))
    inner = io.BytesIO()
    with zipfile.ZipFile(inner, "w") as z:
        z.writestr("kit/list/list.cpp", plain + "\n")
    outer = io.BytesIO()
    with zipfile.ZipFile(outer, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("pacote/interno.zip", inner.getvalue())
        z.writestr("pacote/cena.js", "x = " + json.dumps(quoted) + ";\n")
    write("pacote.zip", outer.getvalue(), (" › pacote/interno.zip › kit/list/list.cpp", plain),
          (" › pacote/cena.js", quoted))
    write("vpl_kit.sh", "#!/bin/sh\npasta=\"$1\"\ncat > \"$pasta/a.js\" <<'FIM'\nvar a = "
          + json.dumps(quoted) + ";\nFIM\nprintf '%s' \"$(cat <<'FIM'\n" + marked
          + "\nFIM\n)\" > \"$pasta/b.cpp\"\n",
          (" › here-document a.js", quoted), (" › here-document b.cpp", marked))
    return planted


def check_detector(work, lines):
    folder = os.path.join(work, "detector")
    planted = plant(folder, lines)
    found, _ = scan([folder], lines)
    missed = [f"{place}: {line}" for place, line in planted
              if line not in [l for _, l in found.get(place, [])]]
    if missed:
        sys.exit("The scan does not see a reference line planted in these forms:\n  "
                 + "\n  ".join(missed))


# ---- Making what is handed out ----

def make(source, cmake, work, hidden):
    kit = os.path.join(work, "kit-aluno")

    def run(*arguments):
        result = subprocess.run([cmake, *arguments], capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit(f"{' '.join(arguments)} failed:\n{result.stdout}{result.stderr}")

    run("-D", f"SOURCE_DIR={source}", "-D", f"OUT={kit}", "-D", f"ZIP={kit}.zip",
        "-P", os.path.join(source, "kit", "make_kit.cmake"))
    for bundle in ("vpl", "gradescope"):
        run("-D", f"BUNDLE={bundle}", "-D", f"KIT={kit}", "-D", f"OUT={os.path.join(work, bundle)}",
            "-D", f"OCULTOS={hidden or ''}", "-P", os.path.join(source, "graders", "make_bundle.cmake"))
    return [kit, kit + ".zip", os.path.join(work, "vpl"), os.path.join(work, "gradescope")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--cmake")
    parser.add_argument("--work")
    parser.add_argument("--hidden")
    parser.add_argument("--scan", nargs="+")
    options = parser.parse_args()
    source = os.path.abspath(options.source)

    lines, bare = distinctive_lines(source)
    if bare:
        sys.exit("No distinctive line is left of " + ", ".join(bare)
                 + ": the rule in kit/tests/check_no_answers.py would not check them")
    work = options.work or os.path.join(os.environ.get("TMPDIR", "/tmp"), "check_no_answers")
    if options.scan:
        roots = [os.path.abspath(r) for r in options.scan]
    elif options.cmake and options.work:
        shutil.rmtree(work, ignore_errors=True)
        roots = make(source, options.cmake, work, options.hidden)
    else:
        parser.error("give --cmake and --work, or --scan")
    check_detector(work, lines)

    found, read = scan(roots, lines)
    if found:
        report = []
        for place, hits in found.items():
            functions = sorted({f for fs, _ in hits for f in fs.split(", ")})
            report.append(f"{place}: {len(hits)} line(s) of {', '.join(functions)}, such as\n"
                          f"      {hits[0][1]}")
        sys.exit(f"The reference solutions show in {len(found)} file(s) handed out:\n  "
                 + "\n  ".join(report))
    shown = roots if options.scan else [os.path.relpath(r, work) for r in roots]
    print(f"{len(lines)} distinctive lines of the reference functions: none in the {read} "
          f"files, zip members and here-documents of " + ", ".join(shown))


if __name__ == "__main__":
    main()
