# Runs inside gdb (gdb -batch -nx -x gdb_passos.py), started by tracer.py,
# which passes the request as JSON in PASSOAPASSO_PEDIDO:
#   programa        the executable, built -O0 -g
#   raiz            the source tree; paths in the trace are relative to it
#   rastrear        files (relative to raiz) whose lines are steps
#   pular_funcoes   functions of those files that run without being stepped
#   saida_stdout    where the program's standard output goes
#   resultado       where the trace (without titles) is written
#   limite_passos   more steps than this is taken for an endless loop
#   libstdbuf       coreutils' libstdbuf.so
# and, for one case of a test program (the kit's page of a failing case):
#   argumentos      the program's arguments
#   entrar_em       {"arquivo", "funcao"}: the steps are the calls of that
#                   function (and what they call in the traced files), the
#                   code between them runs without steps
#   limite_chamadas more traced frames than this is taken for a recursion
#                   without end
#   cena            {"nome", "titulo", "caso"}: resultado is then the scene,
#                   as the script the page loads (window.PASSO_CENAS)
#   parar_nos_limites  a fault (a signal, a read of a freed node, a second
#                   free), or a limit reached, ends the trace with the last
#                   step and "fim", which says what happened, instead of
#                   failing
# On failure it writes "passoapasso: <why>" on standard error and quits gdb
# with status 1.
#
# Every step is one stop of gdb's `step` at the start of a line of a traced
# file. What the program writes is read after each stop from the file its
# standard output is redirected to. The program runs with libstdbuf.so
# preloaded and _STDBUF_O=0, as `stdbuf -o0` runs it, so stdout is unbuffered
# and each byte lands in the step that wrote it; and with nothing else in its
# environment, so its stack is laid out the same wherever it runs.

import codecs
import json
import math
import os
import re
import shlex
import sys

import gdb

PEDIDO = json.loads(os.environ["PASSOAPASSO_PEDIDO"])
RAIZ = os.path.realpath(PEDIDO["raiz"])
RASTREAR = {os.path.realpath(os.path.join(RAIZ, f)) for f in PEDIDO["rastrear"]}
PULAR = set(PEDIDO.get("pular_funcoes", []))
ENTRAR_EM = PEDIDO.get("entrar_em")
NOS_LIMITES = PEDIDO.get("parar_nos_limites", False)
LIMITE_CHAMADAS = PEDIDO.get("limite_chamadas", 0)


class Falha(Exception):
    pass


# Registers that hold the first argument and the return value of a call.
REGISTROS = {"i386:x86-64": ("rdi", "rax"), "aarch64": ("x0", "x0")}


def relativo(caminho):
    return os.path.relpath(caminho, RAIZ).replace(os.sep, "/")


_REAIS = {}


def arquivo_do(frame):
    sal = frame.find_sal()
    if sal.symtab is None:
        return None, 0
    nome = sal.symtab.fullname()
    real = _REAIS.get(nome)
    if real is None:
        real = _REAIS[nome] = os.path.realpath(nome)
    return real, sal.line


def rastreado(frame):
    arquivo, _ = arquivo_do(frame)
    return arquivo in RASTREAR and frame.name() not in PULAR


def endereco(valor):
    return "nullptr" if valor == 0 else "0x%x" % valor


class No:
    """A node's record: its state and the fields the program has written."""

    def __init__(self, alocado_em):
        self.alocado_em = alocado_em
        self.liberado_em = None
        self.escritos = set()  # "valor", "prox": written since the malloc
        self.copia = None  # (valor, prox) read just before the free


