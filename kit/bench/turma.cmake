# cmake -D KIT=<the generated kit> -D SOURCE_DIR=<project root> -D WORK_DIR=<folder>
#       [-D ENTREGAS=100] [-D HIDDEN=<hidden cases file>] -P turma.cmake
#
# How fast a class is graded: a class of ENTREGAS real hand-ins, every one
# written, as a class turns them in: a third the reference files, a third
# with one mistake and a third with two, in two different files, each
# mistake a wrong solution of kit/erradas/ in turn. Graded with the command
# the kit's README gives the teacher (verificador/corrigir.cmake), in a fresh
# copy of the kit. The kit's own parts are built first, by a class of one,
# and not timed. Prints the hand-ins a minute, and writes them to
# WORK_DIR/medida.txt. A measurement, not a test: it fails only where the
# grading does.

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

# put(<student> <from folder> [<diff>...]): the files of the folder, with the
# change of each diff given.
function(put student from)
  foreach(file IN LISTS files)
    configure_file("${from}/${file}" "${WORK_DIR}/entregas/${student}/${file}" COPYONLY)
  endforeach()
  foreach(diff IN LISTS ARGN)
    apply_diff("${diff}" "${WORK_DIR}/entregas/${student}" ${files})
  endforeach()
endfunction()

# The file a wrong solution changes.
function(changed_file diff variable)
  file(STRINGS "${diff}" header REGEX "^--- a/" LIMIT_COUNT 1)
  string(REGEX REPLACE "^--- a/([^\t ]+).*" "\\1" header "${header}")
  set(${variable} "${header}" PARENT_SCOPE)
endfunction()

put(aquecimento "${SOURCE_DIR}")
file(RENAME "${WORK_DIR}/entregas" "${WORK_DIR}/aquecimento")
foreach(number RANGE 1 ${ENTREGAS})
  string(LENGTH "${number}" length)
  math(EXPR padding "3 - ${length}")
  string(REPEAT "0" ${padding} zeros)
  set(student "aluno${zeros}${number}")
  math(EXPR kind "${number} % 3")
  math(EXPR which "${number} % ${wrong_count}")
  list(GET wrong ${which} first)
  if(kind EQUAL 0)
    put(${student} "${SOURCE_DIR}")
  elseif(kind EQUAL 1)
    put(${student} "${SOURCE_DIR}" "${first}")
  else()
    # A second mistake, the next wrong solution that changes another file.
    changed_file("${first}" first_file)
    set(second "")
    foreach(step RANGE 1 ${wrong_count})
      math(EXPR other "(${which} + ${step}) % ${wrong_count}")
      list(GET wrong ${other} candidate)
      changed_file("${candidate}" candidate_file)
      if(NOT candidate_file STREQUAL first_file)
        set(second "${candidate}")
        break()
      endif()
    endforeach()
    put(${student} "${SOURCE_DIR}" "${first}" ${second})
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
