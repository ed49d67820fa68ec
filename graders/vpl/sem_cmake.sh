#!/bin/sh
# sh sem_cmake.sh <kit folder>
#
# Where there is no CMake: the kit's tests and the student's four files built
# in one compiler command (CXX, or c++), then run once, every case in one
# process, for at most a minute. A fallback that shows the compiler's errors
# and the cases that fail; the checker proper runs each case on its own and
# under the sanitizers, which only it can grade.

cd "$1" || exit 1
echo "\$ ${CXX:-c++} -std=c++17 -I. <os 4 arquivos> <os testes> -lgtest -pthread -o testes"
if ! "${CXX:-c++}" -std=c++17 -I. \
        list/list.cpp listdrill/ex3.cpp recdrill/recursion.cpp bstdrill/nroab.cpp \
        list/tests/*_test.cpp listdrill/tests/*_test.cpp recdrill/tests/*_test.cpp \
        bstdrill/tests/*_test.cpp \
        testing/case_facts.cpp testing/call_count.cpp testing/list_facts.cpp testing/list_checks.cpp \
        testing/list_support.cpp testing/observations.cpp testing/hidden_cases.cpp \
        testing/free_log.cpp verificador/principal.cpp verificador/nao_escrita_testes.cpp \
        -Wl,--wrap=free -lgtest -pthread -o testes 2>&1; then
    echo "Não compilou."
    exit 1
fi
echo "Compilou. O resultado dos casos de teste (os que falharam aparecem como FAILED):"
limite=""
if command -v timeout > /dev/null 2>&1; then
    limite="timeout 60"
fi
$limite ./testes --gtest_brief=1 2>&1 | grep -E '^\[  (FAILED|PASSED) |^\[==========\]|Segmentation' | tail -n 20
