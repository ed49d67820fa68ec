# cmake -D SOURCE_DIR=<project root> -D OUT=<folder> [-D ZIP=<file>] -P make_kit.cmake
#
# Writes the student's kit into OUT (emptied first): the project's layout for
# the exercise functions, with every function body of the four exercise
# sources replaced by a stub that reports itself as not yet written, beside
# the headers, the programs' entry points, the unit tests and their support,
# the kit's own files from kit/modelo/, and the checker from verificador/. With ZIP, also packs OUT into that
# zip file, the folder at its top.
#
# The stubs are made from the project's sources, which are clang-formatted:
# every top-level function starts at column 0 and ends at a line "}". Each
# function found must be one this script knows, as a function to stub or as a
# helper of the solution to leave out, and every function to stub must be
# found once; anything else stops the script.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/require_arguments.cmake)
require_arguments(SOURCE_DIR OUT)

# The exercise sources and the functions each must define, in order: the
# checker's table of exercises.
include("${SOURCE_DIR}/verificador/catalogo.cmake")
catalog_read("${SOURCE_DIR}/verificador/exercicios.txt")
set(stubbed_files ${CATALOG_FILES})
foreach(file IN LISTS stubbed_files)
  set(functions_${file} ${CATALOG_FUNCTIONS_${file}})
endforeach()
# Helpers of the solution, left out of the kit with the comment above them.
set(helpers ComoInt)

# What a stub returns, by return type.
set(neutral_int "0")
set(neutral_double "0.0")
set(neutral_ListaLinearEnc "{nullptr, 0}")

# Copied as they are. The unit tests are every *_test.cpp of the modules' tests/
# folders but the slow ones, which a check run on each save cannot wait for.
set(copied
  list/list.h listdrill/ex3.h recdrill/recursion.h bstdrill/nroab.h
  listdrill/main.cpp recdrill/main.cpp bstdrill/main.cpp
  closeout/closeout.h closeout/closeout.cpp
  listdrill/tests/listdrill.expected recdrill/tests/recdrill.expected
  bstdrill/tests/bstdrill.expected
  cmake/DrillGoogleTest.cmake
  .clang-format)
