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
            pular: "Pular chamada",
            sair: "Sair da função",
            chamadasDe: "Chamadas de",
            inicioAria: "Ir para o início",
            anteriorAria: "Passo anterior",
            proximoAria: "Próximo passo",
            fimAria: "Ir para o fim",
            pularAria: "Próxima linha desta função, sem entrar nas chamadas",
            sairAria: "Sair da função: até voltar a quem a chamou",
            chamadaAnteriorAria: "Chamada anterior da função escolhida",
            chamadaProximaAria: "Próxima chamada da função escolhida",
            passo: "Passo",
            contador: "Passo {i} de {n}",
            onde: "{arquivo}, linha {linha}, em {funcao}",
            codigo: "Código",
            memoria: "Pilha e heap",
            saida: "Saída",
            arvore: "Árvore de chamadas",
            salvar: "Salvar o desenho em SVG",
            salvarPng: "Salvar o desenho em PNG, para slides",
            salvarArvore: "Salvar a árvore em SVG",
            salvarArvorePng: "Salvar a árvore em PNG, para slides",
            saidaVazia: "(nada foi impresso até aqui)",
            carregando: "Carregando a cena…",
            semCena: "Não foi possível carregar cenas/{cena}.js. As cenas são geradas pelo comando que o README indica.",
            desenho: "Pilha e heap no passo {i}",
            desenhoArvore: "Árvore de chamadas até o passo {i}",
            casoNome: "caso",
            casoChamada: "chamada",
            casoAntes: "antes",
            casoFim: "no fim",
            casoVaAoFim: "o botão Fim (ou a tecla End) leva ao último passo, onde aparece o que houve",
            casoHouve: "o que houve",
            casoTerminou: "a função terminou; o teste conferiu o resultado",
            casoEsperado: "esperado",
            casoObtido: "obtido",
            casoVerificador: "o verificador",
            teclas: "Teclas: → próximo passo, ← passo anterior, ↓ próxima linha desta função (pula as chamadas), ↑ linha anterior desta função, S sai da função, Shift+S volta à linha que a chamou, C próxima chamada da função escolhida em “Chamadas de”, Shift+C chamada anterior, Home início, End fim.",
            ajuda: "Como ler: a linha amarela é a próxima a ser executada; a laranja é a que acabou de rodar, e os valores que ela mudou aparecem com fundo laranja. Uma linha azul-clara é a de quem chamou a função atual: a chamada fica esperando ali até a função terminar. “nó 3 (4)” é o terceiro nó criado nesta cena, que guarda o valor 4. As setas azuis saem das variáveis da pilha que apontam para nós; a seta roxa sai de uma referência e chega à variável a que ela se refere. Um nó verde, marcado “novo”, acabou de ser criado pelo malloc. Um nó cinza e riscado, marcado “liberado”, já passou pelo free; uma seta vermelha tracejada é um ponteiro que ainda guarda o endereço dele, e acessar o nó por esse ponteiro (com ->) é um erro. “?” é uma variável ou um campo que ainda não recebeu valor.",
        },
        en: {
            titulo: "Step by step",
            cena: "Scene",
            controles: "Controls",
            inicio: "Start",
            anterior: "Back",
            proximo: "Next",
            fim: "End",
            pular: "Step over",
            sair: "Step out",
            chamadasDe: "Calls of",
            inicioAria: "Go to the start",
            anteriorAria: "Previous step",
            proximoAria: "Next step",
            fimAria: "Go to the end",
            pularAria: "Next line of this function, without going into calls",
            sairAria: "Step out: run until the caller is back",
            chamadaAnteriorAria: "Previous call of the chosen function",
            chamadaProximaAria: "Next call of the chosen function",
            passo: "Step",
            contador: "Step {i} of {n}",
            onde: "{arquivo}, line {linha}, in {funcao}",
            codigo: "Code",
            memoria: "Stack and heap",
            saida: "Output",
            arvore: "Call tree",
            salvar: "Save the drawing as SVG",
            salvarPng: "Save the drawing as PNG, for slides",
            salvarArvore: "Save the tree as SVG",
            salvarArvorePng: "Save the tree as PNG, for slides",
            saidaVazia: "(nothing printed so far)",
            carregando: "Loading the scene…",
            semCena: "Could not load cenas/{cena}.js. The scenes are made by the command the README gives.",
            desenho: "Stack and heap at step {i}",
            desenhoArvore: "Call tree up to step {i}",
            casoNome: "case",
            casoChamada: "call",
            casoAntes: "before",
            casoFim: "at the end",
            casoVaAoFim: "the End button (or the End key) takes you to the last step, which shows what happened",
            casoHouve: "what happened",
            casoTerminou: "the function returned; the test checked the result",
            casoEsperado: "expected",
            casoObtido: "got",
            casoVerificador: "the checker",
            teclas: "Keys: → next step, ← previous step, ↓ next line of this function (steps over calls), ↑ previous line of this function, S steps out of the function, Shift+S back to the line that called it, C next call of the function chosen in “Calls of”, Shift+C previous call, Home start, End end.",
            ajuda: "How to read it: the yellow line is the next one to run; the orange one has just run, and the values it changed have an orange background. A light-blue line is where the current function was called from: the call waits there until the function ends. “node 3 (4)” is the third node made in this scene, which holds the value 4. The blue arrows start at the stack variables that point at nodes; the purple arrow goes from a reference to the variable it refers to. A green node marked “new” has just been made by malloc. A grey, crossed-out node marked “freed” has been through free; a red dashed arrow is a pointer that still holds its address, and reaching the node through that pointer (with ->) is a bug. “?” is a variable or a field that has no value yet.",
        },
    };

    // Said in both languages at once, Portuguese first: what went wrong
    // with the address, before the reader may have picked a language.
    var AVISOS = {
        passo: ["O endereço pede o passo “{pedido}”, que não existe nesta cena: os passos vão de 1 a {n}. Mostrando o passo {mostrado}.",
            "The address asks for step “{pedido}”, which this scene does not have: steps go from 1 to {n}. Showing step {mostrado}."],
        cena: ["A cena “{pedido}” não existe; as cenas são {cenas}. Mostrando {mostrada}.",
            "There is no scene “{pedido}”; the scenes are {cenas}. Showing {mostrada}."],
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
        recursiva: false,
        comNos: false,
        mapa: null,
    };

    function t(chave, valores) {
        var s = TEXTOS[estado.lingua][chave];
        return preenche(s, valores);
    }

    function preenche(s, valores) {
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
            if (i > 0) {
                try {
                    r[decodeURIComponent(par.slice(0, i))] = decodeURIComponent(par.slice(i + 1));
                } catch (e) {
                    r[par.slice(0, i)] = par.slice(i + 1);
                }
            }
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
        document.querySelectorAll("[data-t-title]").forEach(function (el) {
            el.setAttribute("title", t(el.getAttribute("data-t-title")));
        });
        document.querySelectorAll("#cena option").forEach(function (op) {
            op.textContent = op.getAttribute("data-" + estado.lingua) || op.textContent;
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

    // A message about the address, in Portuguese and then in English.
    function avisoDuplo(par, valores) {
        var texto = preenche(par[0], valores) + " / " + preenche(par[1], valores);
        aviso(texto);
        return texto;
    }

    window.PASSO_CENAS = window.PASSO_CENAS || {};

    // A scene's file sets window.PASSO_CENAS[cena]; a script element loads it
    // from file:// as well as from a web server, where fetch would not.
    function carrega(cena, pronto, falhou) {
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
                falhou();
            }
        };
        s.onerror = function () { s.remove(); falhou(); };
        document.head.appendChild(s);
    }

    // Where the calls of a scene start and how deep each step is, for
    // the controls that skip ahead.
    function mapaDasChamadas(dados) {
        var profundidade = [];
        var inicioDa = new Map();
        var porFuncao = new Map();
        dados.passos.forEach(function (p, i) {
            profundidade.push(p.pilha.length);
            p.pilha.forEach(function (q) {
                if (inicioDa.has(q.chamada)) return;
                inicioDa.set(q.chamada, i);
                if (!porFuncao.has(q.funcao)) porFuncao.set(q.funcao, []);
                porFuncao.get(q.funcao).push(i);
            });
        });
        return { profundidade: profundidade, inicioDa: inicioDa, porFuncao: porFuncao };
    }

    // The scene list names the scenes the page ships with; a scene file named
    // in the address that is not among them is loaded too, and joins the list.
    function cenasConhecidas() {
        return Array.prototype.map.call($("cena").options, function (o) { return o.value; });
    }

    // mensagem: what to say once the scene is shown (why it is not the one
    // the address asked for).
    function abreCena(cena, pedido, mensagem) {
        var nomeValido = typeof cena === "string" && /^[A-Za-z0-9_-]+$/.test(cena);
        var primeira = $("cena").options[0].value;
        function falhou() {
            var lista = cenasConhecidas();
            var texto = avisoDuplo(AVISOS.cena, { pedido: cena, cenas: lista.join(", "), mostrada: primeira });
            if (cena !== primeira) abreCena(primeira, null, texto);
        }
        if (!nomeValido) {
            falhou();
            return;
        }
        carrega(cena, function (dados) {
            if (cenasConhecidas().indexOf(cena) < 0) {
                var op = document.createElement("option");
                op.value = cena;
                var titulo = dados.titulo || {};
                op.setAttribute("data-pt", titulo.pt || cena);
                op.setAttribute("data-en", titulo.en || titulo.pt || cena);
                op.textContent = op.getAttribute("data-" + estado.lingua);
                $("cena").appendChild(op);
            }
            $("cena").value = cena;
            estado.cena = cena;
            estado.dados = dados;
            estado.arquivo = null;
            estado.rotulos = Desenho.rotulos(dados);
            estado.recursiva = Desenho.temRecursao(dados);
            estado.comNos = dados.passos.some(function (p) { return p.nos && p.nos.length > 0; });
            estado.mapa = mapaDasChamadas(dados);
            // Output so far is a prefix of everything the program wrote.
            var tudo = "";
            var fins = dados.passos.map(function (p) {
                tudo += p.saida || "";
                return tudo.length;
            });
            estado.saidas = { tudo: tudo, fins: fins };
            $("passo").max = String(dados.passos.length - 1);
            $("painel-arvore").hidden = !estado.recursiva;
            $("paineis").className = (estado.recursiva ? "com-arvore" : "") + (estado.comNos ? "" : " sem-heap");
            preencheFuncoes();
            vaiPara(indiceDoEndereco(pedido, dados.passos.length), true);
            if (mensagem) aviso(mensagem);
        }, falhou);
    }

    // The step the address asks for (1-based text), or the first one, saying
    // why, when it names no step of the scene.
    function indiceDoEndereco(pedido, n) {
        if (pedido === null || pedido === undefined || pedido === "") return 0;
        var texto = String(pedido).trim();
        var k = /^\d+$/.test(texto) ? Number(texto) : NaN;
        if (k >= 1 && k <= n) return k - 1;
        var mostrado = k > n ? n : 1;
        avisoDuplo(AVISOS.passo, { pedido: pedido, n: n, mostrado: mostrado });
        return mostrado - 1;
    }

    // The functions whose calls can be skipped to, in the order they are first
    // called; main is called once and is left out.
    function preencheFuncoes() {
        var sel = $("funcao");
        var antes = sel.value;
        sel.textContent = "";
        estado.mapa.porFuncao.forEach(function (inicios, funcao) {
            if (funcao === "main") return;
            var op = document.createElement("option");
            op.value = funcao;
            op.textContent = funcao + " (" + inicios.length + ")";
            sel.appendChild(op);
        });
        if (antes && estado.mapa.porFuncao.has(antes) && antes !== "main") sel.value = antes;
        sel.disabled = sel.options.length === 0;
    }

    function vaiPara(i, doEndereco) {
        if (!estado.dados) return;
        if (!doEndereco) aviso("");
        var n = estado.dados.passos.length;
        estado.indice = Math.min(Math.max(i, 0), n - 1);
        mostra();
    }

    // Skipping ahead or back, as a debugger does. Each gives the step to go
    // to, or the current one when there is none.
    var saltos = {
        // The next step at this call's depth or above: the calls it makes run
        // without stopping.
        pular: function (i) {
            var d = estado.mapa.profundidade[i];
            for (var j = i + 1; j < estado.mapa.profundidade.length; j++) if (estado.mapa.profundidade[j] <= d) return j;
            return i;
        },
        voltarPulando: function (i) {
            var d = estado.mapa.profundidade[i];
            for (var j = i - 1; j >= 0; j--) if (estado.mapa.profundidade[j] <= d) return j;
            return i;
        },
        // The first step after this call has ended; in main, the end.
        sair: function (i) {
            var d = estado.mapa.profundidade[i];
            for (var j = i + 1; j < estado.mapa.profundidade.length; j++) if (estado.mapa.profundidade[j] < d) return j;
            return estado.mapa.profundidade.length - 1;
        },
        // The step before this call began: the caller, on the line of the call.
        voltarAoChamador: function (i) {
            var pilha = estado.dados.passos[i].pilha;
            var inicio = estado.mapa.inicioDa.get(pilha[pilha.length - 1].chamada);
            return Math.max(0, inicio - 1);
        },
        proximaChamada: function (i) {
            var inicios = estado.mapa.porFuncao.get($("funcao").value) || [];
            for (var k = 0; k < inicios.length; k++) if (inicios[k] > i) return inicios[k];
            return i;
        },
        chamadaAnterior: function (i) {
            var inicios = estado.mapa.porFuncao.get($("funcao").value) || [];
            for (var k = inicios.length - 1; k >= 0; k--) if (inicios[k] < i) return inicios[k];
            return i;
        },
    };

    function salta(nome) {
        if (estado.dados) vaiPara(saltos[nome](estado.indice));
    }

    function marcaLinha(pre, linha, classe) {
        var el = pre.querySelector('[data-linha="' + linha + '"]');
        if (el) el.classList.add(classe);
        return el;
    }

    function mostraCodigo(passo, anterior) {
        var pre = $("codigo");
        if (estado.arquivo !== passo.arquivo) {
            estado.arquivo = passo.arquivo;
            var linhas = estado.dados.fontes[passo.arquivo] || [];
            var largura = String(linhas.length).length;
            pre.style.setProperty("--recuo", (largura + 2) + "ch");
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
        pre.querySelectorAll(".atual, .chamador, .executada").forEach(function (el) {
            el.classList.remove("atual", "chamador", "executada");
            el.removeAttribute("aria-current");
        });
        // Lines where the outer frames wait for the call they made.
        passo.pilha.slice(0, -1).forEach(function (q) {
            if (q.arquivo === passo.arquivo) marcaLinha(pre, q.linha, "chamador");
        });
        // The line the step before ran, when it is in this file.
        if (anterior && anterior.arquivo === passo.arquivo && anterior.linha !== passo.linha) {
            var feita = marcaLinha(pre, anterior.linha, "executada");
            if (feita) feita.classList.remove("chamador");
        }
        var atual = pre.querySelector('[data-linha="' + passo.linha + '"]');
        if (atual) {
            atual.classList.remove("chamador", "executada");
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

    // Scrolls the drawing to what the step changed: first the heap's news
    // (a node made, freed or written), then the stack's changed values, the
    // returned call's note, and at least the current frame; as many of them
    // as fit in the pane.
    function mostraMudancas(caixa) {
        var svg = caixa.querySelector("svg");
        if (!svg) return;
        var seletores = ['.no[data-estado="novo"], .no[data-estado="liberado"], .no[data-mudou]', ".mudou", ".retorno"];
        var alvos = [];
        seletores.forEach(function (s) { alvos = alvos.concat(Array.prototype.slice.call(svg.querySelectorAll(s))); });
        var ultimo = svg.querySelectorAll(".quadro");
        if (ultimo.length) alvos.push(ultimo[ultimo.length - 1]);
        if (!alvos.length) return;
        var base = caixa.getBoundingClientRect();
        var junta = null;
        alvos.forEach(function (el) {
            var r = el.getBoundingClientRect();
            var caixaEl = { top: r.top - base.top + caixa.scrollTop, bottom: r.bottom - base.top + caixa.scrollTop,
                left: r.left - base.left + caixa.scrollLeft, right: r.right - base.left + caixa.scrollLeft };
            var nova = junta ? { top: Math.min(junta.top, caixaEl.top), bottom: Math.max(junta.bottom, caixaEl.bottom),
                left: Math.min(junta.left, caixaEl.left), right: Math.max(junta.right, caixaEl.right) } : caixaEl;
            if (!junta || (nova.bottom - nova.top <= caixa.clientHeight - 16 && nova.right - nova.left <= caixa.clientWidth - 16)) junta = nova;
        });
        var folga = 8;
        if (junta.top < caixa.scrollTop + folga || junta.bottom > caixa.scrollTop + caixa.clientHeight - folga) {
            var alto = junta.bottom - junta.top;
            caixa.scrollTop = Math.max(0, alto >= caixa.clientHeight - 2 * folga ? junta.top - folga
                : junta.top - (caixa.clientHeight - alto) / 2);
        }
        if (junta.left < caixa.scrollLeft || junta.right > caixa.scrollLeft + caixa.clientWidth) {
            caixa.scrollLeft = Math.max(0, junta.left - folga);
        }
    }

    function larguraDoDesenho() {
        var w = $("desenho").clientWidth;
        return Math.max(300, w > 0 ? w - 10 : 880);
    }

    // On the page the code pane shows the line; a saved picture carries it.
    function svgDoPasso(paraSalvar) {
        return Desenho.desenhaPasso(estado.dados, estado.indice, {
            lingua: estado.lingua,
            rotulos: estado.rotulos,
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

    // A picture wider than its pane is scaled down to fit it, so that no arrow
    // or lane is cut off at the edge.
    function encaixa(caixa) {
        var svg = caixa.firstChild;
        var cabe = caixa.clientWidth - 8;
        svg.classList.toggle("encolhido", Number(svg.getAttribute("width")) > cabe);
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
        $("fim").disabled = $("proximo").disabled = $("pular").disabled = $("sair").disabled = i === n - 1;
        $("chamada-anterior").disabled = saltos.chamadaAnterior(i) === i;
        $("chamada-proxima").disabled = saltos.proximaChamada(i) === i;
        mostraCodigo(passo, i > 0 ? dados.passos[i - 1] : null);
        mostraCaso(i);

        var desenho = $("desenho");
        desenho.innerHTML = svgDoPasso();
        desenho.firstChild.setAttribute("aria-label", t("desenho", { i: i + 1 }));
        encaixa(desenho);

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
        mostraMudancas(desenho);
        escreveEndereco();
    }

    // A case of a test (the kit's page of a failing case): the call and the
    // list before it, and at the last step what happened, expected and got.
    function mostraCaso(i) {
        var dados = estado.dados;
        var el = $("caso");
        var caso = dados.caso;
        var fim = dados.fim;
        if (!caso && !fim) {
            el.hidden = true;
            el.innerHTML = "";
            return;
        }
        var linhas = [];
        if (caso) {
            linhas.push(["nome", t("casoNome"), caso.nome, true]);
            linhas.push(["chamada", t("casoChamada"), caso.chamada, true]);
            if (caso.antes) linhas.push(["antes", t("casoAntes"), caso.antes, true]);
        }
        if (i === dados.passos.length - 1) {
            linhas.push(["houve", t("casoHouve"), fim ? fim.frase[estado.lingua] : t("casoTerminou"), false, !!fim]);
            if (caso && caso.esperado) linhas.push(["esperado", t("casoEsperado"), caso.esperado, true]);
            if (caso && caso.obtido) linhas.push(["obtido", t("casoObtido"), caso.obtido, true, true]);
            if (caso && caso.verificador) linhas.push(["verificador", t("casoVerificador"), caso.verificador, false]);
        } else {
            linhas.push(["fim", t("casoFim"), t("casoVaAoFim"), false]);
        }
        var dl = document.createElement("dl");
        linhas.forEach(function (l) {
            var dt = document.createElement("dt");
            dt.textContent = l[1];
            var dd = document.createElement("dd");
            dd.textContent = l[2];
            dd.setAttribute("data-campo", l[0]);
            if (l[3]) dd.classList.add("codigo");
            if (l[4]) dd.classList.add("falhou");
            dl.appendChild(dt);
            dl.appendChild(dd);
        });
        el.innerHTML = "";
        el.appendChild(dl);
        el.hidden = false;
    }

    // Hands the browser a file to save, from memory.
    function baixaBlob(nome, blob) {
        var url = URL.createObjectURL(blob);
        var a = document.createElement("a");
        a.href = url;
        a.download = nome;
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function () { URL.revokeObjectURL(url); }, 1000);
    }

    function baixa(nome, svg) {
        baixaBlob(nome, new Blob(['<?xml version="1.0" encoding="UTF-8"?>\n' + svg], { type: "image/svg+xml" }));
    }

    // The same picture as a PNG at twice its size, sharp on a projector;
    // the SVG is self-contained, so it draws on a canvas as it is.
    function baixaPng(nome, svg) {
        var img = new Image();
        img.onload = function () {
            var escala = 2;
            var canvas = document.createElement("canvas");
            canvas.width = img.naturalWidth * escala;
            canvas.height = img.naturalHeight * escala;
            var ctx = canvas.getContext("2d");
            ctx.scale(escala, escala);
            ctx.drawImage(img, 0, 0);
            canvas.toBlob(function (blob) { if (blob) baixaBlob(nome, blob); }, "image/png");
        };
        img.src = "data:image/svg+xml;base64," + btoa(unescape(encodeURIComponent(svg)));
    }

    function nomeDoArquivo(sufixo, extensao) {
        return estado.cena + "-passo-" + (estado.indice + 1) + sufixo + "." + extensao;
    }

    function liga() {
        $("inicio").addEventListener("click", function () { vaiPara(0); });
        $("anterior").addEventListener("click", function () { vaiPara(estado.indice - 1); });
        $("proximo").addEventListener("click", function () { vaiPara(estado.indice + 1); });
        $("fim").addEventListener("click", function () { vaiPara(Infinity); });
        $("pular").addEventListener("click", function () { salta("pular"); });
        $("sair").addEventListener("click", function () { salta("sair"); });
        $("chamada-anterior").addEventListener("click", function () { salta("chamadaAnterior"); });
        $("chamada-proxima").addEventListener("click", function () { salta("proximaChamada"); });
        $("funcao").addEventListener("change", function () { if (estado.dados) mostra(); });
        $("passo").addEventListener("input", function () { vaiPara(Number($("passo").value)); });
        $("cena").addEventListener("change", function () { aviso(""); abreCena($("cena").value, null); });
        $("lingua-pt").addEventListener("click", function () { mudaLingua("pt"); });
        $("lingua-en").addEventListener("click", function () { mudaLingua("en"); });
        $("salvar").addEventListener("click", function () { baixa(nomeDoArquivo("", "svg"), svgDoPasso(true)); });
        $("salvar-png").addEventListener("click", function () { baixaPng(nomeDoArquivo("", "png"), svgDoPasso(true)); });
        $("salvar-arvore").addEventListener("click", function () { baixa(nomeDoArquivo("-arvore", "svg"), svgDaArvore()); });
        $("salvar-arvore-png").addEventListener("click", function () { baixaPng(nomeDoArquivo("-arvore", "png"), svgDaArvore()); });
        document.addEventListener("keydown", function (e) {
            if (e.altKey || e.ctrlKey || e.metaKey) return;
            var alvo = e.target;
            // The slider and the lists answer these keys themselves.
            if (alvo && (alvo.tagName === "SELECT" || alvo.tagName === "INPUT")) return;
            var letra = e.key.length === 1 ? e.key.toLowerCase() : "";
            var salto = {
                ArrowDown: "pular",
                ArrowUp: "voltarPulando",
                s: e.shiftKey ? "voltarAoChamador" : "sair",
                c: e.shiftKey ? "chamadaAnterior" : "proximaChamada",
            }[letra || e.key];
            if (salto) {
                e.preventDefault();
                salta(salto);
                return;
            }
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
            if (h.cena && h.cena !== estado.cena) abreCena(h.cena, h.passo);
            else if (h.passo && estado.dados && h.passo !== String(estado.indice + 1)) {
                vaiPara(indiceDoEndereco(h.passo, estado.dados.passos.length), true);
            }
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
    abreCena(h.cena || $("cena").options[0].value, h.passo);

    // For the browser test and for whoever scripts the page.
    window.Passo = {
        vaiPara: vaiPara,
        svgDoPasso: function () { return svgDoPasso(true); },
        svgDaArvore: function () { return svgDaArvore(); },
        estado: function () { return { cena: estado.cena, indice: estado.indice, lingua: estado.lingua,
            passos: estado.dados ? estado.dados.passos.length : 0 }; },
    };
})();
