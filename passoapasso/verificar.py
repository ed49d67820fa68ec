#!/usr/bin/env python3
"""The passo.* tests of the traces.

    verificar.py cena <cena>.json --programa <exe> [--esperado <file>]
        the trace is well formed, matches the sources and the program's real
        output byte for byte, and shows what its scene is about
    verificar.py regenerar --guardadas <dir> --novas <dir> -- <tracer command>
        traces every scene afresh into --novas and compares them with the
        committed ones, addresses only for their identity
    verificar.py erros --saida <dir> --normal <exe> --sem-g <exe> --o2 <exe> -- <tracer command>
        the tracer fails with a message and status 1 where it cannot trace

Exit status 0 when everything holds; otherwise each fault on standard error
and status 1.
"""

import argparse
import json
import os
import re
import subprocess
import sys

AQUI = os.path.dirname(os.path.abspath(__file__))
RAIZ = os.path.dirname(AQUI)
sys.path.insert(0, AQUI)
sys.dont_write_bytecode = True  # nothing lands in the source tree
import tracer  # noqa: E402

SEM_VALOR = -1000000
ENDERECO = re.compile(r"^0x[0-9a-f]+$")


class Falhas:
    def __init__(self):
        self.lista = []

    def __call__(self, condicao, mensagem):
        if not condicao:
            self.lista.append(mensagem)
        return condicao


def saida(cena):
    return "".join(passo.get("saida", "") for passo in cena["passos"])


def chamadas(cena):
    """Every call: {chamada: {funcao, pai, argumentos, retorno, passos}}."""
    todas = {}
    for i, passo in enumerate(cena["passos"]):
        for pai, frame in zip([None] + passo["pilha"], passo["pilha"]):
            c = todas.setdefault(frame["chamada"], {
                "funcao": frame["funcao"], "pai": pai and pai["chamada"], "passos": [],
                "argumentos": {v["nome"]: v["valor"] for v in frame["variaveis"]
                               if v["argumento"]}})
            c["passos"].append(i)
        if "retorno" in passo:
            for r in passo.get("retornos", [passo["retorno"]]):
                todas[r["chamada"]]["retorno"] = r.get("valor")
                todas[r["chamada"]]["passo_retorno"] = i
    return todas


def cadeia(passo, inicio, limite=1000):
    """The values from inicio along prox, over the step's nodes."""
    nos = {no["endereco"]: no for no in passo["nos"]}
    valores = []
    while inicio not in ("nullptr", None) and len(valores) < limite:
        no = nos.get(inicio)
        if no is None:
            return None
        valores.append(no["valor"])
        inicio = no["prox"]
    return valores


def variavel(frame, nome):
    for v in frame["variaveis"]:
        if v["nome"] == nome:
            return v["valor"]
    return None


def lista_de(valor):
    """A ListaLinearEnc's value, seen through a reference."""
    if isinstance(valor, dict) and "ref" in valor:
        return valor["valor"]
    return valor


def verificar_formato(cena, caminho, falha):
    nome = os.path.splitext(os.path.basename(caminho))[0]
    falha(cena.get("formato") == 1, "formato is not 1")
    falha(cena.get("cena") == nome, "cena is %r in %s" % (cena.get("cena"), caminho))
    titulo = cena.get("titulo", {})
    falha(bool(titulo.get("pt")) and bool(titulo.get("en")), "titulo needs pt and en")
    for arquivo, linhas in cena["fontes"].items():
        with open(os.path.join(RAIZ, arquivo), encoding="utf-8", newline="") as f:
            falha(f.read().splitlines() == linhas,
                  "fontes[%s] is not the file as it stands: regenerate the traces" % arquivo)
    with open(caminho, encoding="utf-8") as f:
        texto = f.read()
    script = os.path.splitext(caminho)[0] + ".js"
    if falha(os.path.exists(script), "%s is missing" % script):
        with open(script, encoding="utf-8") as f:
            falha(f.read() == tracer.como_script(nome, texto),
                  "%s does not hold the same trace as the JSON" % script)
    falha(len(cena["passos"]) > 0, "no steps")
    falha("saida" not in cena["passos"][0], "output before the first line ran")
    # Output lands on the step after the line that wrote it: a line that
    # writes with std::cout, or that calls Imprime without stepping into it.
    for anterior, passo in zip(cena["passos"], cena["passos"][1:]):
        if passo.get("saida"):
            linha = cena["fontes"].get(anterior["arquivo"], [])[anterior["linha"] - 1:][:1]
            falha(any(re.search(r"std::cout|\bImprime\(", t) for t in linha),
                  "%r comes after %s:%d, which writes nothing"
                  % (passo["saida"], anterior["arquivo"], anterior["linha"]))
    for i, passo in enumerate(cena["passos"]):
        onde = "step %d" % i
        pilha = passo["pilha"]
        if not falha(pilha and pilha[0]["funcao"] == "main" and pilha[0]["chamada"] == 1,
                     "%s: the stack does not start at main, call 1" % onde):
            continue
        topo = pilha[-1]
        falha((passo["arquivo"], passo["linha"], passo["funcao"])
              == (topo["arquivo"], topo["linha"], topo["funcao"]),
              "%s: arquivo/linha/funcao are not the innermost frame's" % onde)
        for frame in pilha:
            linhas = cena["fontes"].get(frame["arquivo"])
            falha(linhas is not None and 1 <= frame["linha"] <= len(linhas),
                  "%s: %s:%s is not in fontes" % (onde, frame["arquivo"], frame["linha"]))
        numeros = [frame["chamada"] for frame in pilha]
        falha(numeros == sorted(set(numeros)), "%s: call numbers not increasing" % onde)
        enderecos = {no["endereco"] for no in passo["nos"]}
        falha(len(enderecos) == len(passo["nos"]), "%s: a node listed twice" % onde)
        for no in passo["nos"]:
            falha(no["estado"] in ("vivo", "novo", "liberado"), "%s: estado %r" % (onde, no))
            if no["estado"] != "liberado" and no["prox"] not in (None, "nullptr"):
                falha(no["prox"] in enderecos, "%s: prox of %s is not among nos"
                      % (onde, no["endereco"]))
        for frame in pilha:
            for v in frame["variaveis"]:
                if re.match(r"^(const )?No \*", v["tipo"]) and v["valor"] not in (None, "nullptr"):
                    falha(v["valor"] in enderecos, "%s: %s points at no node in nos"
                          % (onde, v["nome"]))


