#!/bin/sh
# sh vpl_relatorio.sh <pasta> <kit> <nota mínima> -- <comando>...
# sh vpl_relatorio.sh <pasta> <kit> <nota mínima> --recusa <motivo>
#
# O fim de uma avaliação do VPL / the end of a VPL evaluation. The checker's
# runner, which vpl_evaluate.sh became, starts this once every process of the
# student's code is gone: the command (verificar.cmake) writes VPL's output
# into <pasta>/vpl_saida.txt; where it ended without a grade or a reason for
# none (the check broke after the student's code ran), the output says so,
# with the minimum grade. Then <pasta>/vpl_execution prints it. With
# --recusa, the runner refused before it ran anything of the student's, and
# says why: no grade.

pasta=$1
kit=$2
minima=$3
shift 3
saida="$pasta/vpl_saida.txt"
execucao="$pasta/vpl_execution"
# shellcheck disable=SC1091 # in the kit, beside this script
. "$kit/verificador/vpl_saida.sh"

if [ "$1" = "--recusa" ]; then
    vpl_sem_nota "$saida" "$execucao" \
        "o verificador não pôde começar, por um problema na configuração do corretor" "$2"
    exit 0
fi
shift
"$@" > "$pasta/relatorio.txt" 2>&1
if ! grep -q '^Grade :=>>\|^-Sem avaliação e sem nota' "$saida" 2> /dev/null; then
    : > "$saida"
    vpl_bloco "$saida" "A verificação não terminou" "$(tail -n 25 "$pasta/relatorio.txt")"
    echo "Comment :=>>A verificação parou antes do fim, depois de rodar o seu código; a nota é a mínima." >> "$saida"
    echo "Grade :=>>$minima" >> "$saida"
fi
vpl_escreve_execucao "$saida" "$execucao"
