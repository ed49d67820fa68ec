# Helpers of the report and of the graders' forms of it.

# pad(<variable> <text> <width>): the text with spaces after it up to width.
function(pad variable text width)
  # The width on screen: each accented letter is two bytes of UTF-8.
  string(REGEX REPLACE "á|é|í|ó|ú|ã|õ|ç|â|ê|ô|à" "x" plain "${text}")
  string(LENGTH "${plain}" length)
  while(length LESS width)
    string(APPEND text " ")
    math(EXPR length "${length} + 1")
  endwhile()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# join_words(<variable> <word>...): "A", "A e B", "A, B e C".
function(join_words variable)
  list(POP_BACK ARGN last)
  list(JOIN ARGN ", " text)
  if(text STREQUAL "")
    set(text "${last}")
  else()
    string(APPEND text " e ${last}")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# json_string(<variable> <text>): the text as a JSON string, quoted, with
# backslashes, quotes and control characters escaped.
string(ASCII 1 first_control)
string(ASCII 31 last_control)
function(json_string variable text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  if(text MATCHES "[${first_control}-${last_control}]")
    foreach(code RANGE 1 31)
      string(ASCII ${code} character)
      math(EXPR high "${code} / 16")
      math(EXPR low "${code} % 16" OUTPUT_FORMAT HEXADECIMAL)
      string(REPLACE "0x" "" low "${low}")
      string(REPLACE "${character}" "\\u00${high}${low}" text "${text}")
    endforeach()
  endif()
  set(${variable} "\"${text}\"" PARENT_SCOPE)
endfunction()

# lines(<text> <variable>): the text as a list of lines. The characters that
# CMake lists treat specially are held as control characters, which
# restore_line() turns back.
string(ASCII 1 semicolon_mark)
string(ASCII 2 open_mark)
string(ASCII 3 close_mark)
function(lines text variable)
  string(REPLACE ";" "${semicolon_mark}" text "${text}")
  string(REPLACE "[" "${open_mark}" text "${text}")
  string(REPLACE "]" "${close_mark}" text "${text}")
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
function(restore_line variable)
  set(line "${${variable}}")
  string(REPLACE "${semicolon_mark}" ";" line "${line}")
  string(REPLACE "${open_mark}" "[" line "${line}")
  string(REPLACE "${close_mark}" "]" line "${line}")
  set(${variable} "${line}" PARENT_SCOPE)
endfunction()