def verificar_saida(cena, programa, esperado, falha):
    real = subprocess.run([programa], stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=60)
    falha(real.returncode == 0, "%s ended with status %d" % (programa, real.returncode))
    escrito = saida(cena).encode("utf-8")
    falha(escrito == real.stdout, "the trace's output is not what %s writes:\n%r\n%r"
          % (programa, escrito, real.stdout))
    if esperado:
        with open(esperado, "rb") as f:
            falha(escrito == f.read(), "the trace's output differs from %s" % esperado)


def verificar_listdrill(cena, falha):
    todas = chamadas(cena)
    funcoes = {c["funcao"] for c in todas.values()}
    for f in ("main", "Insere", "Remove", "Busca", "Imprime", "Ex3h"):
        falha(f in funcoes, "listdrill: %s never runs" % f)
    impressoes = 0
    for numero, c in sorted(todas.items()):
        if c["funcao"] != "Imprime":
            continue
        impressoes += 1
        if not falha("passo_retorno" in c, "listdrill: Imprime (call %d) never returns" % numero):
            continue
        l = c["argumentos"]["l"]
        passo = cena["passos"][c["passo_retorno"]]
        valores = cadeia(passo, l["inicio"])
        if not falha(valores is not None, "listdrill: step %d lacks a node of the list printed"
                     % c["passo_retorno"]):
            continue
        linha = "# elementos: %d [%s]\n" % (l["nElementos"], "".join("%d " % v for v in valores))
        falha(len(valores) == l["nElementos"], "listdrill: step %d: %d nodes, nElementos %d"
              % (c["passo_retorno"], len(valores), l["nElementos"]))
        ate_aqui = "".join(p.get("saida", "") for p in cena["passos"][:c["passo_retorno"] + 1])
        falha(ate_aqui.endswith(linha), "listdrill: after Imprime (call %d) the output ends %r,"
              " the chain says %r" % (numero, ate_aqui[-40:], linha))
        main = passo["pilha"][0]
        falha(any(lista_de(variavel(main, nome)) == l for nome in ("lista", "distintos")),
              "listdrill: Imprime (call %d) printed neither lista nor distintos" % numero)
    falha(impressoes == 19, "listdrill: %d calls of Imprime, not 19" % impressoes)
    # Insere and Remove take the list by reference: the trace ties their l to
    # the caller's list (main's lista, or the list Ex3h builds) by its
    # address, which the page draws as an arrow.
    referencias = 0
    for i, passo in enumerate(cena["passos"]):
        for chamador, frame in zip(passo["pilha"], passo["pilha"][1:]):
            if frame["funcao"] not in ("Insere", "Remove"):
                continue
            l = next(v for v in frame["variaveis"] if v["nome"] == "l")
            ref = l["valor"].get("ref") if isinstance(l["valor"], dict) else None
            alvos = [v["nome"] for v in chamador["variaveis"] if v.get("endereco") == ref]
            referencias += 1
            falha("endereco" not in l and len(alvos) == 1,
                  "step %d: %s's l refers to no variable of %s by its address"
                  % (i, frame["funcao"], chamador["funcao"]))
    falha(referencias > 0, "listdrill: no step inside Insere or Remove")
    ex3h = [p["retorno"] for p in cena["passos"] if p.get("retorno", {}).get("funcao") == "Ex3h"]
    falha(len(ex3h) == 1 and ex3h[0].get("valor", {}).get("nElementos") == 5,
          "listdrill: Ex3h should return its struct, with nElementos 5: %r" % ex3h)
    falha(any(no["estado"] == "liberado" for p in cena["passos"] for no in p["nos"]),
          "listdrill: no step shows a freed node")
    falha(any(no["estado"] == "novo" for p in cena["passos"] for no in p["nos"]),
          "listdrill: no step shows a new node")


