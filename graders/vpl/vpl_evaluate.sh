#!/bin/bash
# Avaliação do VPL para o kit de exercícios / VPL's evaluation of the kit.
#
# O VPL roda este script numa pasta com os arquivos de execução (este,
# vpl_kit.sh e pesos.txt) e os quatro arquivos do aluno: list/list.cpp,
# listdrill/ex3.cpp, recdrill/recursion.cpp e bstdrill/nroab.cpp. O script
# monta o kit com os arquivos do aluno, roda o verificador do kit e deixa o
# vpl_execution, que escreve os comentários e a nota no formato do VPL.
#
# VPL runs this in a folder holding the execution files and the student's four
# files. It builds the kit with them, runs the kit's checker, and leaves
# vpl_execution, a script that prints the comments and the grade. What it
# prints is held inside it: VPL may remove the other files before running it.
#
# Where the server lacks what the check needs (a C++ compiler, GoogleTest,
# CMake 3.25 or newer), or cannot build the kit's own parts, vpl_execution says
# so and prints no grade: no student is graded for the server's fault. Without
# CMake, the student's files are still compiled with the tests in one compiler
# command, to show the errors. Once the student's code has run, whatever
# happens is graded: the decision is made from what the checker's runner saw,
# never from a text the student's code could have written.
#
# The whole script is one function, read before it runs: bash reads a script
# as it goes, and the student's code, running as the same user, could change
# this file under it.

