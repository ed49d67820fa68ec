# cmake -D SOURCE_DIR=<project root> -D WORK_DIR=<folder> -P check_generator.cmake
#
# make_kit.cmake stops, saying why, on an exercise source it does not know how
# to stub: each case below changes one source of a copy of the project and
# expects the generator to fail with a message that holds the fragment given.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
require_arguments(SOURCE_DIR WORK_DIR)

set(generator "${CMAKE_CURRENT_LIST_DIR}/../make_kit.cmake")
set(sources list/list.cpp listdrill/ex3.cpp recdrill/recursion.cpp bstdrill/nroab.cpp
  verificador/exercicios.txt verificador/catalogo.cmake)

# expect_refusal(<case> <source> <text to append or "=<whole new text>"> <fragment>)
function(expect_refusal name source change fragment)
  set(copy "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${copy}")
  foreach(file IN LISTS sources)
    configure_file("${SOURCE_DIR}/${file}" "${copy}/${file}" COPYONLY)
  endforeach()
  if(change MATCHES "^=(.*)$")
    file(WRITE "${copy}/${source}" "${CMAKE_MATCH_1}")
  else()
    file(APPEND "${copy}/${source}" "${change}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -D "SOURCE_DIR=${copy}" -D "OUT=${copy}/kit"
      -P "${generator}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\n  " " " err_joined "${err}")
  string(FIND "${err_joined}" "${fragment}" at)
  if(status STREQUAL "0" OR at EQUAL -1)
    message(FATAL_ERROR "${name}: expected make_kit.cmake to fail with \"${fragment}\"; "
      "status ${status}, standard error:\n${err}")
  endif()
  message(STATUS "${name}: refused as expected")
endfunction()

expect_refusal(unknown_function list/list.cpp
  "\nint Conta(ListaLinearEnc l) {\n    return l.nElementos;\n}\n"
  "the function Conta is not one the kit knows")
expect_refusal(missing_function bstdrill/nroab.cpp "=#include \"bstdrill/nroab.h\"\n"
  "the function NroAB, which the kit stubs, was not found")
expect_refusal(not_a_function listdrill/ex3.cpp "\nnamespace {\n}  // namespace\n"
  "a block that is not a function")
expect_refusal(unclosed_function bstdrill/nroab.cpp
  "=#include \"bstdrill/nroab.h\"\n\nint NroAB(int n) {\n    return n;\n    }\n"
  "a function has no closing line")
expect_refusal(unknown_return_type bstdrill/nroab.cpp
  "=#include \"bstdrill/nroab.h\"\n\nlong NroAB(int n) {\n    return n;\n}\n"
  "NroAB returns long, for which no stub value is known")
