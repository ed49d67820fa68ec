# cmake -D BUNDLE=<vpl|gradescope> -D KIT=<student's kit> -D OUT=<folder>
#       [-D OCULTOS=<hidden cases file>] -P make_bundle.cmake
#
# Writes what a grader needs to run the kit's checker on a hand-in, into OUT
# (emptied first). Both hold the kit as generated, the weights of its
# verificador/pesos.txt, and, in its verificador/ folder, this folder's
# resultado_corretor.cmake, which turns the checker's resultado.json into the
# grader's form; with OCULTOS, the teacher's hidden cases, in its
# verificador/ocultos/casos.txt, which the students' kit does not have.
# - vpl: the execution files at the top: vpl_evaluate.sh, pesos.txt, and
#   vpl_kit.sh, a shell script that writes the kit's files (VPL's execution
#   files are text, uploaded one by one); and the four requested files, the
#   kit's stubs, under requested/ at the kit's paths.
# - gradescope: autograder.zip, with setup.sh, preparar.sh, run_autograder,
#   pesos.txt and kit/ at its top, and the same in autograder/ beside it.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/require_arguments.cmake)
require_arguments(BUNDLE KIT OUT)
if(NOT BUNDLE MATCHES "^(vpl|gradescope)$")
  message(FATAL_ERROR "BUNDLE is vpl or gradescope, not ${BUNDLE}")
endif()
set(here "${CMAKE_CURRENT_LIST_DIR}")
set(student_files list/list.cpp listdrill/ex3.cpp recdrill/recursion.cpp bstdrill/nroab.cpp)

# The weights are read once here, so that a mistake in them shows now.
include("${KIT}/verificador/nota.cmake")
nota_ler_pesos("${KIT}/verificador/pesos.txt")

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

# The kit's files, as paths from its folder, sorted; its build folder left out.
file(GLOB_RECURSE kit_files LIST_DIRECTORIES false RELATIVE "${KIT}" "${KIT}/*")
# Nor its pages: a grader runs the checker, and nobody reads them there.
list(FILTER kit_files EXCLUDE REGEX "^(build|docs)/")
list(SORT kit_files)
set(extras "${here}/resultado_corretor.cmake" "${here}/recursos.sh")
set(hidden "")
if(DEFINED OCULTOS AND NOT OCULTOS STREQUAL "")
  if(NOT EXISTS "${OCULTOS}")
    message(FATAL_ERROR "the hidden cases file ${OCULTOS} does not exist")
  endif()
  set(hidden "${OCULTOS}")
endif()
if(BUNDLE STREQUAL "vpl")
  list(APPEND extras "${here}/vpl/sem_cmake.sh" "${here}/vpl/vpl_saida.sh"
    "${here}/vpl/vpl_relatorio.sh")
endif()

if(BUNDLE STREQUAL "gradescope")
  set(staged "${OUT}/autograder")
  file(COPY "${KIT}/" DESTINATION "${staged}/kit" PATTERN build EXCLUDE PATTERN docs EXCLUDE)
  file(COPY ${extras} DESTINATION "${staged}/kit/verificador")
  if(hidden)
    configure_file("${hidden}" "${staged}/kit/verificador/ocultos/casos.txt" COPYONLY)
  endif()
  file(COPY "${KIT}/verificador/pesos.txt" DESTINATION "${staged}")
  file(COPY "${here}/gradescope/setup.sh" "${here}/gradescope/preparar.sh"
    "${here}/gradescope/run_autograder" DESTINATION "${staged}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E tar cf "${OUT}/autograder.zip" --format=zip
      setup.sh preparar.sh run_autograder pesos.txt kit
    WORKING_DIRECTORY "${staged}" RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "could not write ${OUT}/autograder.zip")
  endif()
  return()
endif()

# VPL: the kit as a shell script of here-documents. Each file must be text
# that holds no line equal to the terminator. A file without a newline at its
# end goes through a command substitution, which drops the here-document's.
set(terminator FIM_DO_ARQUIVO_DO_KIT)
string(CONCAT script
  "#!/bin/sh\n"
  "# sh vpl_kit.sh <pasta>: escreve na pasta o kit do aluno com o verificador.\n"
  "# Writes the student's kit, with its checker, into the folder. Generated.\n"
  "set -e\n"
  "pasta=\"$1\"\n"
  "mkdir -p \"$pasta\"\n")
set(folders "")
set(entries "")
foreach(file IN LISTS kit_files)
  list(APPEND entries "${file}|${KIT}/${file}")
endforeach()
foreach(extra IN LISTS extras)
  get_filename_component(name "${extra}" NAME)
  list(APPEND entries "verificador/${name}|${extra}")
endforeach()
if(hidden)
  list(APPEND entries "verificador/ocultos/casos.txt|${hidden}")
endif()
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 path)
  list(GET entry 1 source)
  if(NOT path MATCHES "^[A-Za-z0-9_./-]+$")
    message(FATAL_ERROR "${path}: a path vpl_kit.sh cannot hold")
  endif()
  file(READ "${source}" content)
  string(FIND "\n${content}" "\n${terminator}\n" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${source}: vpl_kit.sh cannot hold a file with a line ${terminator}")
  endif()
  get_filename_component(folder "${path}" DIRECTORY)
  if(NOT folder STREQUAL "" AND NOT folder IN_LIST folders)
    list(APPEND folders "${folder}")
    string(APPEND script "mkdir -p \"$pasta/${folder}\"\n")
  endif()
  if(content MATCHES "\n$")
    string(APPEND script "cat > \"$pasta/${path}\" <<'${terminator}'\n${content}${terminator}\n")
  else()
    string(APPEND script "printf '%s' \"$(cat <<'${terminator}'\n${content}\n${terminator}\n)\" "
      "> \"$pasta/${path}\"\n")
  endif()
endforeach()
file(WRITE "${OUT}/vpl_kit.sh" "${script}")

file(COPY "${here}/vpl/vpl_evaluate.sh" DESTINATION "${OUT}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
file(COPY "${KIT}/verificador/pesos.txt" DESTINATION "${OUT}")
foreach(file IN LISTS student_files)
  get_filename_component(folder "${file}" DIRECTORY)
  file(COPY "${KIT}/${file}" DESTINATION "${OUT}/requested/${folder}")
endforeach()
