# A saída do VPL / VPL's output: what vpl_evaluate.sh and vpl_relatorio.sh
# write, read by both with ".".
#
# VPL shows what vpl_execution prints: comment blocks, and a line
# `Grade :=>>` with the grade. vpl_execution holds that text inside it: VPL
# deletes the other execution files before running it.

# vpl_bloco <saida> <title> <text>: a comment block appended to the output,
# the text on preformatted lines.
vpl_bloco() {
    {
        echo '<|--'
        echo "-$2"
        printf '%s\n' "$3" | sed -e 's/\r/\\r/g' -e 's/^/>/'
        echo '--|>'
    } >> "$1"
}

# vpl_escreve_execucao <saida> <execucao>: vpl_execution, which prints the
# output gathered; written beside and renamed over the one before, so that
# whatever VPL runs is whole.
vpl_escreve_execucao() {
    rm -f "$2.novo"
    {
        echo '#!/bin/sh'
        echo "cat <<'FIM_DA_SAIDA_DO_VERIFICADOR'"
        cat "$1"
        echo 'FIM_DA_SAIDA_DO_VERIFICADOR'
    } > "$2.novo"
    chmod +x "$2.novo"
    mv -f "$2.novo" "$2"
}

# vpl_sem_nota <saida> <execucao> <what went wrong> <text>: the server, or the
# activity's setup, lacks something, and nothing is graded for it.
vpl_sem_nota() {
    : > "$1"
    vpl_bloco "$1" "Sem avaliação e sem nota: $3" "$4"
    echo "Comment :=>>Avise o professor: o problema não está no seu código." >> "$1"
    vpl_escreve_execucao "$1" "$2"
}
