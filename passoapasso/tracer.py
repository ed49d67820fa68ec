#!/usr/bin/env python3
"""Traces the scenes of the stepping page: runs each scene's program, built
-O0 -g, under gdb (gdb_passos.py) and writes docs/passo-a-passo/cenas/<cena>.json
and <cena>.js, in the format of docs/passo-a-passo/formato.md.

    tracer.py --raiz <source tree> --saida <folder>
              --programa listdrill=<path> --programa cena_nroab=<path> ...
              [--gdb gdb] [--limite-passos N] [cena ...]

With no scene named, every scene is traced; each needs its program given.
On any failure it says why on standard error, writes nothing for that scene
and ends with status 1.
"""

import argparse
import concurrent.futures
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

AQUI = os.path.dirname(os.path.abspath(__file__))

# Each scene: its titles, the program that runs it, the files whose lines are
# steps, and functions of those files that run without being stepped (the
# two's-complement helper, a detail beside the recursion).
CENAS = {
    "listdrill": {
        "titulo": {"pt": "listdrill: o programa inteiro, linha por linha",
                   "en": "listdrill: the whole program, line by line"},
        "executavel": "listdrill",
        "rastrear": ["listdrill/main.cpp", "list/list.cpp", "listdrill/ex3.cpp"],
    },
    "ex3dver2": {
        "titulo": {"pt": "Ex3dver2(l, 2) na lista 6 7 4 5: dois ponteiros, um k nós à frente",
                   "en": "Ex3dver2(l, 2) on the list 6 7 4 5: two pointers, one k nodes ahead"},
        "executavel": "cena_ex3dver2",
        "rastrear": ["passoapasso/drivers/ex3dver2.cpp", "listdrill/ex3.cpp"],
    },
    "recursao": {
        "titulo": {"pt": "NumVal, Produto e Maior na cadeia 4 5 6: a pilha cresce e se desfaz",
                   "en": "NumVal, Produto and Maior on the chain 4 5 6: the stack grows and unwinds"},
        "executavel": "cena_recursao",
        "rastrear": ["passoapasso/drivers/recursao.cpp", "recdrill/recursion.cpp"],
        "pular_funcoes": ["ComoInt"],
    },
    "nroab": {
        "titulo": {"pt": "NroAB(3): as 27 chamadas e o que cada uma retorna",
                   "en": "NroAB(3): all 27 calls and what each one returns"},
        "executavel": "cena_nroab",
        "rastrear": ["passoapasso/drivers/nroab.cpp", "bstdrill/nroab.cpp"],
        "pular_funcoes": ["ComoInt"],
    },
}

LIMITE_PASSOS = 20000
TEMPO_MAXIMO = 300  # seconds for one scene


class Falha(Exception):
    pass


def libstdbuf():
    """coreutils' library behind `stdbuf`, which makes the program's
    standard output unbuffered when preloaded with _STDBUF_O=0."""
    for padrao in ("/usr/libexec/coreutils/libstdbuf.so", "/usr/lib/coreutils/libstdbuf.so",
                   "/usr/lib/*/coreutils/libstdbuf.so", "/usr/local/libexec/coreutils/libstdbuf.so"):
        for caminho in sorted(glob.glob(padrao)):
            return caminho
    raise Falha("libstdbuf.so, from coreutils (the library behind stdbuf), not found")


def serializar(cena):
    """The trace as JSON text: one line per source file and per step."""
    def compacto(valor):
        return json.dumps(valor, ensure_ascii=False, separators=(",", ":"))

    partes = ['{"formato":%d,"cena":%s,"titulo":%s,"executavel":%s,\n"fontes":{'
              % (cena["formato"], compacto(cena["cena"]), compacto(cena["titulo"]),
                 compacto(cena["executavel"]))]
    partes.append(",".join("\n%s:%s" % (compacto(nome), compacto(linhas))
                           for nome, linhas in cena["fontes"].items()))
    partes.append('},\n"passos":[')
    partes.append(",".join("\n" + compacto(passo) for passo in cena["passos"]))
    partes.append("\n]}\n")
    return "".join(partes)


def como_script(nome, texto_json):
    """The .js beside the JSON, for pages opened from the file system, where
    a script may not fetch a file."""
    return ("window.PASSO_CENAS = window.PASSO_CENAS || {};\n"
            "window.PASSO_CENAS[%s] = %s;\n" % (json.dumps(nome), texto_json.rstrip("\n")))


def gravar(caminho, texto):
    provisorio = caminho + ".tmp"
    with open(provisorio, "w", encoding="utf-8", newline="\n") as arquivo:
        arquivo.write(texto)
    os.replace(provisorio, caminho)