# Of the pages, only what holds no answer: the page of statements, with
# pictures of what each function's calls do (made by enunciados/). The
# program pages, the performance page, and the stepping page's scenes and
# pictures show the reference solutions' code, and stay out; the stepping
# page's frame goes to verificador/passo/pagina/ (below). The kit's README
# comes with kit/modelo/, beside LEIA-ME.html, the same text as a page that
# opens with a double click (made by enunciados/leiame.mjs).
set(copied_docs docs/enunciados/index.html docs/enunciados/*.svg)
# The stepping page's frame, from which verificador/passo/passo.cmake makes
# the page of a case of the student's own code: not a page to open by itself,
# which would list scenes the kit does not carry.
set(stepping_frame index.html passo.css passo.js desenho.js)
set(test_folders list/tests listdrill/tests recdrill/tests bstdrill/tests)
set(left_out_tests bstdrill/tests/nroab_slow_test.cpp)
# The tests' support, but for the seams of the programs' test builds.
set(left_out_support testing/seams.cpp)

set(header_comment [=[
// Kit do aluno: escreva aqui o corpo de cada função, no lugar da linha
// AindaNaoEscrita(...) e, se houver, do return que a segue. O enunciado de
// cada função, em português e em inglês, está no comentário dela no
// cabeçalho (.h) de mesmo nome.
// Student kit: write each function's body here, in place of the
// AindaNaoEscrita(...) line and of the return after it, where there is one.
// Each function's statement, in Portuguese and English, is in its comment in
// the header (.h) of the same name.
]=])

# CMake lists split at ";" and treat "[" and "]" specially, so each line is
# held with those three characters swapped for control characters.
string(ASCII 1 semicolon_mark)
string(ASCII 2 open_mark)
string(ASCII 3 close_mark)

function(read_lines file variable)
  file(READ "${file}" text)
  string(REPLACE ";" "${semicolon_mark}" text "${text}")
  string(REPLACE "[" "${open_mark}" text "${text}")
  string(REPLACE "]" "${close_mark}" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

function(restore text variable)
  string(REPLACE "${semicolon_mark}" ";" text "${text}")
  string(REPLACE "${open_mark}" "[" text "${text}")
  string(REPLACE "${close_mark}" "]" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# stub_body(<file> <header> <name> <variable>): the body of the stub for the
# function whose definition starts with <header>.
function(stub_body file header name variable)
  restore("${header}" header)
  string(FIND "${header}" "${name}(" at)
  string(SUBSTRING "${header}" 0 ${at} return_type)
  string(REGEX REPLACE "^(static|inline) +" "" return_type "${return_type}")
  string(STRIP "${return_type}" return_type)
  string(REGEX MATCH "${name}\\((.*)\\)[^)]*$" ignored "${header}")
  set(parameters "${CMAKE_MATCH_1}")
  string(REPLACE "," ";" parameters "${parameters}")
  set(arguments "\"${name}\"")
  foreach(parameter IN LISTS parameters)
    string(STRIP "${parameter}" parameter)
    if(parameter STREQUAL "" OR parameter STREQUAL "void")
      continue()
    endif()
    if(NOT parameter MATCHES "^[A-Za-z_][A-Za-z0-9_:<> ]*[*& ]+([A-Za-z_][A-Za-z0-9_]*)$")
      message(FATAL_ERROR "${file}: ${name}: cannot name the parameter \"${parameter}\"")
    endif()
    string(APPEND arguments ", ${CMAKE_MATCH_1}")
  endforeach()
  set(body "    AindaNaoEscrita(${arguments})${semicolon_mark}\n")
  if(NOT return_type STREQUAL "void")
    if(NOT DEFINED neutral_${return_type})
      message(FATAL_ERROR "${file}: ${name} returns ${return_type}, for which no stub value is known")
    endif()
    string(APPEND body "    return ${neutral_${return_type}}${semicolon_mark}\n")
  endif()
  set(${variable} "${body}" PARENT_SCOPE)
endfunction()

# make_stubs(<file> <out>): the file with each function to stub given a stub
# body and each helper left out.
function(make_stubs file out)
  read_lines("${SOURCE_DIR}/${file}" lines)
  set(expected ${functions_${file}})
  set(found)
  set(text "")
  set(comment "")      # comment lines waiting for what follows them
  set(header "")       # a definition's first lines, until the one ending in "{"
  set(in_body FALSE)
  set(dropping FALSE)
  set(last_include_end -1)
  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(in_body)
      if(line STREQUAL "}")
        set(in_body FALSE)
        if(NOT dropping)
          string(APPEND text "}\n")
        endif()
        set(dropping FALSE)
      endif()
      continue()
    endif()
    if(NOT header STREQUAL "")
      string(APPEND header "\n${line}")
    elseif(line MATCHES "^//")
      string(APPEND comment "${line}\n")
      continue()
    elseif(line MATCHES "^[A-Za-z_]" AND NOT line MATCHES "${semicolon_mark}$")
      set(header "${line}")
    else()
      # A blank line, an #include, or a declaration of one line: kept. A blank
      # line right after a helper left out would double the one before it.
      if(line STREQUAL "" AND text MATCHES "\n\n$")
        set(comment "")
        continue()
      endif()
      string(APPEND text "${comment}${line}\n")
      set(comment "")
      if(line MATCHES "^#include")
        string(LENGTH "${text}" last_include_end)
      endif()
      continue()
    endif()

    if(header MATCHES "${semicolon_mark}$")
      string(APPEND text "${comment}${header}\n")
      set(comment "")
      set(header "")
      continue()
    endif()
    if(NOT header MATCHES "{$")
      continue()
    endif()
    if(NOT header MATCHES "^[^(]*[ *&]([A-Za-z_][A-Za-z0-9_]*)\\(")
      message(FATAL_ERROR "${SOURCE_DIR}/${file}:${line_number}: a block that is not a "
        "function, which the kit does not know:\n${header}")
    endif()
    set(name "${CMAKE_MATCH_1}")
    if(name IN_LIST expected)
      if(name IN_LIST found)
        message(FATAL_ERROR "${SOURCE_DIR}/${file}: ${name} is defined twice")
      endif()
      list(APPEND found ${name})
      stub_body("${file}" "${header}" ${name} body)
      string(APPEND text "${comment}${header}\n${body}")
    elseif(name IN_LIST helpers)
      set(dropping TRUE)
    else()
      message(FATAL_ERROR "${SOURCE_DIR}/${file}:${line_number}: the function ${name} is not one "
        "the kit knows. Add it to kit/make_kit.cmake, to the functions to stub of ${file} "
        "or to the helpers left out.")
    endif()
    set(comment "")
    set(header "")
    set(in_body TRUE)
  endforeach()

  if(in_body OR NOT header STREQUAL "")
    message(FATAL_ERROR "${SOURCE_DIR}/${file}: a function has no closing line \"}\"")
  endif()
  foreach(name IN LISTS expected)
    if(NOT name IN_LIST found)
      message(FATAL_ERROR "${SOURCE_DIR}/${file}: the function ${name}, which the kit stubs, "
        "was not found")
    endif()
  endforeach()
  if(last_include_end EQUAL -1)
    message(FATAL_ERROR "${SOURCE_DIR}/${file}: no #include line")
  endif()

  # The comment for the student first; the stubs' own header after the
  # includes of the file. What a beginner's first lines use (NULL, malloc
  # and free) is included in every file, whether the solution needs it or not.
  string(SUBSTRING "${text}" 0 ${last_include_end} includes)
  string(SUBSTRING "${text}" ${last_include_end} -1 rest)
  set(for_student "")
  if(NOT includes MATCHES "#include <cstddef>")
    string(APPEND for_student "#include <cstddef>  // NULL\n")
  endif()
  if(NOT includes MATCHES "#include <cstdlib>")
    string(APPEND for_student "#include <cstdlib>  // malloc, free\n")
  endif()
  set(text "${header_comment}\n${includes}${for_student}\n#include \"verificador/nao_escrita.h\"\n${rest}")
  restore("${text}" text)
  file(WRITE "${out}/${file}" "${text}")
endfunction()

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

# The stubs, and a copy of them that the grading script takes for a file a
# student did not hand in.
foreach(file IN LISTS stubbed_files)
  make_stubs("${file}" "${OUT}")
  get_filename_component(folder "${OUT}/verificador/esqueleto/${file}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${OUT}/${file}" "${OUT}/verificador/esqueleto/${file}")
endforeach()

function(copy_file relative)
  if(NOT EXISTS "${SOURCE_DIR}/${relative}")
    message(FATAL_ERROR "${SOURCE_DIR}/${relative}, which the kit needs, does not exist")
  endif()
  get_filename_component(folder "${OUT}/${relative}" DIRECTORY)
  file(COPY "${SOURCE_DIR}/${relative}" DESTINATION "${folder}")
endfunction()

foreach(relative IN LISTS copied)
  copy_file("${relative}")
endforeach()
foreach(pattern IN LISTS copied_docs)
  file(GLOB matches RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${pattern}")
  if(NOT matches)
    message(FATAL_ERROR "${SOURCE_DIR}/${pattern}, which the kit needs, does not exist")
  endif()
  foreach(relative IN LISTS matches)
    copy_file("${relative}")
  endforeach()
endforeach()
foreach(folder IN LISTS test_folders)
  file(GLOB tests RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*_test.cpp")
  list(REMOVE_ITEM tests ${left_out_tests})
  if(NOT tests)
    message(FATAL_ERROR "${SOURCE_DIR}/${folder}: no *_test.cpp file")
  endif()
  foreach(relative IN LISTS tests)
    copy_file("${relative}")
  endforeach()
endforeach()
file(GLOB support RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/testing/*.h" "${SOURCE_DIR}/testing/*.cpp")
list(REMOVE_ITEM support ${left_out_support})
foreach(relative IN LISTS support)
  copy_file("${relative}")
endforeach()

file(COPY "${CMAKE_CURRENT_LIST_DIR}/modelo/" DESTINATION "${OUT}")
file(COPY "${SOURCE_DIR}/verificador/" DESTINATION "${OUT}/verificador")
# The default weights of the grade, from the table, for the teacher to change.
catalog_write_weights("${OUT}/verificador/pesos.txt")
foreach(name IN LISTS stepping_frame)
  file(COPY "${SOURCE_DIR}/docs/passo-a-passo/${name}" DESTINATION "${OUT}/verificador/passo/pagina")
endforeach()
# The tracer of the stepping page, which the kit's page of a failing case runs.
file(COPY "${SOURCE_DIR}/passoapasso/gdb_passos.py" DESTINATION "${OUT}/verificador/passo")

if(DEFINED ZIP)
  get_filename_component(parent "${OUT}" DIRECTORY)
  get_filename_component(name "${OUT}" NAME)
  file(REMOVE "${ZIP}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}" --format=zip "${name}"
    WORKING_DIRECTORY "${parent}" RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "could not write ${ZIP}: ${err}")
  endif()
endif()
