#!/bin/bash
# Preparação da imagem do Gradescope / Gradescope's image setup.
#
# Roda uma vez, como root, quando o Gradescope monta a imagem (Ubuntu 22.04,
# a mais nova que ele oferece): instala o compilador e o GoogleTest dos
# pacotes do Ubuntu; o kit precisa do CMake 3.25 ou mais novo, e o do Ubuntu
# 22.04 é o 3.22, então instala o CMake do PyPI (pip3 install cmake), que fica
# em /usr/local/bin, antes de /usr/bin no PATH. Cria o usuário aluno, com que
# o código do aluno roda, e prepara o kit (preparar.sh).
# Runs once, as root, when Gradescope builds the image (Ubuntu 22.04, the
# newest it offers): the compiler and GoogleTest from Ubuntu's packages, and,
# where Ubuntu's CMake is older than the kit's 3.25 (22.04 has 3.22), CMake
# from PyPI, which goes to /usr/local/bin, ahead of /usr/bin on the PATH. Then
# the user aluno, which the student's code runs as, and the kit (preparar.sh).
set -e
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends g++ make cmake libgtest-dev python3-pip

# versao_do_cmake: "<major> <minor>" of the cmake first on the PATH, or nothing.
versao_do_cmake() {
    cmake --version 2> /dev/null | sed -n 's/^cmake version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p'
}
# recente <major> <minor>: 3.25 or newer.
recente() {
    [ "$1" -gt 3 ] || { [ "$1" -eq 3 ] && [ "$2" -ge 25 ]; }
}

# shellcheck disable=SC2046 # the two numbers, split on purpose
if ! recente $(versao_do_cmake) 2> /dev/null; then
    pip3 install --no-cache-dir 'cmake>=3.25'
    hash -r
fi
versao=$(versao_do_cmake)
# shellcheck disable=SC2086 # the two numbers, split on purpose
if [ -z "$versao" ]; then
    echo "O kit precisa do CMake 3.25 ou mais novo, mas, mesmo depois do" \
        "pip3 install cmake, esta imagem continua sem CMake." >&2
    echo "The kit needs CMake 3.25 or newer; even after pip3 install cmake," \
        "this image still has no CMake." >&2
    exit 1
fi
if ! recente $versao; then
    echo "O kit precisa do CMake 3.25 ou mais novo, mas, mesmo depois do" \
        "pip3 install cmake, o CMake desta imagem é o ${versao% *}.${versao#* }." >&2
    echo "The kit needs CMake 3.25 or newer; even after pip3 install cmake," \
        "this image's CMake is ${versao% *}.${versao#* }." >&2
    exit 1
fi
echo "CMake: $(command -v cmake), $(cmake --version | head -n 1)"

# The user the student's code runs as: it cannot write the grader's files.
if ! id aluno > /dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin aluno
fi

# The kit's own parts, built once here rather than for every submission.
bash "$(dirname "$0")/preparar.sh"