def tracar(nome, programa, raiz, gdb, limite, stdbuf):
    cena = CENAS[nome]
    if not os.path.isfile(programa):
        raise Falha("%s: the program %s does not exist (build it first)" % (nome, programa))
    # The program runs as a copy in a folder whose path has the same length
    # on every machine, with a fixed environment: the strings at the top of
    # its stack, and so its stack addresses, do not depend on where it was
    # built or who runs it, and regenerated scenes come out byte for byte.
    with tempfile.TemporaryDirectory(prefix="passoapasso-",
                                     dir="/tmp" if os.path.isdir("/tmp") else None) as pasta:
        copia = os.path.join(pasta, os.path.basename(programa))
        shutil.copy2(programa, copia)
        pedido = {
            "programa": copia,
            "raiz": raiz,
            "rastrear": cena["rastrear"],
            "pular_funcoes": cena.get("pular_funcoes", []),
            "saida_stdout": os.path.join(pasta, "stdout"),
            "resultado": os.path.join(pasta, "rastro.json"),
            "limite_passos": limite,
            "libstdbuf": stdbuf,
        }
        ambiente = dict(os.environ, PASSOAPASSO_PEDIDO=json.dumps(pedido))
        comando = [gdb, "-batch", "-nx", "-x", os.path.join(AQUI, "gdb_passos.py"),
                   "--args", pedido["programa"]]
        try:
            feito = subprocess.run(comando, env=ambiente, stdin=subprocess.DEVNULL,
                                   capture_output=True, text=True, timeout=TEMPO_MAXIMO)
        except subprocess.TimeoutExpired:
            raise Falha("%s: gdb took more than %d s" % (nome, TEMPO_MAXIMO)) from None
        motivos = [linha[len("passoapasso: "):] for linha in feito.stderr.splitlines()
                   if linha.startswith("passoapasso: ")]
        if feito.returncode != 0 or not os.path.exists(pedido["resultado"]):
            detalhe = "\n".join(motivos) or feito.stderr.strip() or "gdb ended with status %d" \
                % feito.returncode
            raise Falha("%s: %s" % (nome, detalhe))
        for linha in motivos:
            print("tracer.py: %s: %s" % (nome, linha), file=sys.stderr)
        with open(pedido["resultado"], encoding="utf-8") as arquivo:
            rastro = json.load(arquivo)
    return {"formato": 1, "cena": nome, "titulo": cena["titulo"],
            "executavel": rastro["executavel"], "fontes": rastro["fontes"],
            "passos": rastro["passos"]}


def principal(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--raiz", required=True, help="the project's source tree")
    parser.add_argument("--saida", required=True, help="folder for <cena>.json and <cena>.js")
    parser.add_argument("--programa", action="append", default=[], metavar="NOME=CAMINHO",
                        help="where each scene's program is")
    parser.add_argument("--gdb", default="gdb")
    parser.add_argument("--limite-passos", type=int, default=LIMITE_PASSOS)
    parser.add_argument("cenas", nargs="*", metavar="cena", help="default: every scene")
    args = parser.parse_args(argv)

    for nome in args.cenas:
        if nome not in CENAS:
            raise Falha("no scene named %s (there are: %s)" % (nome, ", ".join(CENAS)))
    programas = {}
    for par in args.programa:
        nome, separador, caminho = par.partition("=")
        if not separador:
            raise Falha("--programa takes NOME=CAMINHO, not %s" % par)
        programas[nome] = caminho
    gdb = shutil.which(args.gdb)
    if gdb is None:
        raise Falha("gdb not found (%s): install Debian's gdb (apt-get install gdb)" % args.gdb)
    stdbuf = libstdbuf()
    cenas = args.cenas or list(CENAS)
    for nome in cenas:
        if CENAS[nome]["executavel"] not in programas:
            raise Falha("%s: no --programa %s=<path>" % (nome, CENAS[nome]["executavel"]))
    raiz = os.path.realpath(args.raiz)
    os.makedirs(args.saida, exist_ok=True)

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as grupo:
        futuros = {nome: grupo.submit(tracar, nome, programas[CENAS[nome]["executavel"]],
                                      raiz, gdb, args.limite_passos, stdbuf) for nome in cenas}
        falhas = []
        for nome, futuro in futuros.items():
            try:
                cena = futuro.result()
            except Falha as erro:
                falhas.append(str(erro))
                continue
            texto = serializar(cena)
            gravar(os.path.join(args.saida, nome + ".json"), texto)
            gravar(os.path.join(args.saida, nome + ".js"), como_script(nome, texto))
            print("%s: %d passos" % (nome, len(cena["passos"])))
    if falhas:
        raise Falha("\n".join(falhas))


if __name__ == "__main__":
    try:
        principal(sys.argv[1:])
    except Falha as erro:
        for linha in str(erro).splitlines():
            print("tracer.py: %s" % linha, file=sys.stderr)
        sys.exit(1)