def verificar_ex3dver2(cena, falha):
    todas = chamadas(cena)
    ex3 = [c for c in todas.values() if c["funcao"] == "Ex3dver2"]
    if not falha(len(ex3) == 1, "ex3dver2: %d calls of Ex3dver2" % len(ex3)):
        return
    c = ex3[0]
    primeiro = cena["passos"][c["passos"][0]]
    falha(c["argumentos"]["k"] == 2, "ex3dver2: k is not 2")
    falha(cadeia(primeiro, c["argumentos"]["l"]["inicio"]) == [6, 7, 4, 5],
          "ex3dver2: the list is not 6 7 4 5")
    # The answer is the second value from the end, and the driver prints it.
    falha(c.get("retorno") == 4, "ex3dver2: Ex3dver2(l, 2) returned %r, not 4" % c.get("retorno"))
    falha(saida(cena).endswith("Ex3dver2(l, 2) = %s\n" % c.get("retorno")),
          "ex3dver2: the driver does not print the answer")
    ambos = 0
    for i in c["passos"]:
        frame = cena["passos"][i]["pilha"][-1]
        if frame["funcao"] == "Ex3dver2":
            frente, tras = variavel(frame, "frente"), variavel(frame, "tras")
            if frente not in (None, "nullptr") and tras not in (None, "nullptr"):
                ambos += 1
    falha(ambos >= 3, "ex3dver2: frente and tras point at nodes together in %d steps" % ambos)


RECURSAO = {  # each function's returns, innermost call first
    "NumVal": [0, 1, 2, 3],
    "Produto": [1, 6, 30, 120],
    "Maior": [SEM_VALOR, 6, 6, 6],
}


def verificar_recursao(cena, falha):
    todas = chamadas(cena)
    for funcao, esperados in RECURSAO.items():
        suas = sorted((n, c) for n, c in todas.items() if c["funcao"] == funcao)
        if not falha(len(suas) == 4, "recursao: %d calls of %s, not 4" % (len(suas), funcao)):
            continue
        primeiro = cena["passos"][suas[0][1]["passos"][0]]
        valores = cadeia(primeiro, suas[0][1]["argumentos"]["p"])
        falha(valores == [4, 5, 6], "recursao: %s starts on %r, not 4 5 6" % (funcao, valores))
        for (_, pai), (_, filho) in zip(suas, suas[1:]):
            falha(filho["pai"] in todas and todas[filho["pai"]] is pai,
                  "recursao: %s's calls are not nested one in the other" % funcao)
        por_retorno = sorted(suas, key=lambda par: par[1].get("passo_retorno", -1))
        falha([c.get("retorno") for _, c in por_retorno] == esperados,
              "recursao: %s returned %r, not %r"
              % (funcao, [c.get("retorno") for _, c in por_retorno], esperados))
        profundidade = max(len(cena["passos"][i]["pilha"]) for _, c in suas for i in c["passos"])
        falha(profundidade == 5, "recursao: %s's stack reaches %d frames, not 5"
              % (funcao, profundidade))


NROAB = {0: 1, 1: 1, 2: 2, 3: 5}


def verificar_nroab(cena, falha):
    todas = chamadas(cena)
    nroab = {n: c for n, c in todas.items() if c["funcao"] == "NroAB"}
    falha(len(nroab) == 27, "nroab: %d calls of NroAB, not 27" % len(nroab))
    for numero, c in nroab.items():
        n = c["argumentos"]["n"]
        falha(c.get("retorno") == NROAB.get(n), "nroab: NroAB(%d) (call %d) returned %r"
              % (n, numero, c.get("retorno")))
        filhos = [f for f in nroab.values() if f["pai"] == numero]
        falha(len(filhos) == 2 * n, "nroab: NroAB(%d) (call %d) made %d calls, not %d"
              % (n, numero, len(filhos), 2 * n))
    raizes = [c for c in nroab.values() if todas[c["pai"]]["funcao"] == "main"]
    falha(len(raizes) == 1 and raizes[0]["argumentos"]["n"] == 3, "nroab: main calls NroAB(3) once")


