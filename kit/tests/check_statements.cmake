# cmake -D KIT=<kit folder> -P check_statements.cmake
#
# Every function of the kit's table of exercises has its statement in its
# header, in Portuguese and then in English: two paragraphs of comment, split
# by a line "//", right above its declaration; and its section in the page of
# statements. The kit copies the project's headers, so the two cannot drift
# apart; this checks that none is missing a half.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
require_arguments(KIT)

# The functions, and their files, from the kit's table of exercises.
include("${KIT}/verificador/catalogo.cmake")
catalog_read("${KIT}/verificador/exercicios.txt")
catalog_check_sources(problems "${KIT}")

# The page of the statements has a section for each function.
file(READ "${KIT}/docs/enunciados/index.html" page)
foreach(function IN LISTS CATALOG_FUNCTIONS)
  if(NOT page MATCHES "<section class=\"funcao\" id=\"${function}\">")
    string(APPEND problems "docs/enunciados/index.html: no section for ${function}\n")
  endif()
endforeach()

# The page of the statements with pictures of what each call does, and the
# stepping page's frame, of which the kit's verificador/passo/passo.cmake
# makes the page of a failing case (kit.sem_respostas checks that no page
# shows the reference solutions).
foreach(page IN ITEMS docs/enunciados/index.html verificador/passo/pagina/index.html
    verificador/passo/pagina/passo.css verificador/passo/pagina/passo.js
    verificador/passo/pagina/desenho.js)
  if(NOT EXISTS "${KIT}/${page}")
    string(APPEND problems "${page} is not in the kit\n")
  endif()
endforeach()
if(EXISTS "${KIT}/docs/passo-a-passo")
  string(APPEND problems "docs/passo-a-passo is in the kit: a page of scenes it does not carry\n")
endif()

if(NOT problems STREQUAL "")
  message(FATAL_ERROR "${problems}")
endif()