principal() {
    if [ -f vpl_environment.sh ]; then
        # shellcheck disable=SC1091 # written by VPL
        . ./vpl_environment.sh
    fi
    local minima=${VPL_GRADEMIN:-0}
    local maxima=${VPL_GRADEMAX:-10}
    local pasta
    pasta=$(pwd)
    local kit="$pasta/kit-verificador"
    local saida="$pasta/vpl_saida.txt"
    local arquivos="list/list.cpp listdrill/ex3.cpp recdrill/recursion.cpp bstdrill/nroab.cpp"
    rm -f "$saida" "$pasta/vpl_execution"
    : > "$saida"

    # vpl_execution prints the output gathered in vpl_saida.txt.
    escreve_execucao() {
        rm -f "$pasta/vpl_execution"
        {
            echo '#!/bin/sh'
            echo "cat <<'FIM_DA_SAIDA_DO_VERIFICADOR'"
            cat "$saida"
            echo 'FIM_DA_SAIDA_DO_VERIFICADOR'
        } > "$pasta/vpl_execution"
        chmod +x "$pasta/vpl_execution"
    }

    # bloco <title> <text>: a comment block, the text on preformatted lines.
    bloco() {
        {
            echo '<|--'
            echo "-$1"
            printf '%s\n' "$2" | sed -e 's/\r/\\r/g' -e 's/^/>/'
            echo '--|>'
        } >> "$saida"
    }

    # sem_nota <what went wrong> <text>: the server, or the activity's setup,
    # lacks something; no grade.
    sem_nota() {
        bloco "Sem avaliação e sem nota: $1" "$2"
        echo "Comment :=>>Avise o professor: o problema não está no seu código." >> "$saida"
        escreve_execucao
        exit 0
    }

    # The first lines of a command's output, for a block.
    primeiras_linhas() {
        head -n 25 "$1"
    }

    # A C++ compiler: CXX, or the first of c++, g++ and clang++; CMake uses it too.
    if [ -z "$CXX" ]; then
        for candidato in c++ g++ clang++; do
            if command -v "$candidato" > /dev/null 2>&1; then
                CXX=$candidato
                break
            fi
        done
    fi
    if [ -z "$CXX" ] || ! command -v "$CXX" > /dev/null 2>&1; then
        sem_nota "o servidor não tem um compilador de C++" \
            "Nenhum compilador de C++ (c++, g++ ou clang++) foi encontrado no PATH."
    fi
    export CXX

    # GoogleTest: a test program built and linked the way the kit's tests are.
    local sonda="$pasta/sonda-gtest"
    mkdir -p "$sonda"
    printf '%s\n' '#include <gtest/gtest.h>' 'TEST(Sonda, Liga) { SUCCEED(); }' > "$sonda/sonda.cpp"
    if ! "$CXX" -std=c++17 "$sonda/sonda.cpp" -o "$sonda/sonda" -lgtest_main -lgtest -pthread \
            > "$sonda/saida.txt" 2>&1; then
        sem_nota "o servidor não conseguiu compilar um teste do GoogleTest" "$(printf '%s\n\n%s' \
            "O compilador $CXX não conseguiu compilar e linkar um teste do GoogleTest. No Debian e no Ubuntu, o GoogleTest vem no pacote libgtest-dev." \
            "$(primeiras_linhas "$sonda/saida.txt")")"
    fi

    # The kit, afresh for each evaluation, with the teacher's weights. The
    # project's tests give VPL_KIT_PRONTO, a copy of a kit they built once in
    # this same folder before any student's file; VPL gives no such thing.
    rm -rf "$kit"
    if [ -n "$VPL_KIT_PRONTO" ] && [ -d "$VPL_KIT_PRONTO" ]; then
        cp -a "$VPL_KIT_PRONTO" "$kit"
    else
        sh "$pasta/vpl_kit.sh" "$kit"
    fi
    if [ -f "$pasta/pesos.txt" ]; then
        cp "$pasta/pesos.txt" "$kit/verificador/pesos.txt"
    fi

    # The student's files over the kit's stubs, each a plain file; a file not
    # handed in stays a stub.
    local faltando=""
    for arquivo in $arquivos; do
        if [ -f "$pasta/$arquivo" ] && [ ! -L "$pasta/$arquivo" ]; then
            cp "$pasta/$arquivo" "$kit/$arquivo"
        else
            cp "$kit/verificador/esqueleto/$arquivo" "$kit/$arquivo"
            faltando="$faltando${faltando:+;}$arquivo"
        fi
    done

    # CMake 3.25 or newer runs the checker; without it, one compiler command
    # builds the tests with the student's files, to show the errors, and no
    # grade is given.
    local versao
    versao=$(cmake --version 2> /dev/null | sed -n 's/^cmake version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
    # shellcheck disable=SC2086 # the two numbers, split on purpose
    set -- $versao
    if [ -z "$versao" ] || [ "$1" -lt 3 ] || { [ "$1" -eq 3 ] && [ "$2" -lt 25 ]; }; then
        sh "$kit/verificador/sem_cmake.sh" "$kit" > "$pasta/sem_cmake.txt" 2>&1
        sem_nota "o servidor não tem o CMake 3.25 ou mais novo" "$(printf '%s\n\n%s' \
            "Sem o CMake 3.25 ou mais novo, o verificador não roda. Os seus arquivos foram compilados com os testes num único comando do compilador, só para mostrar o resultado:" \
            "$(primeiras_linhas "$pasta/sem_cmake.txt")")"
    fi
    if ! cmake -D FORMATO=pesos -D "PESOS=$kit/verificador/pesos.txt" \
            -P "$kit/verificador/resultado_corretor.cmake" > "$pasta/pesos.log" 2>&1; then
        sem_nota "o pesos.txt da atividade tem um erro" "$(primeiras_linhas "$pasta/pesos.log")"
    fi

    # The kit configured, and what the student's files do not change built
    # first: where that fails, the server is short of something.
    if ! (cd "$kit" && cmake --preset verificar) > "$pasta/configuracao.txt" 2>&1; then
        sem_nota "o servidor não conseguiu configurar o kit" \
            "$(primeiras_linhas "$pasta/configuracao.txt")"
    fi
    local nucleos
    nucleos=$(nproc 2> /dev/null || echo 1)
    if ! (cd "$kit" && cmake --build --preset verificar --target verificador_base \
            --parallel "$nucleos") > "$pasta/base.txt" 2>&1; then
        sem_nota "o servidor não conseguiu compilar os testes do kit" \
            "$(grep -m 10 -i -E 'error|erro|memory|mem.ria|killed' "$pasta/base.txt")"
    fi

    # The check: it writes VPL's output itself, or, where the system stopped a
    # compile, says so without a grade. What holds the answers of hidden cases
    # goes before the student's first file is compiled.
    (cd "$kit" && cmake -D "KIT=$kit" -D "BUILD=$kit/build/verificar" -D CONFIG=Debug \
        -D CORRETOR=vpl -D "CORRETOR_SAIDA=$saida" -D "CORRETOR_MINIMA=$minima" \
        -D "CORRETOR_MAXIMA=$maxima" -D "CORRETOR_FALTANDO=$faltando" \
        -D "APAGAR=$pasta/vpl_kit.sh;$kit/verificador/ocultos;$kit/build/verificar/segredos" \
        -P "$kit/verificador/verificar.cmake") > "$pasta/verificacao.txt" 2>&1
    if ! grep -q '^Grade :=>>\|^-Sem avaliação e sem nota' "$saida"; then
        # The check did not end, after the student's code had run: graded so.
        : > "$saida"
        bloco "A verificação não terminou" "$(tail -n 25 "$pasta/verificacao.txt")"
        echo "Comment :=>>A verificação parou antes do fim, depois de rodar o seu código; a nota é a mínima." >> "$saida"
        echo "Grade :=>>$minima" >> "$saida"
    fi
    escreve_execucao
}

principal "$@"
exit
