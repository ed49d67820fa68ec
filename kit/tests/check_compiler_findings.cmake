# cmake -D WORK_DIR=<folder> -P check_compiler_findings.cmake
#
# What the report takes from the compiler's words about a student's file:
# the function its first error lies in, and each warning that means a bug,
# in Portuguese, given to the function it lies in. A table of outputs, as
# GCC, Clang and MSVC write them, over one small file.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
require_arguments(WORK_DIR)
include(${CMAKE_CURRENT_LIST_DIR}/../../verificador/textos.cmake)

set(source "${WORK_DIR}/listdrill/ex3.cpp")
file(WRITE "${source}" [=[
#include "listdrill/ex3.h"

int Ex3a(ListaLinearEnc l) {
    int conta;
    for (No* p = l.inicio; p != nullptr; p = p->prox) {
        if (p->valor > 0) {
            conta++;
        }
    }
    return conta;
}

int Ex3b(ListaLinearEnc l) {
    if (l.nElementos = 0) {
        return SEM_VALOR;
    }
    return l.inicio->valor;
}

int Ex3c(ListaLinearEnc l) {
    if (l.inicio != nullptr) {
        return l.inicio->valor;
    }
}

double Ex3g(ListaLinearEnc l) {
    return l.quantos;
}
]=])
set(functions Ex3a Ex3b Ex3c Ex3dver1 Ex3g)
set(pattern "listdrill/ex3\\.cpp")
set(assignment "uma atribuição (=) usada como condição. Para comparar, use ==.")
set(no_return "a função pode chegar ao fim sem um return que devolva o valor.")

# Each case: its name, the output, the first error's line and function, then
# <function>=<line>:<sentence> for each warning given.
set(gcc [=[
/k/listdrill/ex3.cpp: In function ‘int Ex3b(ListaLinearEnc)’:
/k/listdrill/ex3.cpp:14:22: warning: suggest parentheses around assignment used as truth value [-Wparentheses]
/k/listdrill/ex3.cpp:27:14: error: ‘struct ListaLinearEnc’ has no member named ‘quantos’
/k/listdrill/ex3.cpp:24:1: warning: control reaches end of non-void function [-Wreturn-type]
/k/listdrill/ex3.cpp:7:13: warning: ‘conta’ is used uninitialized [-Wuninitialized]
]=])
set(clang [=[
listdrill/ex3.cpp:7:13: warning: variable 'conta' is uninitialized when used here [-Wuninitialized]
listdrill/ex3.cpp:4:14: note: initialize the variable 'conta' to silence this warning
listdrill/ex3.cpp:14:22: warning: using the result of an assignment as a condition without parentheses [-Wparentheses]
listdrill/ex3.cpp:24:1: warning: non-void function does not return a value in all control paths [-Wreturn-type]
listdrill/ex3.cpp:27:14: error: no member named 'quantos' in 'ListaLinearEnc'
3 warnings and 1 error generated.
]=])
set(msvc [=[
C:\k\listdrill\ex3.cpp(14): warning C4706: assignment used as a condition
C:\k\listdrill\ex3.cpp(24): warning C4715: 'Ex3c': not all control paths return a value
C:\k\listdrill\ex3.cpp(7): warning C4700: uninitialized local variable 'conta' used
C:\k\listdrill\ex3.cpp(27,14): error C2039: 'quantos': is not a member of 'ListaLinearEnc'
]=])
# Another file's error, and an error above every function.
set(elsewhere [=[
/k/list/list.cpp:3:1: error: expected unqualified-id
/k/listdrill/ex3.cpp:1:10: fatal error: listdrill/ex4.h: No such file or directory
]=])

set(problems "")
function(expect name output error_line error_function)
  foreach(function IN LISTS functions)
    unset(warning_${function})
  endforeach()
  compiler_findings("${output}" "${pattern}" "${source}" ${functions})
  if(NOT "${compile_error_line}|${compile_error_function}" STREQUAL "${error_line}|${error_function}")
    string(APPEND problems "${name}: first error at ${compile_error_line} in "
      "\"${compile_error_function}\"; expected ${error_line} in \"${error_function}\"\n")
  endif()
  set(expected_warned "")
  foreach(warning IN LISTS ARGN)
    string(REGEX MATCH "^([A-Za-z0-9]+)=([0-9]+):(.*)$" _ "${warning}")
    list(APPEND expected_warned ${CMAKE_MATCH_1})
    set(said "aviso do compilador na linha ${CMAKE_MATCH_2}: ${CMAKE_MATCH_3}")
    if(NOT "${warning_${CMAKE_MATCH_1}}" STREQUAL "${said}")
      string(APPEND problems "${name}: ${CMAKE_MATCH_1} is told \"${warning_${CMAKE_MATCH_1}}\"; "
        "expected \"${said}\"\n")
    endif()
  endforeach()
  list(SORT compiler_warned)
  list(SORT expected_warned)
  if(NOT compiler_warned STREQUAL expected_warned)
    string(APPEND problems "${name}: warned ${compiler_warned}; expected ${expected_warned}\n")
  endif()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

expect(gcc "${gcc}" 27 Ex3g "Ex3b=14:${assignment}" "Ex3c=24:${no_return}"
  "Ex3a=7:a variável conta é usada antes de receber um valor.")
expect(clang "${clang}" 27 Ex3g "Ex3b=14:${assignment}" "Ex3c=24:${no_return}"
  "Ex3a=7:a variável conta é usada antes de receber um valor.")
expect(msvc "${msvc}" 27 Ex3g "Ex3b=14:${assignment}" "Ex3c=24:${no_return}"
  "Ex3a=7:a variável conta é usada antes de receber um valor.")
expect(elsewhere "${elsewhere}" 1 "")
expect(clean "" "" "")
# A source line the compiler echoes below a message is no message.
expect(echoed "    5 |     // listdrill/ex3.cpp:14:1: error: nada\n" "" "")

# Lines ending in a backslash (a macro that goes on) still count one each.
file(READ "${source}" text)
file(WRITE "${source}" "#define DOBRO(x) \\\n    ((x) \\\n    * \\\n    2)\n${text}")
expect(continued [=[
listdrill/ex3.cpp:18:22: warning: using the result of an assignment as a condition without parentheses [-Wparentheses]
listdrill/ex3.cpp:21:12: error: something in Ex3b's last return
]=] 21 Ex3b "Ex3b=18:${assignment}")

if(NOT problems STREQUAL "")
  message(FATAL_ERROR "${problems}")
endif()