POR_CENA = {"listdrill": verificar_listdrill, "ex3dver2": verificar_ex3dver2,
            "recursao": verificar_recursao, "nroab": verificar_nroab}


def comando_cena(args, falha):
    with open(args.rastro, encoding="utf-8") as f:
        cena = json.load(f)
    verificar_formato(cena, args.rastro, falha)
    verificar_saida(cena, args.programa, args.esperado, falha)
    POR_CENA[cena["cena"]](cena, falha)


def sem_enderecos(valor, mapa):
    """The value with each address replaced by its order of first appearance."""
    if isinstance(valor, dict):
        return {k: sem_enderecos(v, mapa) for k, v in valor.items()}
    if isinstance(valor, list):
        return [sem_enderecos(v, mapa) for v in valor]
    if isinstance(valor, str) and ENDERECO.match(valor):
        return "@%d" % mapa.setdefault(valor, len(mapa))
    return valor


def primeira_diferenca(a, b, caminho=""):
    if type(a) is not type(b):
        return caminho or "/"
    if isinstance(a, dict):
        for k in list(a) + [k for k in b if k not in a]:
            if k not in a or k not in b:
                return "%s/%s" % (caminho, k)
            d = primeira_diferenca(a[k], b[k], "%s/%s" % (caminho, k))
            if d:
                return d
        return None
    if isinstance(a, list):
        for i, (x, y) in enumerate(zip(a, b)):
            d = primeira_diferenca(x, y, "%s/%d" % (caminho, i))
            if d:
                return d
        return None if len(a) == len(b) else "%s (length %d, not %d)" % (caminho, len(b), len(a))
    return None if a == b else caminho or "/"


def comando_regenerar(args, falha):
    feito = subprocess.run(args.tracer + ["--saida", args.novas])
    if not falha(feito.returncode == 0, "the tracer failed"):
        return
    for nome in tracer.CENAS:
        lados = []
        for pasta in (args.guardadas, args.novas):
            with open(os.path.join(pasta, nome + ".json"), encoding="utf-8") as f:
                lados.append(sem_enderecos(json.load(f), {}))
        d = primeira_diferenca(*lados)
        falha(d is None, "%s.json: the committed trace differs from a fresh one at %s "
              "(cmake --build --preset passo --target passo-regenerar)" % (nome, d))


def comando_erros(args, falha):
    casos = [
        ("no gdb", ["--gdb", "/nonexistent/gdb"], args.normal, "gdb not found"),
        ("built without -g", [], args.sem_g, "no debugging information"),
        ("built with -O2", [], args.o2, "compiled with -O2"),
        ("an endless loop", ["--limite-passos", "30"], args.normal, "more than 30 steps"),
    ]
    os.makedirs(args.saida, exist_ok=True)
    for caso, opcoes, programa, mensagem in casos:
        rastro = os.path.join(args.saida, "nroab.json")
        if os.path.exists(rastro):
            os.remove(rastro)
        feito = subprocess.run(args.tracer + opcoes + ["--programa", "cena_nroab=" + programa,
                                                       "--saida", args.saida, "nroab"],
                               capture_output=True, text=True)
        falha(feito.returncode == 1, "%s: status %d, not 1" % (caso, feito.returncode))
        falha(mensagem in feito.stderr, "%s: no %r in %r" % (caso, mensagem, feito.stderr))
        falha(not os.path.exists(rastro), "%s: a trace was written" % caso)


def principal(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="comando", required=True)
    p = sub.add_parser("cena")
    p.add_argument("rastro")
    p.add_argument("--programa", required=True)
    p.add_argument("--esperado")
    p = sub.add_parser("regenerar")
    p.add_argument("--guardadas", required=True)
    p.add_argument("--novas", required=True)
    p.add_argument("tracer", nargs=argparse.REMAINDER)
    p = sub.add_parser("erros")
    p.add_argument("--saida", required=True)
    p.add_argument("--normal", required=True)
    p.add_argument("--sem-g", required=True)
    p.add_argument("--o2", required=True)
    p.add_argument("tracer", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    if getattr(args, "tracer", None) and args.tracer[0] == "--":
        args.tracer = args.tracer[1:]

    falha = Falhas()
    {"cena": comando_cena, "regenerar": comando_regenerar, "erros": comando_erros}[
        args.comando](args, falha)
    for mensagem in falha.lista[:50]:
        print("verificar.py: %s" % mensagem, file=sys.stderr)
    if len(falha.lista) > 50:
        print("verificar.py: ... and %d more" % (len(falha.lista) - 50), file=sys.stderr)
    return 1 if falha.lista else 0


if __name__ == "__main__":
    sys.exit(principal(sys.argv[1:]))
