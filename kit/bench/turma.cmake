# cmake -D KIT=<the generated kit> -D SOURCE_DIR=<project root> -D WORK_DIR=<folder>
#       [-D ENTREGAS=100] [-D HIDDEN=<hidden cases file>] -P turma.cmake
#
# How fast a class is graded: a class of ENTREGAS hand-ins, a third the
# reference files, a third the kit's stubs and a third each wrong solution of
# kit/erradas/ in turn, graded with the command the kit's README gives the
# teacher (verificador/corrigir.cmake), in a fresh copy of the kit. The kit's
# own parts are built first, by a class of one, and not timed. Prints the
# hand-ins a minute, and writes them to WORK_DIR/medida.txt. A measurement,
# not a test: it fails only where the grading does.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/apply_diff.cmake)
require_arguments(KIT SOURCE_DIR WORK_DIR)
if(NOT DEFINED ENTREGAS)
  set(ENTREGAS 100)
endif()
set(hidden_option)
if(DEFINED HIDDEN)
  set(hidden_option -D "OCULTOS=${HIDDEN}")
endif()

set(files list/list.cpp listdrill/ex3.cpp recdrill/recursion.cpp bstdrill/nroab.cpp)
set(kit "${WORK_DIR}/kit")
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${KIT}/" DESTINATION "${kit}")

file(GLOB wrong "${SOURCE_DIR}/kit/erradas/*.diff")
list(LENGTH wrong wrong_count)

# put(<student> <from folder> [<diff>]): the files of the folder, with the
# change of the diff, if given.
function(put student from)
  foreach(file IN LISTS files)
    configure_file("${from}/${file}" "${WORK_DIR}/entregas/${student}/${file}" COPYONLY)
  endforeach()
  if(ARGN)
    apply_diff("${ARGN}" "${WORK_DIR}/entregas/${student}" ${files})
  endif()
endfunction()

put(aquecimento "${SOURCE_DIR}")
file(RENAME "${WORK_DIR}/entregas" "${WORK_DIR}/aquecimento")
foreach(number RANGE 1 ${ENTREGAS})
  string(LENGTH "${number}" length)
  math(EXPR padding "3 - ${length}")
  string(REPEAT "0" ${padding} zeros)
  set(student "aluno${zeros}${number}")
  math(EXPR kind "${number} % 3")
  if(kind EQUAL 0)
    put(${student} "${SOURCE_DIR}")
  elseif(kind EQUAL 1)
    put(${student} "${kit}")
  else()
    math(EXPR which "(${number} / 3) % ${wrong_count}")
    list(GET wrong ${which} diff)
    put(${student} "${SOURCE_DIR}" "${diff}")
  endif()
endforeach()

function(grade folder csv seconds_variable)
  string(TIMESTAMP start "%s")
  execute_process(COMMAND "${CMAKE_COMMAND}" -D "ALUNOS=${folder}" -D "SAIDA=${csv}"
      ${hidden_option} -P verificador/corrigir.cmake
    WORKING_DIRECTORY "${kit}" RESULT_VARIABLE status)
  string(TIMESTAMP end "%s")
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the grading of ${folder} failed with status ${status}")
  endif()
  math(EXPR seconds "${end} - ${start}")
  set(${seconds_variable} ${seconds} PARENT_SCOPE)
endfunction()

grade("${WORK_DIR}/aquecimento" "${WORK_DIR}/aquecimento.csv" warm)
message(STATUS "The kit's own parts, built by a class of one: ${warm} s")
grade("${WORK_DIR}/entregas" "${WORK_DIR}/notas.csv" seconds)
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
math(EXPR per_minute_tenths "${ENTREGAS} * 600 / ${seconds}")
math(EXPR whole "${per_minute_tenths} / 10")
math(EXPR tenth "${per_minute_tenths} % 10")
set(line "${ENTREGAS} entregas em ${seconds} s, em ${cores} núcleos: ${whole},${tenth} entregas por minuto")
message(STATUS "${line}")
file(WRITE "${WORK_DIR}/medida.txt" "${line}\n")
