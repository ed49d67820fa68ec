// The stepping page: loads a recorded scene (cenas/<cena>.js), and for the
// chosen step shows the source line, the stack and heap drawn by desenho.js,
// the call tree when the scene recurses, and the output so far. Nothing here
// knows how a list works: every picture comes from the trace.
(function () {
    "use strict";

    var TEXTOS = {
        pt: {
            titulo: "Passo a passo",
            cena: "Cena",
            controles: "Controles",
            inicio: "Início",
            anterior: "Anterior",
            proximo: "Próximo",
            fim: "Fim",
            inicioAria: "Ir para o início",
            anteriorAria: "Passo anterior",
            proximoAria: "Próximo passo",
            fimAria: "Ir para o fim",
            passo: "Passo",
            contador: "Passo {i} de {n}",
            onde: "{arquivo}, linha {linha}, em {funcao}",
            codigo: "Código",
            memoria: "Pilha e memória",
            saida: "Saída",
            arvore: "Árvore de chamadas",
            salvar: "Salvar SVG",
            salvarArvore: "Salvar árvore (SVG)",
            saidaVazia: "(nada foi impresso até aqui)",
            carregando: "Carregando a cena…",
            semCena: "Não foi possível carregar cenas/{cena}.js. As cenas são geradas pelo comando que o README indica.",
            desenho: "Pilha e memória no passo {i}",
            desenhoArvore: "Árvore de chamadas até o passo {i}",
            ajuda: "Teclas: → próximo passo, ← passo anterior, Home início, End fim. A linha marcada no código é a próxima a ser executada. “nó 3” é o terceiro nó que apareceu nesta cena; as setas azuis saem das variáveis da pilha que apontam para nós; “?” é uma variável ou um campo que ainda não recebeu valor.",
        },
        en: {
            titulo: "Step by step",
            cena: "Scene",
            controles: "Controls",
            inicio: "Start",
            anterior: "Back",
            proximo: "Next",
            fim: "End",
            inicioAria: "Go to the start",
            anteriorAria: "Previous step",
            proximoAria: "Next step",
            fimAria: "Go to the end",
            passo: "Step",
            contador: "Step {i} of {n}",
            onde: "{arquivo}, line {linha}, in {funcao}",
            codigo: "Code",
            memoria: "Stack and memory",
            saida: "Output",
            arvore: "Call tree",
            salvar: "Save SVG",
            salvarArvore: "Save tree (SVG)",
            saidaVazia: "(nothing printed so far)",
            carregando: "Loading the scene…",
            semCena: "Could not load cenas/{cena}.js. The scenes are made by the command the README gives.",
            desenho: "Stack and memory at step {i}",
            desenhoArvore: "Call tree up to step {i}",
            ajuda: "Keys: → next step, ← previous step, Home start, End end. The line marked in the code is the next one to run. “node 3” is the third node that appeared in this scene; the blue arrows start at the stack variables that point at nodes; “?” is a variable or a field that has no value yet.",
        },
    };

    var $ = function (id) { return document.getElementById(id); };
    var estado = {
        lingua: "pt",
        cena: null,
        dados: null,
        indice: 0,
        arquivo: null,
        saidas: null,
        rotulos: null,
        medidas: null,
        recursiva: false,
        comNos: false,
    };

    function t(chave, valores) {
        var s = TEXTOS[estado.lingua][chave];
        Object.keys(valores || {}).forEach(function (k) { s = s.split("{" + k + "}").join(valores[k]); });
        return s;
    }

    // localStorage may be missing or refuse access (file:// in some
    // browsers): the choice then lives only in the address.
    function guardado() {
        try { return window.localStorage.getItem("passo-a-passo.lingua"); } catch (e) { return null; }
    }

    function guarda(lingua) {
        try { window.localStorage.setItem("passo-a-passo.lingua", lingua); } catch (e) { /* kept in the hash */ }
    }

    function leEndereco() {
        var r = {};
        location.hash.replace(/^#/, "").split("&").forEach(function (par) {
            var i = par.indexOf("=");
            if (i > 0) r[decodeURIComponent(par.slice(0, i))] = decodeURIComponent(par.slice(i + 1));
        });
        return r;
    }

    // The address follows the step, but not on every step: browsers throttle
    // a page that rewrites its address hundreds of times in a few seconds,
    // which a held arrow key would do.
    var escrita = null;
    function escreveEndereco(agora) {
        clearTimeout(escrita);
        if (!agora) {
            escrita = setTimeout(function () { escreveEndereco(true); }, 300);
            return;
        }
        var h = "#cena=" + encodeURIComponent(estado.cena) + "&passo=" + (estado.indice + 1) + "&lingua=" + estado.lingua;
        if (location.hash === h) return;
        try {
            history.replaceState(null, "", h);
        } catch (e) {
            location.replace(h);
        }
    }

    function aplicaLingua() {
        document.documentElement.lang = estado.lingua === "pt" ? "pt-BR" : "en";
        document.querySelectorAll("[data-t]").forEach(function (el) { el.textContent = t(el.getAttribute("data-t")); });
        document.querySelectorAll("[data-t-aria]").forEach(function (el) {
            el.setAttribute("aria-label", t(el.getAttribute("data-t-aria")));
        });
        document.querySelectorAll("#cena option").forEach(function (op) {
            op.textContent = op.getAttribute("data-" + estado.lingua);
        });
        $("lingua-pt").setAttribute("aria-pressed", String(estado.lingua === "pt"));
        $("lingua-en").setAttribute("aria-pressed", String(estado.lingua === "en"));
        document.title = t("titulo");
    }

    function mudaLingua(lingua) {
        if (lingua !== "pt" && lingua !== "en") return;
        estado.lingua = lingua;
        guarda(lingua);
        aplicaLingua();
        if (estado.dados) {
            mostra();
            escreveEndereco(true);
        }
    }

    function aviso(texto) {
        var el = $("aviso");
        el.textContent = texto || "";
        el.hidden = !texto;
    }

    window.PASSO_CENAS = window.PASSO_CENAS || {};

    // A scene's file sets window.PASSO_CENAS[cena]; a script element loads it
    // from file:// as well as from a web server, where fetch would not.
    function carrega(cena, pronto) {
        if (window.PASSO_CENAS[cena]) {
            pronto(window.PASSO_CENAS[cena]);
            return;
        }
        aviso(t("carregando"));
        var s = document.createElement("script");
        s.src = "cenas/" + encodeURIComponent(cena) + ".js";
        s.onload = function () {
            if (window.PASSO_CENAS[cena]) {
                aviso("");
                pronto(window.PASSO_CENAS[cena]);
            } else {
                aviso(t("semCena", { cena: cena }));
            }
        };
        s.onerror = function () { aviso(t("semCena", { cena: cena })); };
        document.head.appendChild(s);
    }

    function abreCena(cena, indice) {
        var opcao = $("cena").querySelector('option[value="' + cena + '"]');
        if (!opcao) cena = $("cena").options[0].value;
        $("cena").value = cena;
        carrega(cena, function (dados) {
            estado.cena = cena;
            estado.dados = dados;
            estado.arquivo = null;
            estado.rotulos = Desenho.rotulos(dados);
            estado.medidas = Desenho.medidas(dados);
            estado.recursiva = Desenho.temRecursao(dados);
            estado.comNos = dados.passos.some(function (p) { return p.nos && p.nos.length > 0; });
            // Output so far is a prefix of everything the program wrote.
            var tudo = "";
            var fins = dados.passos.map(function (p) {
                tudo += p.saida || "";
                return tudo.length;
            });
            estado.saidas = { tudo: tudo, fins: fins };
            $("passo").max = String(dados.passos.length - 1);
            $("painel-arvore").hidden = !estado.recursiva;
            $("salvar-arvore").hidden = !estado.recursiva;
            $("paineis").className = estado.recursiva ? "com-arvore" : "";
            vaiPara(Math.min(Math.max(indice || 0, 0), dados.passos.length - 1));
        });
    }

    function vaiPara(i) {
        if (!estado.dados) return;
        var n = estado.dados.passos.length;
        estado.indice = Math.min(Math.max(i, 0), n - 1);
        mostra();
    }

    function mostraCodigo(passo) {
        var pre = $("codigo");
        if (estado.arquivo !== passo.arquivo) {
            estado.arquivo = passo.arquivo;
            var linhas = estado.dados.fontes[passo.arquivo] || [];
            var largura = String(linhas.length).length;
            pre.textContent = "";
            linhas.forEach(function (texto, k) {
                var l = document.createElement("span");
                l.className = "linha";
                l.setAttribute("data-linha", String(k + 1));
                var n = document.createElement("span");
                n.className = "numero";
                n.setAttribute("aria-hidden", "true");
                n.textContent = String(k + 1).padStart(largura, " ") + "  ";
                l.appendChild(n);
                l.appendChild(document.createTextNode(texto + "\n"));
                pre.appendChild(l);
            });
        }
        pre.querySelectorAll(".atual, .chamador").forEach(function (el) {
            el.classList.remove("atual", "chamador");
            el.removeAttribute("aria-current");
        });
        // Lines where the outer frames wait for the call they made.
        passo.pilha.slice(0, -1).forEach(function (q) {
            if (q.arquivo !== passo.arquivo) return;
            var el = pre.querySelector('[data-linha="' + q.linha + '"]');
            if (el) el.classList.add("chamador");
        });
        var atual = pre.querySelector('[data-linha="' + passo.linha + '"]');
        if (atual) {
            atual.classList.remove("chamador");
            atual.classList.add("atual");
            atual.setAttribute("aria-current", "step");
        }
        $("onde").textContent = t("onde", { arquivo: passo.arquivo, linha: passo.linha, funcao: passo.funcao });
    }

    // Scrolls the box, and only the box, so that el is in view.
    function mostraDentro(caixa, el) {
        var topo = el.offsetTop - caixa.offsetTop;
        var fundo = topo + el.offsetHeight;
        if (topo < caixa.scrollTop + 8 || fundo > caixa.scrollTop + caixa.clientHeight - 8) {
            caixa.scrollTop = Math.max(0, topo - caixa.clientHeight / 3);
        }
    }

    function larguraDoDesenho() {
        var w = $("desenho").clientWidth;
        return Math.max(300, w > 0 ? w - 4 : 880);
    }

    // On the page the code pane shows the line; a saved picture carries it.
    function svgDoPasso(paraSalvar) {
        return Desenho.desenhaPasso(estado.dados, estado.indice, {
            lingua: estado.lingua,
            rotulos: estado.rotulos,
            medidas: estado.medidas,
            heap: estado.comNos,
            // A saved picture is as wide as the pages' pictures, whatever the window.
            largura: paraSalvar ? 880 : larguraDoDesenho(),
            cabecalho: !!paraSalvar,
        });
    }

    function svgDaArvore() {
        return Desenho.desenhaChamadas(estado.dados, estado.indice, {
            lingua: estado.lingua,
            rotulos: estado.rotulos,
            cadeia: false,
        });
    }

    function mostra() {
        var dados = estado.dados;
        var i = estado.indice;
        var passo = dados.passos[i];
        var n = dados.passos.length;
        $("passo").value = String(i);
        $("passo").setAttribute("aria-valuetext", t("contador", { i: i + 1, n: n }));
        $("contador").textContent = t("contador", { i: i + 1, n: n });
        $("inicio").disabled = $("anterior").disabled = i === 0;
        $("fim").disabled = $("proximo").disabled = i === n - 1;
        mostraCodigo(passo);

        var desenho = $("desenho");
        desenho.innerHTML = svgDoPasso();
        desenho.firstChild.setAttribute("aria-label", t("desenho", { i: i + 1 }));

        var saida = $("saida");
        var texto = estado.saidas.tudo.slice(0, estado.saidas.fins[i]);
        saida.textContent = texto;
        saida.classList.toggle("vazia", texto === "");
        saida.setAttribute("data-vazia", t("saidaVazia"));
        saida.scrollTop = saida.scrollHeight;

        if (estado.recursiva) {
            var arvore = $("arvore");
            arvore.innerHTML = svgDaArvore();
            arvore.firstChild.setAttribute("aria-label", t("desenhoArvore", { i: i + 1 }));
            var atual = arvore.querySelector('.chamada[data-chamada="' + (passo.pilha.length ? passo.pilha[passo.pilha.length - 1].chamada : "") + '"]');
            if (atual) {
                var caixa = arvore;
                var topo = atual.getBBox().y;
                if (topo < caixa.scrollTop || topo > caixa.scrollTop + caixa.clientHeight - 40) {
                    caixa.scrollTop = Math.max(0, topo - caixa.clientHeight / 3);
                }
            }
        }
        // Scrolled last, once the panes around have their final size.
        var linha = $("codigo").querySelector(".atual");
        if (linha) mostraDentro($("codigo"), linha);
        escreveEndereco();
    }

    // Hands the browser a file to save, from memory.
    function baixa(nome, svg) {
        var blob = new Blob(['<?xml version="1.0" encoding="UTF-8"?>\n' + svg], { type: "image/svg+xml" });
        var url = URL.createObjectURL(blob);
        var a = document.createElement("a");
        a.href = url;
        a.download = nome;
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function () { URL.revokeObjectURL(url); }, 1000);
    }

    function nomeDoArquivo(sufixo) {
        return estado.cena + "-passo-" + (estado.indice + 1) + sufixo + ".svg";
    }

    function liga() {
        $("inicio").addEventListener("click", function () { vaiPara(0); });
        $("anterior").addEventListener("click", function () { vaiPara(estado.indice - 1); });
        $("proximo").addEventListener("click", function () { vaiPara(estado.indice + 1); });
        $("fim").addEventListener("click", function () { vaiPara(Infinity); });
        $("passo").addEventListener("input", function () { vaiPara(Number($("passo").value)); });
        $("cena").addEventListener("change", function () { abreCena($("cena").value, 0); });
        $("lingua-pt").addEventListener("click", function () { mudaLingua("pt"); });
        $("lingua-en").addEventListener("click", function () { mudaLingua("en"); });
        $("salvar").addEventListener("click", function () { baixa(nomeDoArquivo(""), svgDoPasso(true)); });
        $("salvar-arvore").addEventListener("click", function () { baixa(nomeDoArquivo("-arvore"), svgDaArvore()); });
        document.addEventListener("keydown", function (e) {
            if (e.altKey || e.ctrlKey || e.metaKey) return;
            var alvo = e.target;
            // The slider and the scene list answer these keys themselves.
            if (alvo && (alvo.tagName === "SELECT" || alvo.tagName === "INPUT")) return;
            var para = {
                ArrowRight: estado.indice + 1,
                ArrowLeft: estado.indice - 1,
                PageDown: estado.indice + 10,
                PageUp: estado.indice - 10,
                Home: 0,
                End: Infinity,
            }[e.key];
            if (para === undefined) return;
            e.preventDefault();
            vaiPara(para);
        });
        window.addEventListener("hashchange", function () {
            clearTimeout(escrita);
            var h = leEndereco();
            if (h.lingua && h.lingua !== estado.lingua) mudaLingua(h.lingua);
            var indice = h.passo ? Number(h.passo) - 1 : 0;
            if (h.cena && h.cena !== estado.cena) abreCena(h.cena, indice);
            else if (h.passo && indice !== estado.indice) vaiPara(indice);
        });
        window.addEventListener("pagehide", function () { if (estado.dados) escreveEndereco(true); });
        var espera = null;
        window.addEventListener("resize", function () {
            clearTimeout(espera);
            espera = setTimeout(function () { if (estado.dados) mostra(); }, 150);
        });
    }

    var h = leEndereco();
    estado.lingua = h.lingua === "en" || h.lingua === "pt" ? h.lingua : guardado() === "en" ? "en" : "pt";
    aplicaLingua();
    liga();
    abreCena(h.cena || $("cena").options[0].value, h.passo ? Number(h.passo) - 1 : 0);

    // For the browser test and for whoever scripts the page.
    window.Passo = {
        vaiPara: vaiPara,
        svgDoPasso: function () { return svgDoPasso(true); },
        svgDaArvore: function () { return svgDaArvore(); },
        estado: function () { return { cena: estado.cena, indice: estado.indice, lingua: estado.lingua,
            passos: estado.dados ? estado.dados.passos.length : 0 }; },
    };
})();
