#!/bin/bash
# Preparação do kit na imagem do Gradescope / the kit, prepared in the image.
#
# Roda uma vez, como root, pelo setup.sh: compila as partes do kit que não
# dependem do aluno (o GoogleTest, os testes, o verificador e a lista dos
# casos), para que cada entrega compile só os quatro arquivos dela; e fecha ao
# usuário do aluno o que guarda respostas (os casos ocultos do professor).
# Runs once, as root, from setup.sh: builds the kit's own parts, so that each
# submission compiles its four files only, and closes to the student's user
# what holds answers (a teacher's hidden cases).
set -e
fonte=$(cd "$(dirname "$0")" && pwd)
kit="$fonte/kit"
cp "$fonte/pesos.txt" "$kit/verificador/pesos.txt"
cd "$kit"
# As many compiles at once as the image's build grants CPUs and memory for.
# shellcheck disable=SC1091 # in the kit, written by make_bundle.cmake
. "$kit/verificador/recursos.sh"
compilacoes=$(recursos_trabalhos "$(recursos_nucleos)" "$(recursos_memoria_mb)" 450 60)
# The kit's own objects built lean, as every grader builds them (about 190 MB
# a compile instead of up to 340).
cmake --preset verificar -D VERIFICAR_COMPILACAO_ENXUTA=ON
cmake --build --preset verificar --target verificador_base --parallel "$compilacoes"
for segredo in "$kit/verificador/ocultos" "$kit/build/verificar/segredos"; do
    if [ -e "$segredo" ]; then
        chmod -R go-rwx "$segredo"
    fi
done
