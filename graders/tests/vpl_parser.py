"""Reads an evaluation's standard output the way Moodle VPL does.

Written from a reading of moodle-mod_vpl (github.com/jcrodriguez-dis/moodle-mod_vpl),
commit da0f80a269149ac3afe9bfe1e6600425cd90e9b0.  No VPL code is reused; the rules
below are restated in our own words, each with the place it comes from.

Server side (PHP):

* Newline style -- locallib.php, function vpl_detect_newline: the text counts as
  "\\r\\n" text as soon as it contains one "\\r\\n" anywhere.
* Grade -- vpl_submission.class.php, function find_proposedgrade: every line that
  begins *exactly* (column 0, one space, case-sensitive) with "Grade :=>>" is read;
  the LAST one wins, trimmed of " \\t\\r\\n\\0\\x0B".  A last "Grade :=>>" with nothing
  after it gives an empty grade, which VPL treats as "no proposed grade" (get_ce_html,
  get_ce_for_editor test its length).  Grade lines inside a <|-- --|> block count too.
* Comments -- vpl_submission.class.php, function find_proposedcomment, reading lines
  from top to bottom:
    - "Comment :=>>text" (spaces/tabs allowed before it) adds "text" + "\\n"; the text
      keeps its own leading and trailing spaces.  In "\\r\\n" text a trailing "\\r" is
      dropped and a line with another "\\r" in it is not a Comment line.
    - a line holding only "<|--" (spaces/tabs around allowed) opens a block; the lines
      up to the next line holding only "--|>" are added verbatim (in "\\r\\n" text each
      "\\r\\n" becomes "\\n").  Nothing inside a block is interpreted by this step, so
      "Comment :=>>" lines inside a block are kept with their prefix.
    - a block that is never closed takes everything up to the end of the output,
      unchanged (no "\\r\\n" conversion), and reading stops.
    - every other line is dropped: it never reaches the comments.
  Blocks and Comment lines are simply concatenated: their boundaries are lost.
  vpl_submission_CE.class.php, function retrieveresult, stores these comments and
  grade when automatic grading is on.

Browser side (JavaScript), used for what the student sees:

* amd/src/vplutil.js, function VPLUtil.processResult (called from amd/src/vplide.js,
  setResult, without folding, and for the pages built by vpl_submission.class.php,
  print_ce / get_detailed_grade through get_processed_comment, with folding):
    - nothing is shown when the comments are only whitespace;
    - lines are split on "\\r\\n", "\\n" or a lone "\\r"; the text after the final
      newline is a line too (an empty one after comments ending in "\\n");
    - a line whose first character is "-" is a title (even "-" alone).  Its text is
      the rest of the line, less a final "(number)" such as "(-2)" or "(10)" and the
      whitespace after it.  A title opens a section that lasts until the next title
      or the end of the comments: every later line -- whether it came from the same
      block, another block or a Comment line -- is folded under it;
    - otherwise a line whose first non-whitespace character is ">" is preformatted;
      what follows that ">" is shown as is;
    - otherwise the line is plain text;
    - lines before the first title are shown outside any section, never folded.
* amd/src/vplutil.js, function VPLUtil.sanitizeText: a text made only of whitespace
  is shown as an empty string (applies to titles, plain and preformatted lines).

(The gradebook feedback uses vpl_submission.class.php, functions result_to_html and
get_last_comment, which group sections the same way but need a title line longer
than "-", trim the title, and only drop a negative "(number)".)
"""

import re

_GRADE_TAG = "Grade :=>>"
_COMMENT_TAG = "Comment :=>>"
_BLOCK_OPEN = "<|--"
_BLOCK_CLOSE = "--|>"

# Characters PHP's trim() removes (find_proposedgrade).
_PHP_TRIM = " \t\n\r\0\x0b"
# Characters JavaScript's \s matches (VPLUtil.processResult, VPLUtil.sanitizeText).
_JS_SPACE = ("\t\n\x0b\x0c\r \u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005"
             "\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000\ufeff")
# Final "(number)" dropped from a title (VPLUtil.processResult, getTitle).
_TITLE_MARK = re.compile(r"\(-?[0-9]+\.?[0-9]*\)[%s]*\Z" % _JS_SPACE)

PRE = "pre"
PLAIN = "plain"


def _raw_lines(text):
    """Lines of text, each keeping its "\\n" (PHP's regexes only break on "\\n")."""
    parts = text.split("\n")
    lines = [p + "\n" for p in parts[:-1]]
    if parts[-1]:
        lines.append(parts[-1])
    return lines


def _body(line, crlf):
    """A line without its "\\n" and, in "\\r\\n" text, without one final "\\r"."""
    if line.endswith("\n"):
        line = line[:-1]
    if crlf and line.endswith("\r"):
        line = line[:-1]
    return line


def find_grade(output):
    """vpl_submission.class.php, find_proposedgrade: value of the last Grade line."""
    grade = ""
    for line in output.split("\n"):
        if line.startswith(_GRADE_TAG):
            grade = line[len(_GRADE_TAG):].strip(_PHP_TRIM)
    return grade


def find_comments(output):
    """vpl_submission.class.php, find_proposedcomment: the proposed comments."""
    crlf = "\r\n" in output  # locallib.php, vpl_detect_newline
    lines = _raw_lines(output)
    found = []
    i = 0
    while i < len(lines):
        body = _body(lines[i], crlf)
        head = body.lstrip(" \t")
        if head.startswith(_COMMENT_TAG):
            text = head[len(_COMMENT_TAG):]
            if not (crlf and "\r" in text):
                found.append(text + "\n")
            i += 1
            continue
        if body.strip(" \t") != _BLOCK_OPEN:
            i += 1  # outside any block: dropped
            continue
        end = i + 1
        while end < len(lines) and _body(lines[end], crlf).strip(" \t") != _BLOCK_CLOSE:
            end += 1
        inside = "".join(lines[i + 1:end])
        if end == len(lines):  # never closed: the rest, untouched
            found.append(inside)
            break
        found.append(inside.replace("\r\n", "\n") if crlf else inside)
        i = end + 1
    return "".join(found)


def parse(output):
    """Grade (None when VPL would propose none) and comments of an evaluation output."""
    grade = find_grade(output)
    return {"grade": grade if grade else None, "comments": find_comments(output)}


def _shown(text):
    """VPLUtil.sanitizeText: whitespace-only text is shown as ''."""
    return "" if text.strip(_JS_SPACE) == "" else text


def sections(comments):
    """Sections as VPLUtil.processResult (amd/src/vplutil.js) shows the comments.

    Returns a list of {"title": str or None, "lines": [(PRE or PLAIN, text), ...]}.
    The section with title None holds the lines before the first title and is only
    present when there are such lines.  A section's lines are exactly what is folded
    under its title.
    """
    if comments.strip(_JS_SPACE) == "":
        return []
    result = []
    current = None
    for line in re.split(r"\r\n|\n|\r", comments):
        if line.startswith("-"):
            title = _TITLE_MARK.sub("", line[1:], count=1)
            current = {"title": _shown(title), "lines": []}
            result.append(current)
            continue
        if current is None:
            current = {"title": None, "lines": []}
            result.append(current)
        head = line.lstrip(_JS_SPACE)
        if head.startswith(">"):
            current["lines"].append((PRE, _shown(head[1:])))
        else:
            current["lines"].append((PLAIN, _shown(line)))
    return result
