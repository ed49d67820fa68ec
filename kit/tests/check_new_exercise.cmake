# cmake -D SOURCE_DIR=<project root> -D PAGE=<teacher's page> -D WORK_DIR=<folder>
#       -P check_new_exercise.cmake
#
# A teacher adds an exercise as the teacher's page says, in a copy of the
# project: the page's blocks marked "<!-- exercicio-novo: <file> -->", the
# same in both languages, each put into its file (a header's before its
# "#endif", the others at the end). Until the last is in, configuring the copy
# stops naming the part still missing. Then the kit made from the copy, with
# the copy's reference files and a hidden case of the new function, says that
# every function is done, the new one and its hidden case included.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
require_arguments(SOURCE_DIR PAGE WORK_DIR)

function(fail message)
  message(FATAL_ERROR "kit.exercicio_novo: ${message}")
endfunction()

# ---- The page's steps ---------------------------------------------------

file(READ "${PAGE}" page)
# CMake's lists split at ";": held as a control character meanwhile.
string(ASCII 1 semicolon)
string(REPLACE ";" "${semicolon}" page "${page}")
string(REGEX MATCHALL "<!-- exercicio-novo: [^ ]+ -->\n```[a-z]*\n[^`]*```" found "${page}")
set(steps "")
set(index 0)
foreach(block IN LISTS found)
  string(REGEX MATCH "^<!-- exercicio-novo: ([^ ]+) -->\n```[a-z]*\n(.*)```$" _ "${block}")
  set(step_file_${index} "${CMAKE_MATCH_1}")
  string(REPLACE "${semicolon}" ";" step_text_${index} "${CMAKE_MATCH_2}")
  math(EXPR index "${index} + 1")
endforeach()
if(NOT index EQUAL 8)
  fail("${PAGE} has ${index} blocks marked exercicio-novo; expected four in each language")
endif()
foreach(step RANGE 3)
  math(EXPR english "${step} + 4")
  if(NOT step_file_${step} STREQUAL step_file_${english}
     OR NOT step_text_${step} STREQUAL step_text_${english})
    fail("step ${step} differs between the Portuguese and the English sections of ${PAGE}")
  endif()
endforeach()
# The function the page adds: the first word of the table's row.
string(REGEX MATCH "^[A-Za-z0-9_]+" function "${step_text_0}")

# ---- A copy of the project ----------------------------------------------

set(copy "${WORK_DIR}/projeto")
file(REMOVE_RECURSE "${WORK_DIR}")
foreach(item IN ITEMS CMakeLists.txt CMakePresets.json .clang-format cmake closeout list
    listdrill recdrill bstdrill exercises testing verificador kit docs/enunciados)
  get_filename_component(parent "${copy}/${item}" DIRECTORY)
  file(COPY "${SOURCE_DIR}/${item}" DESTINATION "${parent}")
endforeach()
foreach(item IN ITEMS docs/passo-a-passo/index.html docs/passo-a-passo/passo.css
    docs/passo-a-passo/passo.js docs/passo-a-passo/desenho.js passoapasso/gdb_passos.py)
  get_filename_component(parent "${copy}/${item}" DIRECTORY)
  file(COPY "${SOURCE_DIR}/${item}" DESTINATION "${parent}")
endforeach()

function(configure_copy status_variable output_variable)
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${copy}" -B "${WORK_DIR}/configurar"
      -D BUILD_TESTING=OFF
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REPLACE "\n  " " " output "${output}")
  set(${status_variable} "${status}" PARENT_SCOPE)
  set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

# What configuring says is missing after each step but the last.
set(missing_0 "listdrill/ex3.h: no declaration of ${function}")
set(missing_1 "listdrill/ex3.cpp: no definition of ${function}")
set(missing_2 "listdrill/tests: no *_test.cpp names ${function}")
foreach(step RANGE 3)
  set(target "${copy}/${step_file_${step}}")
  if(NOT EXISTS "${target}")
    fail("step ${step} names ${step_file_${step}}, which the project does not have")
  endif()
  file(READ "${target}" text)
  if(target MATCHES "\\.h$")
    string(FIND "${text}" "#endif" at REVERSE)
    if(at EQUAL -1)
      fail("${step_file_${step}} has no #endif")
    endif()
    string(SUBSTRING "${text}" 0 ${at} head)
    string(SUBSTRING "${text}" ${at} -1 tail)
    file(WRITE "${target}" "${head}${step_text_${step}}\n${tail}")
  else()
    file(WRITE "${target}" "${text}\n${step_text_${step}}")
  endif()
  configure_copy(status output)
  if(step LESS 3)
    string(FIND "${output}" "${missing_${step}}" at)
    if(status STREQUAL "0" OR at EQUAL -1)
      fail("after step ${step}, configuring should stop with \"${missing_${step}}\"; "
        "status ${status}:\n${output}")
    endif()
  elseif(NOT status STREQUAL "0")
    fail("after the last step, configuring failed:\n${output}")
  endif()
endforeach()

# ---- The kit of the copy, checked on its reference files -----------------

set(kit "${WORK_DIR}/kit")
execute_process(COMMAND "${CMAKE_COMMAND}" -D "SOURCE_DIR=${copy}" -D "OUT=${kit}"
    -P "${copy}/kit/make_kit.cmake"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status STREQUAL "0")
  fail("make_kit.cmake failed on the copy:\n${output}")
endif()
file(STRINGS "${kit}/verificador/pesos.txt" weight REGEX "^${function} ")
if(NOT weight)
  fail("the kit's pesos.txt has no weight for ${function}")
endif()
foreach(file IN ITEMS list/list.cpp listdrill/ex3.cpp recdrill/recursion.cpp bstdrill/nroab.cpp)
  configure_file("${copy}/${file}" "${kit}/${file}" COPYONLY)
endforeach()
set(hidden "${WORK_DIR}/casos.txt")
file(WRITE "${hidden}" "${function}Oculto ${function} [5 -2 10] -> 13\n")
execute_process(COMMAND "${CMAKE_COMMAND}" --preset verificar -D "VERIFICAR_OCULTOS=${hidden}"
  WORKING_DIRECTORY "${kit}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status STREQUAL "0")
  fail("configuring the kit failed:\n${output}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build --preset verificar
  WORKING_DIRECTORY "${kit}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(READ "${kit}/build/verificar/relatorio.txt" report)
file(READ "${kit}/build/verificar/resultado.json" result)
# Every function of the copy's table, the new one too.
include("${copy}/verificador/catalogo.cmake")
catalog_read("${copy}/verificador/exercicios.txt")
list(LENGTH CATALOG_FUNCTIONS count)
if(NOT status STREQUAL "0" OR NOT report MATCHES "Resultado: tudo certo! As ${count} funções")
  fail("the kit's check of the reference files:\n${output}")
endif()
# Its cases: the rows of the page's table, and the hidden one.
string(REGEX MATCHALL "{\"[A-Za-z0-9]+\"" rows "${step_text_3}")
list(LENGTH rows cases)
math(EXPR cases "${cases} + 1")
string(JSON status GET "${result}" functions ${function} status)
string(JSON passed GET "${result}" functions ${function} passed)
string(JSON total GET "${result}" functions ${function} total)
if(NOT status STREQUAL "done" OR NOT passed EQUAL cases OR NOT total EQUAL cases)
  fail("${function} is ${status}, ${passed} of ${total} cases passed; expected ${cases}, "
    "the hidden one included:\n${report}")
endif()
message(STATUS "kit.exercicio_novo: ${function}, added as the teacher's page says, is done")
