# cmake -D KIT=<copy of the kit, built> -D REFERENCE=<project root> -P check_closed_folder.cmake
#
# Run as root, the check and class grading run the student's code as nobody.
# With the kit inside a folder only root may open (as under /root, or in a
# folder made by mktemp -d), nobody cannot read the kit: each must refuse
# before anything of the student's runs, saying what to do, and never report
# the student's files as not compiling, the sanitizers as not working or the
# sandbox as broken. The folder above the kit's copy is closed for the runs
# and opened again after.
# Elsewhere than as root, there is nothing to try: status 77.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
require_arguments(KIT REFERENCE)

execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT uid STREQUAL "0")
  message("not root: the check runs the student's code as this user")
  cmake_language(EXIT 77)
endif()

get_filename_component(parent "${KIT}" DIRECTORY)
set(class "${parent}/entregas-fechadas")
file(REMOVE_RECURSE "${class}")
foreach(file IN ITEMS list/list.cpp listdrill/ex3.cpp recdrill/recursion.cpp bstdrill/nroab.cpp)
  file(COPY_FILE "${REFERENCE}/${file}" "${KIT}/${file}")
  configure_file("${REFERENCE}/${file}" "${class}/ana/${file}" COPYONLY)
endforeach()

# refused(<name> <command>...): the command, run in the closed folder, refuses
# as said above.
function(refused name)
  file(CHMOD "${parent}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(COMMAND ${ARGN}
    WORKING_DIRECTORY "${KIT}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  file(CHMOD "${parent}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  string(REGEX REPLACE "[ \n]+" " " said "${out}")
  if(status STREQUAL "0")
    message(FATAL_ERROR "${name} succeeded in a folder nobody cannot read:\n${out}")
  endif()
  foreach(words IN ITEMS "o código do aluno roda como o usuário nobody, que não consegue ler"
      "Ponha o kit numa pasta que todos os usuários possam ler" "nada foi verificado")
    string(FIND "${said}" "${words}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}'s refusal does not say \"${words}\":\n${out}")
    endif()
  endforeach()
  foreach(blame IN ITEMS "não compila" "Sanitizers: não usados" "Permission denied" "bubblewrap")
    string(FIND "${said}" "${blame}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${name} blames the machine's folder on the student or the sandbox "
        "(${blame}):\n${out}")
    endif()
  endforeach()
endfunction()

refused("the check" "${CMAKE_COMMAND}" --workflow --preset verificar)
refused("class grading" "${CMAKE_COMMAND}" -D "ALUNOS=${class}" -D "SAIDA=${parent}/notas.csv"
  -P verificador/corrigir.cmake)
file(REMOVE_RECURSE "${class}")