class Rastreador:
    def __init__(self):
        self.passos = []
        self.arquivos = set()
        self.no_t = None
        self.nos = {}
        self.chamadas = 0
        self.pilha = []  # one dict per traced frame, outermost first
        self.retornos = []  # (call number, encoded value or None) since the last step
        self.alocados = []  # addresses malloc returned since the last step
        self.liberados = []  # addresses passed to free since the last step
        self.vigias_a_apagar = []
        self.vigias = {}  # node address -> its access watchpoints
        self.parar_em_malloc = False
        self.terminou = False
        self.sinal = None
        self.produtores = {}
        self.decodificador = codecs.getincrementaldecoder("utf-8")()
        self.sem_vigias = False
        self.fim = None  # how the trace ended, when not by itself
        self.falha = None  # a fault seen while running a line
        self.vigias_liberado = []  # access watchpoints on the last node freed

    # --- start -----------------------------------------------------------

    def iniciar(self):
        for comando in ("set pagination off", "set confirm off", "set width 0",
                        "set print pretty off", "set disable-randomization on",
                        "set startup-with-shell on",
                        "set exec-wrapper env -i LD_PRELOAD=%s _STDBUF_O=0"
                        % shlex.quote(PEDIDO["libstdbuf"])):
            gdb.execute(comando, to_string=True)
        try:
            gdb.execute("set debuginfod enabled off", to_string=True)
        except gdb.error:
            pass
        for arquivo in arquivos_do_projeto():
            if arquivo not in RASTREAR:
                gdb.execute("skip -fi %s" % arquivo, to_string=True)
        for funcao in sorted(PULAR):
            gdb.execute("skip -fu %s" % funcao, to_string=True)

        main = gdb.lookup_global_symbol("main")
        if main is None or main.symtab is None:
            raise Falha("%s has no debugging information for main: build it with -O0 -g"
                        % PEDIDO["programa"])
        gdb.events.exited.connect(self._saiu)
        gdb.events.stop.connect(self._parou)
        if ENTRAR_EM:
            local = "'%s':%s" % (os.path.realpath(os.path.join(RAIZ, ENTRAR_EM["arquivo"])),
                                 ENTRAR_EM["funcao"])
            self.entrada = gdb.Breakpoint(local, internal=True)
        else:
            bp = gdb.Breakpoint("main", internal=True)
        argumentos = " ".join(shlex.quote(a) for a in PEDIDO.get("argumentos", []))
        gdb.execute("run %s > %s < /dev/null" % (argumentos, shlex.quote(PEDIDO["saida_stdout"])),
                    to_string=True)
        if not ENTRAR_EM:
            bp.delete()
        if self.terminou:
            raise Falha("the program ended before reaching %s"
                        % (ENTRAR_EM["funcao"] if ENTRAR_EM else "main"))
        if self.sinal is not None:
            raise Falha("the program stopped with %s before reaching %s"
                        % (self.sinal, ENTRAR_EM["funcao"] if ENTRAR_EM else "main"))
        if not rastreado(gdb.newest_frame()):
            raise Falha("main is in %s, which is not among the files to trace"
                        % (arquivo_do(gdb.newest_frame())[0] or "no source file"))
        self.stdout = open(PEDIDO["saida_stdout"], "rb")
        arch = gdb.newest_frame().architecture()
        if arch.name() not in REGISTROS:
            raise Falha("architecture %s is not supported (x86-64 and aarch64 are)" % arch.name())
        self.reg_arg, self.reg_ret = REGISTROS[arch.name()]
        self._ganchos_de_memoria(arch)

    def _ganchos_de_memoria(self, arch):
        # A breakpoint right after each call of malloc in the project's code
        # learns each new node's address, and one on each call of free the
        # address freed, before the allocator reuses its bytes.
        alvo = re.compile(r"<(?:__wrap_)?(malloc|free)(@plt|\(void\*\)|\(unsigned long\))?>")
        vistas = set()
        # For one case of a test program, only the traced files: the tests'
        # own allocations are not watched.
        for arquivo in sorted(RASTREAR) if ENTRAR_EM else arquivos_do_projeto():
            try:
                _, sals = gdb.decode_line("'%s':1" % arquivo)
            except gdb.error:
                continue
            for sal in sals or ():
                if sal.symtab is None:
                    continue
                tabela = sal.symtab.linetable()
                for linha in tabela:
                    bloco = gdb.block_for_pc(linha.pc)
                    while bloco is not None and bloco.function is None:
                        bloco = bloco.superblock
                    if bloco is None or bloco.start in vistas:
                        continue
                    vistas.add(bloco.start)
                    instrucoes = arch.disassemble(bloco.start, bloco.end - 1)
                    for i, ins in enumerate(instrucoes):
                        m = alvo.search(ins["asm"])
                        if not m or not re.match(r"\s*(call|bl)\b", ins["asm"]):
                            continue
                        if m.group(1) == "free":
                            Gancho(ins["addr"], self.reg_arg, self.liberou)
                        elif i + 1 < len(instrucoes):
                            Gancho(instrucoes[i + 1]["addr"], self.reg_ret, self.alocou)

    # --- events ----------------------------------------------------------

    def _saiu(self, evento):
        self.terminou = True

    def _parou(self, evento):
        if isinstance(evento, gdb.SignalEvent) and evento.stop_signal != "SIGTRAP":
            self.sinal = evento.stop_signal

    def alocou(self, addr):
        """Stops the program, to watch the new node's fields before the
        program writes them."""
        if self.vigias_liberado and self.vigias_liberado[0].addr == addr:
            self._soltar_liberado()
        self.alocados.append(addr)
        self.nos[addr] = No(len(self.passos))
        self.parar_em_malloc = True
        return True

    def liberou(self, addr):
        no = self.nos.get(addr)
        if no is None and ENTRAR_EM:
            # A node made before the call the trace began at.
            no = self.nos[addr] = No(-1)
            no.escritos = {"valor", "prox"}
        if NOS_LIMITES and no is not None and (no.liberado_em is not None
                                               or addr in self.liberados):
            self.falha = {"tipo": "free_duplo", "endereco": endereco(addr)}
            return True
        if no is not None and no.liberado_em is None:
            no.copia = self._ler_campos(addr, no)
        self.liberados.append(addr)
        return False

    def leu_liberado(self, vigia):
        """A freed node's field read or written by the traced code stops
        the program there."""
        if self.falha is None and rastreado(gdb.newest_frame()):
            self.falha = {"tipo": "uso_depois_do_free", "endereco": endereco(vigia.addr),
                          "campo": vigia.campo}
            return True
        return False

    def _soltar_liberado(self):
        for vigia in self.vigias_liberado:
            if vigia.is_valid():
                vigia.delete()
        self.vigias_liberado = []

    def _vigiar_liberado(self, addr):
        # The last node freed, watched by the debug registers the new nodes
        # leave.
        self._soltar_liberado()
        try:
            for campo in self.no_tipo().fields():
                self.vigias_liberado.append(
                    VigiaLiberado(self, addr + campo.bitpos // 8, addr, campo.name, campo.type))
        except gdb.error:
            self._soltar_liberado()

    def campo_escrito(self, vigia):
        no = self.nos.get(vigia.addr)
        if no is not None and no.liberado_em is None:
            no.escritos.add(vigia.campo)
        self.vigias_a_apagar.append(vigia)

    def retornou(self, chamada, valor):
        self.retornos.append((chamada, valor))

    # --- moving on -------------------------------------------------------

    def avancar(self):
        """Runs to the start of the next line of a traced file. False when
        main has returned or the program has ended."""
        acao = "step"
        while True:
            gdb.execute(acao, to_string=True)
            self._arrumar()
            if self.sinal is not None and NOS_LIMITES and not self.terminou:
                self.falha = {"tipo": "sinal", "sinal": self.sinal}
            if self.falha is not None:
                if not self._ha_frame_rastreado():
                    sinal = self.falha.get("sinal", "")
                    self.fim = {"tipo": "sinal", "sinal": sinal, "frase": {
                        "pt": "o programa parou com o sinal %s no código do teste, depois que a "
                              "função terminou, ao ler o que ela deixou ou retornou: confira os "
                              "ponteiros que ela escreveu." % sinal,
                        "en": "the program stopped with the signal %s in the test's code, after "
                              "the function ended, reading what it left or returned: check the "
                              "pointers it wrote." % sinal}}
                    return False
                return True
            if self.sinal is not None:
                raise Falha("the program stopped with %s%s" % (self.sinal, self._onde()))
            if self.terminou:
                return False
            acao = "step"
            if self.parar_em_malloc:
                # Stopped right after a malloc, in the middle of its line.
                self.parar_em_malloc = False
                self._vigiar_novos()
            elif rastreado(gdb.newest_frame()):
                frame = gdb.newest_frame()
                if frame.pc() == frame.find_sal().pc:
                    if NOS_LIMITES and LIMITE_CHAMADAS and len(self.pilha) >= 10:
                        self._adiantar_recursao(frame)
                    return True
                continue  # in the middle of a line: finish it
            if not rastreado(gdb.newest_frame()):
                if not self._ha_frame_rastreado():
                    if ENTRAR_EM:
                        # On to the next call, if there is one.
                        acao = "continue"
                        continue
                    return False  # main has returned
                acao = "finish"

    def _adiantar_recursao(self, frame):
        """Deep in calls of one function, each with the same arguments as
        its caller: every step from here on would be the same, so the
        program runs on without steps to the limit of calls."""
        nome = frame.name()
        f = frame
        anteriores = None
        for _ in range(10):
            if f is None or f.name() != nome or not rastreado(f):
                return
            argumentos = []
            for simbolo, bloco in simbolos(f):
                if simbolo.is_argument:
                    argumentos.append(str(f.read_var(simbolo, bloco)))
            if anteriores is not None and argumentos != anteriores:
                return
            anteriores = argumentos
            f = f.older()
        arquivo, _ = arquivo_do(frame)
        bp = gdb.Breakpoint("'%s':%s" % (arquivo, nome), internal=True)
        try:
            profundidade = 0
            f = frame
            while f is not None:
                profundidade += rastreado(f)
                f = f.older()
            while profundidade <= LIMITE_CHAMADAS:
                gdb.execute("continue", to_string=True)
                if self.terminou or self.sinal is not None:
                    return
                if self.parar_em_malloc:
                    self.parar_em_malloc = False
                    self._vigiar_novos()
                    continue
                profundidade += 1
        finally:
            if bp.is_valid():
                bp.delete()

    def _ha_frame_rastreado(self):
        frame = gdb.newest_frame()
        while frame is not None and not rastreado(frame):
            frame = frame.older()
        return frame is not None

    def _onde(self):
        try:
            arquivo, linha = arquivo_do(gdb.newest_frame())
            if arquivo:
                return " at %s:%d" % (relativo(arquivo), linha)
        except gdb.error:
            pass
        return ""

    def _arrumar(self):
        for vigia in self.vigias_a_apagar:
            if vigia.is_valid():
                vigia.delete()
            lista = self.vigias.get(vigia.addr, [])
            if vigia in lista:
                lista.remove(vigia)
        self.vigias_a_apagar = []

    def _vigiar_novos(self):
        # An access watchpoint per field: a new node's first access by the
        # program is the write that gives the field its value, even when the
        # value equals the bytes already there.
        for addr in self.alocados:
            no = self.nos[addr]
            if addr in self.vigias or no.liberado_em is not None:
                continue
            if self.sem_vigias or sum(len(v) for v in self.vigias.values()) >= 2:
                # No debug register left: the fields show whatever bytes are
                # there from the allocation on.
                print("passoapasso: more new nodes at once than watchpoints: the node at"
                      " 0x%x shows its bytes before the program writes them" % addr,
                      file=sys.stderr)
                no.escritos = {"valor", "prox"}
                continue
            vigias = []
            try:
                for campo in self.no_tipo().fields():
                    vigias.append(Vigia(self, addr + campo.bitpos // 8, addr, campo.name,
                                        campo.type))
            except gdb.error as erro:
                for v in vigias:
                    v.delete()
                vigias = []
                self.sem_vigias = True
                print("passoapasso: no hardware watchpoints (%s): a new node's fields show"
                      " their bytes from the allocation on" % erro, file=sys.stderr)
                no.escritos = {"valor", "prox"}
            if vigias:
                self.vigias[addr] = vigias

    # --- recording -------------------------------------------------------

    def no_tipo(self):
        if self.no_t is None:
            self.no_t = gdb.lookup_type("No")
        return self.no_t

    def registrar(self):
        k = len(self.passos)
        if k >= PEDIDO["limite_passos"] and NOS_LIMITES:
            self.fim = self._laco()
            return
        if k >= PEDIDO["limite_passos"]:
            raise Falha("more than %d steps: an endless loop? (--limite-passos raises the limit)"
                        % PEDIDO["limite_passos"])
        frames = []
        frame = gdb.newest_frame()
        while frame is not None:
            if rastreado(frame):
                frames.append(frame)
            frame = frame.older()
        frames.reverse()

        retorno = self._sincronizar(frames)
        for addr in self.liberados:
            no = self.nos.get(addr)
            if no is not None and no.liberado_em is None:
                no.liberado_em = k
                for vigia in self.vigias.pop(addr, []):
                    if vigia.is_valid():
                        vigia.delete()
                if NOS_LIMITES:
                    self._vigiar_liberado(addr)
        self.liberados = []
        self.alocados = []

        pilha = []
        raizes = []
        for entrada, frame in zip(self.pilha, frames):
            pilha.append(self._frame(entrada, frame, raizes))
        passo = {
            "arquivo": pilha[-1]["arquivo"],
            "linha": pilha[-1]["linha"],
            "funcao": pilha[-1]["funcao"],
            "pilha": pilha,
            "nos": self._nos(raizes, k),
        }
        saida = self._ler_saida()
        if saida:
            passo["saida"] = saida
        if retorno:
            passo["retorno"] = retorno[-1]
            if len(retorno) > 1:
                passo["retornos"] = retorno
        anterior = self.passos[-1] if self.passos else None
        if (self.falha is not None and anterior is not None
                and (anterior["arquivo"], anterior["linha"], anterior["pilha"][-1]["chamada"])
                == (passo["arquivo"], passo["linha"], passo["pilha"][-1]["chamada"])):
            # The fault is in the middle of the line the last step is about
            # to run: that step is where the trace stops.
            self.passos.pop()
            if "saida" in anterior:
                passo["saida"] = anterior["saida"] + passo.get("saida", "")
        self.passos.append(passo)
        if self.falha is not None:
            self.fim = self._falha(passo)
        elif LIMITE_CHAMADAS and len(pilha) > LIMITE_CHAMADAS and NOS_LIMITES:
            self.fim = self._recursao(pilha)

    # --- how a trace that did not end by itself ends ----------------------

    def _constantes(self, quadros):
        """The arguments (then locals) whose value is the same in all of
        quadros, the frames of one function."""
        nomes = []
        for v in quadros[0]["variaveis"]:
            valores = [next((w["valor"] for w in q["variaveis"] if w["nome"] == v["nome"]), None)
                       for q in quadros]
            if v["valor"] is not None and all(x == v["valor"] for x in valores):
                nomes.append(v["nome"])
        return nomes

    def _recursao(self, pilha):
        funcao = pilha[-1]["funcao"]
        quadros = [q for q in pilha if q["funcao"] == funcao]
        iguais = [v["nome"] for v in quadros[-1]["variaveis"] if v["argumento"]
                  and v["nome"] in self._constantes(quadros)]
        pt = "mais de %d chamadas de %s, uma dentro da outra" % (LIMITE_CHAMADAS, funcao)
        en = "more than %d calls of %s, one inside the other" % (LIMITE_CHAMADAS, funcao)
        if iguais:
            nomes = " e o mesmo ".join(iguais)
            pt += (", todas com o mesmo %s: nenhuma chega mais perto do caso base, e a pilha só "
                   "cresce" % nomes)
            en += ", all with the same %s: none gets closer to the base case, and the stack only " \
                "grows" % " and the same ".join(iguais)
        pt += ". Sem o limite, o programa estouraria a pilha."
        en += ". Without the limit, the program would overflow the stack."
        return {"tipo": "recursao", "funcao": funcao, "chamadas": len(quadros),
                "iguais": iguais, "frase": {"pt": pt, "en": en}}

    def _laco(self):
        # The last steps in the innermost call: the lines they repeat and the
        # variables none of them changes.
        ultimo = self.passos[-1]
        chamada = ultimo["pilha"][-1]["chamada"]
        funcao = ultimo["funcao"]
        janela = [p for p in self.passos[-200:] if p["pilha"][-1]["chamada"] == chamada]
        limite = PEDIDO["limite_passos"]
        if len(janela) < 100:
            # Many calls, none of them long: not a loop, a long case.
            return {"tipo": "limite", "funcao": funcao, "frase": {
                "pt": "este caso tem mais de %d passos: a página mostra só os primeiros %d."
                      % (limite, limite),
                "en": "this case takes more than %d steps: the page shows the first %d only."
                      % (limite, limite)}}
        linhas = sorted({p["linha"] for p in janela})
        iguais = self._constantes([p["pilha"][-1] for p in janela])
        # Of those, the ones the loop's condition tests, where it names some.
        fonte = ler_linhas(os.path.join(RAIZ, ultimo["arquivo"]))
        testados = set()
        for linha in linhas:
            texto = fonte[linha - 1]
            if re.search(r"\b(while|for)\b", texto):
                testados |= set(re.findall(r"[A-Za-z_]\w*", texto))
        if testados & set(iguais):
            iguais = [nome for nome in iguais if nome in testados]
        if len(linhas) == 1:
            onde_pt = "a linha %d se repete" % linhas[0]
            onde_en = "line %d repeats" % linhas[0]
        else:
            onde_pt = "as linhas %d a %d se repetem" % (linhas[0], linhas[-1])
            onde_en = "lines %d to %d repeat" % (linhas[0], linhas[-1])
        pt = "mais de %d passos sem que %s termine: %s" % (limite, funcao, onde_pt)
        en = "more than %d steps without %s ending: %s" % (limite, funcao, onde_en)
        # Only where something stayed the same does the sentence blame it.
        if iguais:
            pt += (", sempre com o mesmo %s. Um laço que não muda o que a sua condição testa "
                   "não termina." % " e o mesmo ".join(iguais))
            en += (", always with the same %s. A loop that does not change what its condition "
                   "tests never ends." % " and the same ".join(iguais))
        else:
            pt += "."
            en += "."
        return {"tipo": "laco", "funcao": funcao, "linhas": linhas, "iguais": iguais,
                "frase": {"pt": pt, "en": en}}

    def _falha(self, passo):
        falha = dict(self.falha)
        quadro = passo["pilha"][-1]
        fonte = ler_linhas(os.path.join(RAIZ, passo["arquivo"]))[passo["linha"] - 1]
        usados = set(re.findall(r"([A-Za-z_]\w*)\s*->", fonte))
        usados |= set(re.findall(r"\*\s*([A-Za-z_]\w*)", fonte))
        if falha["tipo"] == "free_duplo":
            usados |= set(re.findall(r"[A-Za-z_]\w*", fonte))
        marcadas = []
        for v in quadro["variaveis"]:
            if v["nome"] not in usados or not isinstance(v["valor"], str):
                continue
            if falha["tipo"] in ("uso_depois_do_free", "free_duplo") and v["valor"] == falha["endereco"]:
                marcadas.append(v["nome"])
            elif falha["tipo"] == "sinal" and (v["valor"] == "nullptr"
                                               or re.fullmatch(r"0x(fe){4,}|0x(aa){4,}", v["valor"])):
                marcadas.append(v["nome"])
        falha["chamada"] = quadro["chamada"]
        falha["variaveis"] = marcadas
        if falha["tipo"] == "uso_depois_do_free":
            qual = (" por %s" % marcadas[0]) if marcadas else ""
            qual_en = (" through %s" % marcadas[0]) if marcadas else ""
            pt = ("esta linha usa um nó que já foi liberado com free%s (o campo %s): depois do free, "
                  "a memória do nó não é mais sua, e ler ou escrever nela é um erro, mesmo que às "
                  "vezes pareça funcionar." % (qual, falha["campo"]))
            en = ("this line uses a node already freed with free%s (its field %s): after the free, "
                  "the node's memory is no longer yours, and reading or writing it is a bug, even "
                  "when it seems to work." % (qual_en, falha["campo"]))
        elif falha["tipo"] == "free_duplo":
            pt = ("esta linha chama free para um nó que já tinha sido liberado: cada nó é liberado "
                  "uma vez só.")
            en = "this line calls free on a node already freed: each node is freed once only."
        elif marcadas and quadro_valor(quadro, marcadas[0]) != "nullptr":
            # The bytes the kit's compiler gives a local declared without a value.
            pt = ("o programa caiu nesta linha (%s): %s não recebeu valor antes de ser usado, e "
                  "guarda só os bytes que o compilador põe numa variável sem valor inicial (%s). "
                  "Dê a ele um valor (o endereço de um nó, ou nullptr) logo ao declarar, e só use "
                  "%s-> quando ele apontar para um nó."
                  % (falha["sinal"], marcadas[0], quadro_valor(quadro, marcadas[0]), marcadas[0]))
            en = ("the program crashed on this line (%s): %s was given no value before being "
                  "used, and holds only the bytes the compiler puts in a variable with no initial "
                  "value (%s). Give it a value (a node's address, or nullptr) where it is declared, "
                  "and only use %s-> when it points at a node."
                  % (falha["sinal"], marcadas[0], quadro_valor(quadro, marcadas[0]), marcadas[0]))
        elif marcadas:
            pt = ("o programa caiu nesta linha (%s): %s é nullptr, e não há nó em nullptr para "
                  "ler ou escrever. Antes de usar %s->, confira se ele pode ser nullptr aqui."
                  % (falha["sinal"], marcadas[0], marcadas[0]))
            en = ("the program crashed on this line (%s): %s is nullptr, and there is no node at "
                  "nullptr to read or write. Before using %s->, check whether it can be nullptr here."
                  % (falha["sinal"], marcadas[0], marcadas[0]))
        else:
            pt = "o programa parou nesta linha com o sinal %s." % falha["sinal"]
            en = "the program stopped on this line with the signal %s." % falha["sinal"]
        falha["frase"] = {"pt": pt, "en": en}
        return falha

    def _sincronizar(self, frames):
        retorno = []
        for chamada, valor in self.retornos:
            if not self.pilha or self.pilha[-1]["chamada"] != chamada:
                raise Falha("call %d returned, but it is not the innermost one" % chamada)
            entrada = self.pilha.pop()
            r = {"chamada": chamada, "funcao": entrada["funcao"]}
            if valor is not None:
                r["valor"] = valor
            retorno.append(r)
        self.retornos = []
        for entrada, frame in zip(self.pilha, frames):
            if entrada["funcao"] != frame.name():
                raise Falha("the stack changed without a return: %s where %s was"
                            % (frame.name(), entrada["funcao"]))
        if len(self.pilha) > len(frames):
            raise Falha("%s left without returning" % self.pilha[-1]["funcao"])
        for frame in frames[len(self.pilha):]:
            self.chamadas += 1
            entrada = {"chamada": self.chamadas, "funcao": frame.name(), "linha": None,
                       "linhas": set(), "visiveis": {}}
            if self.pilha:
                AoRetornar(self, frame, self.chamadas)
            self.pilha.append(entrada)
        return retorno

    def _verificar_compilacao(self, arquivo):
        if arquivo in self.produtores:
            return
        info = gdb.execute("info source", to_string=True)
        m = re.search(r"^Producer is (.*)\.$", info, re.M)
        produtor = m.group(1) if m else ""
        niveis = re.findall(r"(?:^|\s)-O(\S*)", produtor)
        if niveis and niveis[-1] not in ("0",):
            raise Falha("%s was compiled with -O%s: the tracer needs -O0 -g"
                        % (relativo(arquivo), niveis[-1]))
        self.produtores[arquivo] = produtor

    def _frame(self, entrada, frame, raizes):
        arquivo, linha = arquivo_do(frame)
        if frame == gdb.newest_frame():
            self._verificar_compilacao(arquivo)
        self.arquivos.add(arquivo)
        saiu_de = entrada["linha"] if entrada["linha"] not in (None, linha) else None
        entrada["linha"] = linha
        entrada["linhas"].add(linha)

        variaveis = []
        visiveis = {}
        for simbolo, bloco in simbolos(frame):
            # A local shows once the frame reaches its declaration, with no
            # value (null) until the frame has run the line that declares it.
            chave = (simbolo.name, simbolo.line)
            if simbolo.is_argument:
                iniciada = True
            elif chave in entrada["visiveis"] or saiu_de == simbolo.line:
                iniciada = entrada["visiveis"].get(chave, False) or saiu_de == simbolo.line
            elif linha == simbolo.line or any(simbolo.line <= l < linha for l in entrada["linhas"]):
                iniciada = False
            else:
                continue
            visiveis[chave] = iniciada
            codificado = None
            onde = None
            if iniciada:
                valor = frame.read_var(simbolo, bloco)
                # Where the variable lives, so that a reference to it can be
                # drawn as an arrow to it; a reference lives nowhere of its own.
                if (valor.address is not None and valor.type.strip_typedefs().code
                        not in (gdb.TYPE_CODE_REF, gdb.TYPE_CODE_RVALUE_REF)):
                    onde = endereco(int(valor.address))
                if valor.is_optimized_out:
                    raise Falha("%s in %s is optimized out: build with -O0 -g"
                                % (simbolo.name, frame.name()))
                try:
                    codificado = codificar(valor, raizes)
                except gdb.MemoryError:
                    pass  # a reference to memory that cannot be read: unknown
            variavel = {"nome": simbolo.name, "tipo": str(simbolo.type),
                        "valor": codificado, "argumento": simbolo.is_argument}
            if onde is not None:
                variavel["endereco"] = onde
            variaveis.append(variavel)
        entrada["visiveis"] = visiveis
        return {"funcao": frame.name(), "chamada": entrada["chamada"],
                "arquivo": relativo(arquivo), "linha": linha, "variaveis": variaveis}

    def _ler_campos(self, addr, no):
        ponteiro = gdb.Value(addr).cast(self.no_tipo().pointer())
        try:
            alvo = ponteiro.dereference()
            valor = int(alvo["valor"]) if "valor" in no.escritos else None
            prox = int(alvo["prox"]) if "prox" in no.escritos else None
        except gdb.MemoryError:
            return None
        return valor, prox

    def _nos(self, raizes, k):
        """The nodes reachable from the frames, each chain walked whole before
        the next pointer's, so a list's nodes come in its order."""
        nos = []
        vistos = set()
        for raiz in raizes:
            addr = raiz
            while addr and addr not in vistos:
                vistos.add(addr)
                no = self.nos.get(addr)
                if no is None:
                    # A node the tracer did not see allocated: read as it stands.
                    no = No(-1)
                    no.escritos = {"valor", "prox"}
                if no.liberado_em is not None:
                    if no.copia is None:
                        break
                    valor, prox = no.copia
                    estado = "liberado"
                    seguinte = 0  # its bytes are the allocator's now
                else:
                    campos = self._ler_campos(addr, no)
                    if campos is None:
                        break
                    valor, prox = campos
                    estado = "novo" if no.alocado_em == k else "vivo"
                    seguinte = prox or 0
                nos.append({"endereco": endereco(addr), "valor": valor,
                            "prox": None if prox is None else endereco(prox),
                            "estado": estado})
                if len(nos) > 100000:
                    raise Falha("more than 100000 nodes reachable")
                addr = seguinte
        return nos

    def _ler_saida(self):
        return self.decodificador.decode(self.stdout.read())

    def terminar(self):
        # What is written after main returns (nothing, in these programs)
        # belongs to the last step.
        for b in gdb.breakpoints():
            b.delete()
        self._soltar_liberado()
        if self.fim is not None and not self.terminou:
            gdb.execute("kill", to_string=True)
        elif not self.terminou:
            gdb.execute("continue", to_string=True)
        resto = self.decodificador.decode(self.stdout.read(), final=True)
        if resto and self.passos:
            self.passos[-1]["saida"] = self.passos[-1].get("saida", "") + resto
        return {
            "executavel": os.path.basename(PEDIDO["programa"]),
            "fontes": {relativo(a): ler_linhas(a) for a in sorted(self.arquivos, key=relativo)},
            "passos": self.passos,
        }


class Gancho(gdb.Breakpoint):
    """A breakpoint at pc that hands a register's value, when not null, to
    acao; it stops the program when acao answers True."""

    def __init__(self, pc, registro, acao):
        super().__init__("*0x%x" % pc, internal=True)
        self.registro = registro
        self.acao = acao

    def stop(self):
        addr = int(gdb.newest_frame().read_register(self.registro))
        return bool(addr) and self.acao(addr)


class Vigia(gdb.Breakpoint):
    def __init__(self, rastreador, onde, addr, campo, tipo):
        super().__init__("*(%s *) 0x%x" % (tipo, onde), gdb.BP_WATCHPOINT, gdb.WP_ACCESS,
                         internal=True)
        self.rastreador = rastreador
        self.addr = addr
        self.campo = campo

    def stop(self):
        self.rastreador.campo_escrito(self)
        return False


class VigiaLiberado(Vigia):
    """A field of a freed node: reading it ends the trace."""

    def stop(self):
        return self.rastreador.leu_liberado(self)


class AoRetornar(gdb.FinishBreakpoint):
    def __init__(self, rastreador, frame, chamada):
        super().__init__(frame, internal=True)
        self.rastreador = rastreador
        self.chamada = chamada

    def stop(self):
        valor = self.return_value
        self.rastreador.retornou(self.chamada, None if valor is None else codificar(valor, []))
        return False


def quadro_valor(quadro, nome):
    """The recorded value of a frame's variable."""
    return next((v["valor"] for v in quadro["variaveis"] if v["nome"] == nome), None)


def simbolos(frame):
    """The frame's arguments, then its locals in the order declared; an inner
    block's name hides an outer one's. Compiler-made names (__for_range, ...)
    are left out."""
    argumentos, locais, nomes = [], [], set()
    bloco = frame.block()
    while bloco is not None:
        for simbolo in bloco:
            if simbolo.name.startswith("__") or simbolo.name in nomes:
                continue
            if simbolo.is_argument:
                nomes.add(simbolo.name)
                argumentos.append((simbolo, bloco))
            elif simbolo.is_variable and simbolo.addr_class != gdb.SYMBOL_LOC_STATIC:
                nomes.add(simbolo.name)
                locais.append((simbolo, bloco))
        if bloco.function is not None:
            break
        bloco = bloco.superblock
    locais.sort(key=lambda par: (par[0].line, par[0].name))
    return argumentos + locais


def e_no(tipo):
    tipo = tipo.strip_typedefs().unqualified()
    return tipo.code == gdb.TYPE_CODE_STRUCT and tipo.tag == "No"


def codificar(valor, raizes):
    """A value as the trace shows it; the addresses of the nodes it points at
    are appended to raizes."""
    tipo = valor.type.strip_typedefs()
    codigo = tipo.code
    if codigo in (gdb.TYPE_CODE_REF, gdb.TYPE_CODE_RVALUE_REF):
        alvo = valor.referenced_value()
        return {"ref": endereco(int(alvo.address)), "valor": codificar(alvo, raizes)}
    if codigo == gdb.TYPE_CODE_PTR:
        addr = int(valor)
        if addr and e_no(tipo.target()):
            raizes.append(addr)
        return endereco(addr)
    if codigo == gdb.TYPE_CODE_BOOL:
        return bool(valor)
    if codigo in (gdb.TYPE_CODE_INT, gdb.TYPE_CODE_CHAR, gdb.TYPE_CODE_ENUM):
        return int(valor)
    if codigo == gdb.TYPE_CODE_FLT:
        x = float(valor)
        if math.isnan(x):
            return "nan"
        if math.isinf(x):
            return "inf" if x > 0 else "-inf"
        return x
    if codigo in (gdb.TYPE_CODE_STRUCT, gdb.TYPE_CODE_UNION):
        return {campo.name: codificar(valor[campo], raizes) for campo in tipo.fields()
                if not campo.is_base_class and hasattr(campo, "bitpos")}
    if codigo == gdb.TYPE_CODE_ARRAY:
        inicio, fim = tipo.range()
        return [codificar(valor[i], raizes) for i in range(inicio, fim + 1)]
    return str(valor)


def ler_linhas(caminho):
    with open(caminho, encoding="utf-8", newline="") as arquivo:
        return arquivo.read().splitlines()


_PROJETO = None


def arquivos_do_projeto():
    """The project's C++ sources and headers, outside build trees."""
    global _PROJETO
    if _PROJETO is None:
        _PROJETO = []
        for pasta, subpastas, arquivos in os.walk(RAIZ):
            subpastas[:] = sorted(s for s in subpastas
                                  if not s.startswith(".") and not s.startswith("build")
                                  and s != "node_modules")
            for nome in sorted(arquivos):
                if nome.endswith((".cpp", ".h", ".hpp", ".cc")):
                    _PROJETO.append(os.path.realpath(os.path.join(pasta, nome)))
    return _PROJETO


def principal():
    rastreador = Rastreador()
    rastreador.iniciar()
    while True:
        rastreador.registrar()
        if rastreador.fim is not None or not rastreador.avancar():
            break
    resultado = rastreador.terminar()
    if rastreador.fim is not None:
        resultado["fim"] = rastreador.fim
    cena = PEDIDO.get("cena")
    if cena is not None:
        # The scene whole, as the script a page loads: the page of one case
        # holds it inline, so no "</" may close its <script> early.
        texto = json.dumps(dict({"formato": 1, "cena": cena["nome"], "titulo": cena["titulo"]},
                                caso=cena["caso"], **resultado),
                           ensure_ascii=False, separators=(",", ":")).replace("</", "<\\/")
        texto = ("window.PASSO_CENAS = window.PASSO_CENAS || {};\n"
                 "window.PASSO_CENAS[%s] = %s;\n" % (json.dumps(cena["nome"]), texto))
    else:
        texto = json.dumps(resultado, ensure_ascii=False)
    with open(PEDIDO["resultado"], "w", encoding="utf-8") as arquivo:
        arquivo.write(texto)


try:
    principal()
except Exception as erro:  # noqa: BLE001 - any failure must end gdb with status 1
    if not isinstance(erro, (Falha, gdb.error)):
        import traceback
        traceback.print_exc()
    print("passoapasso: %s" % erro, file=sys.stderr)
    sys.stderr.flush()
    gdb.execute("quit 1")
