# cmake -D KIT=<kit folder> -P check_statements.cmake
#
# Every function a student writes has its statement in its header, in
# Portuguese and then in English: two paragraphs of comment, split by a line
# "//", right above its declaration. The kit copies the project's headers, so
# the two cannot drift apart; this checks that none is missing a half. The
# program pages the statements lean on are in the kit too.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
require_arguments(KIT)

set(headers list/list.h listdrill/ex3.h recdrill/recursion.h bstdrill/nroab.h)
set(functions_list/list.h Insere Remove Busca Imprime)
set(functions_listdrill/ex3.h Ex3a Ex3b Ex3c Ex3dver1 Ex3dver2 Ex3f Ex3g Ex3h)
set(functions_recdrill/recursion.h NumVal Produto Maior)
set(functions_bstdrill/nroab.h NroAB)

set(problems "")
foreach(header IN LISTS headers)
  # Line by line, blank ones included; semicolons and brackets out of the
  # way of CMake's lists.
  file(READ "${KIT}/${header}" text)
  string(REGEX REPLACE "[][;]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  foreach(function IN LISTS functions_${header})
    # The comment lines right above the declaration, nearest first.
    set(block "")
    set(found FALSE)
    foreach(line IN LISTS lines)
      if(line MATCHES "^//")
        list(APPEND block "${line}")
      elseif(line MATCHES "^[A-Za-z].* ${function}\\(")
        set(found TRUE)
        break()
      else()
        set(block "")
      endif()
    endforeach()
    list(FIND block "//" split)
    list(LENGTH block length)
    math(EXPR last "${length} - 1")
    if(NOT found)
      string(APPEND problems "${header}: no declaration of ${function}\n")
    elseif(split LESS 1 OR split EQUAL last)
      string(APPEND problems
        "${header}: ${function} needs its statement in Portuguese, a line \"//\", and in English\n")
    endif()
  endforeach()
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
