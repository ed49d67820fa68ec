#!/bin/bash
# Preparação da imagem do Gradescope / Gradescope's image setup.
#
# Roda uma vez, como root, numa imagem Ubuntu: instala o compilador, o CMake e
# o GoogleTest dos pacotes da distribuição, cria o usuário aluno, com que o
# código do aluno roda, e prepara o kit (preparar.sh). O kit precisa do CMake
# 3.25 ou mais novo, que o Ubuntu tem a partir da versão 24.04.
# Runs once, as root, on an Ubuntu image: installs the compiler, CMake and
# GoogleTest from the distribution's packages, makes the user aluno, which the
# student's code runs as, and prepares the kit (preparar.sh); the kit needs
# CMake 3.25 or newer, which Ubuntu has from 24.04 on.
set -e
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends g++ cmake make libgtest-dev

# The user the student's code runs as: it cannot write the grader's files.
if ! id aluno > /dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin aluno
fi

versao=$(cmake --version | sed -n 's/^cmake version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
# shellcheck disable=SC2086 # the two numbers, split on purpose
set -- $versao
if [ -z "$versao" ]; then
    echo "Não foi possível ler a versão do CMake / could not read CMake's version." >&2
    exit 1
fi
if [ "$1" -lt 3 ] || { [ "$1" -eq 3 ] && [ "$2" -lt 25 ]; }; then
    echo "O CMake desta imagem é o $1.$2, e o kit precisa do 3.25 ou mais novo:" \
        "escolha a imagem base Ubuntu 24.04 nas configurações do autograder." >&2
    echo "This image's CMake is $1.$2, and the kit needs 3.25 or newer: choose the" \
        "Ubuntu 24.04 base image in the autograder's settings." >&2
    exit 1
fi

# The kit's own parts, built once here rather than for every submission.
bash "$(dirname "$0")/preparar.sh"
