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
# so, in one block with the packages to install, and prints no grade: no
# student is graded for the server's fault. Without CMake, the student's files
# are still compiled with the tests in one compiler command, to show the
# errors. Where the jail stops the evaluation before its end (its time or its
# memory ran out), the vpl_execution left from the start says that, with what
# the activity grants, and prints no grade either.
#
# The jail counts the memory of every process of the evaluation together, so
# compiles and cases run at once only as far as the activity's memory
# (VPL_MAXMEMORY) and the CPUs really granted allow (recursos.sh).
#
# Once the student's code has run, whatever happens is graded: the decision is
# made from what the checker's runner saw, never from a text the student's
# code could have written.
#
# The student's code runs as the same user as this script, and no shell or
# CMake of the evaluation is alive while it does: once everything is ready,
# this script becomes the checker's runner (exec), whose processes the
# student's code can neither trace nor signal, and which writes the output
# and vpl_execution itself (vpl_relatorio.sh) once every process of the
# student's is gone, where Landlock keeps the student's code from writing.
#
# The whole script is one function, read before it runs: bash reads a script
# as it goes, and the student's code, running as the same user, could change
# this file under it.

principal() {
    if [ -f vpl_environment.sh ]; then
        # shellcheck disable=SC1091 # written by VPL
        . ./vpl_environment.sh
    fi
    # Moodle passes the grades with five decimals ('10.00000'): shown as 10.
    local minima maxima
    minima=$(printf '%s' "${VPL_GRADEMIN:-0}" | sed -e 's/\.0*$//' -e 's/\(\.[0-9]*[1-9]\)0*$/\1/')
    maxima=$(printf '%s' "${VPL_GRADEMAX:-10}" | sed -e 's/\.0*$//' -e 's/\(\.[0-9]*[1-9]\)0*$/\1/')
    local pasta
    pasta=$(pwd)
    local kit="$pasta/kit-verificador"
    local saida="$pasta/vpl_saida.txt"
    local arquivos="list/list.cpp listdrill/ex3.cpp recdrill/recursion.cpp bstdrill/nroab.cpp"
    local execucao="$pasta/vpl_execution"
    rm -f "$saida" "$execucao"
    : > "$saida"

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
    # shellcheck disable=SC1091 # in the kit, written by make_bundle.cmake
    . "$kit/verificador/vpl_saida.sh"

    # sem_nota <what went wrong> <text>: the server, or the activity's setup,
    # lacks something; no grade.
    sem_nota() {
        vpl_sem_nota "$saida" "$execucao" "$1" "$2"
        exit 0
    }

    # Until the evaluation ends, vpl_execution says it was interrupted: the
    # jail runs it once this script ends, however it ended (vpl-jail-system,
    # Jail::commandRequest), as when it stopped it for time or memory.
    local tempo=${VPL_MAXTIME:-?}
    local memoria_mb=""
    if [ -n "$VPL_MAXMEMORY" ]; then
        memoria_mb=$((VPL_MAXMEMORY / 1048576))
    fi
    vpl_bloco "$saida" "Sem avaliação e sem nota: a avaliação foi interrompida" "$(printf '%s\n%s' \
        "A avaliação parou antes do fim, sem chegar a uma nota: o servidor a interrompeu porque ela passou do limite de tempo ou de memória da atividade." \
        "Os limites da atividade são ${tempo} segundos e ${memoria_mb:-?} MB; a verificação precisa de 256 MB e 240 segundos (veja a página do professor, docs/exercicios-professor.md).")"
    echo "Comment :=>>Avise o professor: o problema não está no seu código." >> "$saida"
    vpl_escreve_execucao "$saida" "$execucao"
    : > "$saida"

    # The first lines of a command's output, for a block.
    primeiras_linhas() {
        head -n 25 "$1"
    }

    # What the check needs from the server: a C++ compiler, GoogleTest and
    # CMake 3.25 or newer. Whatever is missing is said in one block.
    local faltam="" detalhes=""
    falta() {
        faltam="$faltam${faltam:+; }$1"
        if [ -n "$2" ]; then
            detalhes="$detalhes${detalhes:+

}$2"
        fi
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
    local compilador=sim
    if [ -z "$CXX" ] || ! command -v "$CXX" > /dev/null 2>&1; then
        compilador=""
        falta "um compilador de C++ (pacote g++)" \
            "Nenhum compilador de C++ (c++, g++ ou clang++) foi encontrado no PATH."
    fi
    export CXX

    # GoogleTest: a test program built and linked the way the kit's tests are.
    local gtest=""
    if [ -n "$compilador" ]; then
        local sonda="$pasta/sonda-gtest"
        mkdir -p "$sonda"
        printf '%s\n' '#include <gtest/gtest.h>' 'TEST(Sonda, Liga) { SUCCEED(); }' > "$sonda/sonda.cpp"
        if "$CXX" -std=c++17 "$sonda/sonda.cpp" -o "$sonda/sonda" -lgtest_main -lgtest -pthread \
                > "$sonda/saida.txt" 2>&1; then
            gtest=sim
        else
            falta "o GoogleTest (pacote libgtest-dev)" "$(printf '%s\n\n%s' \
                "O compilador $CXX não conseguiu compilar e linkar um teste do GoogleTest:" \
                "$(primeiras_linhas "$sonda/saida.txt")")"
        fi
    fi

    # CMake 3.25 or newer, asked before anything runs CMake: an older one
    # would refuse what the kit's scripts use and read as another fault.
    local versao
    versao=$(cmake --version 2> /dev/null | sed -n 's/^cmake version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
    # shellcheck disable=SC2086 # the two numbers, split on purpose
    set -- $versao
    if [ -z "$versao" ]; then
        falta "o CMake 3.25 ou mais novo (pacote cmake)" "O comando cmake não foi encontrado no PATH."
    elif [ "$1" -lt 3 ] || { [ "$1" -eq 3 ] && [ "$2" -lt 25 ]; }; then
        falta "o CMake 3.25 ou mais novo (o servidor tem o $1.$2)" \
            "O cmake do servidor é o $1.$2; o kit precisa do 3.25 ou mais novo."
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

    if [ -n "$faltam" ]; then
        local texto
        texto="$(printf '%s\n\n%s\n\n%s' \
            "Falta no servidor: $faltam. No Debian e no Ubuntu, o administrador do servidor de execução instala tudo com: apt-get install g++ make cmake libgtest-dev (no Ubuntu 22.04, esse CMake é o 3.22, antigo demais: veja na página do professor, docs/exercicios-professor.md, como instalar um mais novo)." \
            "$detalhes")"
        if [ -n "$compilador" ] && [ -n "$gtest" ]; then
            # Without CMake, one compiler command, to show the student's errors.
            sh "$kit/verificador/sem_cmake.sh" "$kit" > "$pasta/sem_cmake.txt" 2>&1
            texto="$(printf '%s\n\n%s\n\n%s' "$texto" \
                "Sem o CMake 3.25 ou mais novo, o verificador não roda. Os seus arquivos foram compilados com os testes num único comando do compilador, só para mostrar o resultado:" \
                "$(primeiras_linhas "$pasta/sem_cmake.txt")")"
        fi
        sem_nota "falta no servidor o que a verificação usa" "$texto"
    fi
    if ! cmake -D FORMATO=pesos -D "PESOS=$kit/verificador/pesos.txt" \
            -P "$kit/verificador/resultado_corretor.cmake" > "$pasta/pesos.log" 2>&1; then
        sem_nota "o pesos.txt da atividade tem um erro" "$(primeiras_linhas "$pasta/pesos.log")"
    fi

    # How much at once, within the CPUs really granted and the activity's
    # memory, which the jail counts for all processes together: one compile
    # of the kit's tests takes up to 450 MB with any compiler (about 190 MB
    # with GCC, built lean as below; 60 MB more for the build tools around
    # it), and the runner's steps share what the check's own processes leave
    # (recursos.sh).
    # shellcheck disable=SC1091 # in the kit, written by make_bundle.cmake
    . "$kit/verificador/recursos.sh"
    local nucleos memoria compilacoes passos="" por_passo=""
    nucleos=$(recursos_nucleos)
    memoria=$(recursos_memoria_mb "$VPL_MAXMEMORY")
    compilacoes=$(recursos_trabalhos "$nucleos" "$memoria" 450 60)
    # shellcheck disable=SC2046 # the two numbers, split on purpose
    set -- $(recursos_passos "$nucleos" "$memoria")
    passos=${1:-$(recursos_trabalhos "$nucleos" "" 1 0)}
    por_passo=${2:-}
    export CMAKE_BUILD_PARALLEL_LEVEL=$compilacoes

    # The kit configured, and what the student's files do not change built
    # first: where that fails, the server is short of something. Its own
    # objects are built lean (about 190 MB a compile), since VPL counts every
    # process of the evaluation against the activity's memory.
    if ! (cd "$kit" && cmake --preset verificar -D VERIFICAR_COMPILACAO_ENXUTA=ON) \
            > "$pasta/configuracao.txt" 2>&1; then
        sem_nota "o servidor não conseguiu configurar o kit" \
            "$(primeiras_linhas "$pasta/configuracao.txt")"
    fi
    if ! (cd "$kit" && cmake --build --preset verificar --target verificador_base \
            --parallel "$compilacoes") > "$pasta/base.txt" 2>&1; then
        sem_nota "o servidor não conseguiu compilar os testes do kit" \
            "$(grep -m 10 -i -E 'error|erro|memory|mem.ria|killed' "$pasta/base.txt" ||
                tail -n 10 "$pasta/base.txt")"
    fi

    # The check, prepared: its plan and the runner's command line. What holds
    # the answers of hidden cases goes before the student's first file is
    # compiled; the report (vpl_relatorio.sh) writes VPL's output and
    # vpl_execution, or the runner's reason for not starting.
    if ! (cd "$kit" && cmake -D "KIT=$kit" -D "BUILD=$kit/build/verificar" -D CONFIG=Debug \
            -D CORRETOR=vpl -D "CORRETOR_SAIDA=$saida" -D "CORRETOR_MINIMA=$minima" \
            -D "CORRETOR_MAXIMA=$maxima" -D "CORRETOR_FALTANDO=$faltando" -D "TRABALHOS=$passos" \
            ${por_passo:+-D "MEMORIA=$por_passo"} \
            -D "APAGAR=$pasta/vpl_kit.sh;$kit/verificador/ocultos;$kit/build/verificar/segredos" \
            -D "PREPARAR_JUIZ=$pasta/juiz.txt" \
            -D "CORRETOR_RELATORIO=sh;$kit/verificador/vpl_relatorio.sh;$pasta;$kit;$minima" \
            -P "$kit/verificador/verificar.cmake") > "$pasta/verificacao.txt" 2>&1; then
        sem_nota "o verificador não pôde começar, por um problema na configuração do corretor" \
            "$(primeiras_linhas "$pasta/verificacao.txt")"
    fi
    local comando
    mapfile -t comando < "$pasta/juiz.txt"
    exec "${comando[@]}" >> "$pasta/verificacao.txt" 2>&1
}

principal "$@"
exit
