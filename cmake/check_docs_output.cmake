# cmake -D PAGE=<markdown file> -D EXPECTED=<file> -P check_docs_output.cmake
#
# A program's page shows its whole output in a fenced block between the lines
# "<!-- output:begin -->" and "<!-- output:end -->", once in each language's
# section. Fails unless every such block holds the text of EXPECTED, the
# file the program's output is tested against.
# An output that ends without a line break is shown with one, since a fenced
# block always ends its last line.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/require_arguments.cmake)
require_arguments(PAGE EXPECTED)

file(READ "${PAGE}" page)
file(READ "${EXPECTED}" expected)
if(NOT expected MATCHES "\n$")
  string(APPEND expected "\n")
endif()

# Each language's section shows it: every block between the markers is
# checked, and there must be one at least.
set(begin_marker "<!-- output:begin -->\n```text\n")
set(end_marker "```\n<!-- output:end -->")
string(LENGTH "${begin_marker}" begin_length)
string(LENGTH "${end_marker}" end_length)
set(blocks 0)
while(TRUE)
  string(FIND "${page}" "${begin_marker}" begin)
  if(begin EQUAL -1)
    break()
  endif()
  math(EXPR begin "${begin} + ${begin_length}")
  string(SUBSTRING "${page}" ${begin} -1 page)
  string(FIND "${page}" "${end_marker}" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "${PAGE}: an output block without its end marker")
  endif()
  string(SUBSTRING "${page}" 0 ${end} shown)
  if(NOT shown STREQUAL expected)
    message(FATAL_ERROR "${PAGE} shows an output that differs from ${EXPECTED}:\n"
      "--- shown ---\n${shown}--- expected ---\n${expected}")
  endif()
  math(EXPR after "${end} + ${end_length}")
  string(SUBSTRING "${page}" ${after} -1 page)
  math(EXPR blocks "${blocks} + 1")
endwhile()
if(blocks EQUAL 0)
  message(FATAL_ERROR "${PAGE}: no ```text block between the output markers")
endif()
