// Draws one step of a recorded trace as SVG: the stack frames with their
// variables, the heap nodes as boxes, and arrows for prox and for every
// pointer that reaches a node. Also draws the call tree seen up to a step.
// The same file runs as a classic script in the page (window.Desenho) and
// under Node (require), which writes the pictures for the Markdown pages.
// Everything comes out as a string of self-contained SVG: presentation
// attributes only, no ids, no CSS, text as text, no raw address anywhere.
(function (raiz) {
    "use strict";

    var FONTE = "DejaVu Sans Mono, Menlo, Consolas, monospace";
    var TAM = 14;
    var PEQ = 12;
    // Advance of one monospace character, a little over DejaVu Sans Mono's.
    var CAR = 0.61;

    var COR = {
        texto: "#1a1a1a",
        fraco: "#595959",
        borda: "#4d4d4d",
        atual: "#1f5fbf",
        fundoAtual: "#e8f0fc",
        fundoQuadro: "#f5f5f5",
        ponteiro: "#1f5fbf",
        novo: "#1b7a36",
        fundoNovo: "#e6f4ea",
        liberado: "#5e5e5e",
        fundoLiberado: "#e4e4e4",
        pendente: "#b3261e",
        retorno: "#7a4a00",
        fundoRetorno: "#fff4d6",
        mudou: "#c05a00",
        fundoMudou: "#fde2c4",
        referencia: "#6a3d9a",
        fundoFalha: "#fdecea",
    };

    var TEXTOS = {
        pilha: { pt: "Pilha", en: "Stack" },
        heap: { pt: "Heap", en: "Heap", ambos: "Heap" },
        no: { pt: "nó", en: "node", ambos: "nó" },
        novo: { pt: "novo", en: "new" },
        liberado: { pt: "liberado", en: "freed" },
        chamada: { pt: "chamada", en: "call", ambos: "#" },
        referencia: { pt: "(referência)", en: "(reference)", ambos: "(ref.)" },
        retornou: { pt: "retornou", en: "returned" },
        terminou: { pt: "terminou", en: "returned", ambos: "terminou / returned" },
        proxima: { pt: "próxima linha", en: "next line" },
        linha: { pt: "linha", en: "line" },
        semNos: { pt: "nenhum nó", en: "no nodes" },
        retorna: { pt: "retorna", en: "returns" },
        ordem: { pt: "nº", en: "no.", ambos: "#" },
        chamadas: { pt: "Chamadas", en: "Calls" },
        chamadaOmitida: { pt: "chamada a mais, não desenhada", en: "more call, not drawn", ambos: "chamada a mais / more call" },
        chamadasOmitidas: { pt: "chamadas a mais, não desenhadas", en: "more calls, not drawn", ambos: "chamadas a mais / more calls" },
    };

    // lingua: "pt", "en", or "ambos" for pictures shown beside both languages.
    function texto(chave, lingua) {
        var t = TEXTOS[chave];
        if (lingua === "ambos") return t.ambos !== undefined ? t.ambos : t.pt + " / " + t.en;
        return t[lingua] !== undefined ? t[lingua] : t.pt;
    }

    function esc(s) {
        return String(s)
            .replace(/&/g, "&amp;")
            .replace(/</g, "&lt;")
            .replace(/>/g, "&gt;")
            .replace(/"/g, "&quot;");
    }

    function largura(s, tam) {
        return Array.from(String(s)).length * CAR * (tam || TAM);
    }

    function num(x) {
        return String(Math.round(x * 10) / 10);
    }

    function txt(x, y, s, o) {
        o = o || {};
        var a = 'x="' + num(x) + '" y="' + num(y) + '" font-size="' + (o.tam || TAM) + '"';
        a += ' fill="' + (o.cor || COR.texto) + '"';
        if (o.negrito) a += ' font-weight="bold"';
        if (o.ancora) a += ' text-anchor="' + o.ancora + '"';
        if (o.classe) a += ' class="' + o.classe + '"';
        return "<text " + a + ">" + esc(s) + "</text>";
    }

    function ret(x, y, w, h, o) {
        o = o || {};
        var a = 'x="' + num(x) + '" y="' + num(y) + '" width="' + num(w) + '" height="' + num(h) + '"';
        a += ' fill="' + (o.fundo || "none") + '" stroke="' + (o.cor || COR.borda) + '"';
        a += ' stroke-width="' + (o.espessura || 1) + '"';
        if (o.raio) a += ' rx="' + o.raio + '"';
        if (o.tracejado) a += ' stroke-dasharray="' + o.tracejado + '"';
        return "<rect " + a + "/>";
    }

    function linha(x1, y1, x2, y2, o) {
        o = o || {};
        var a = 'x1="' + num(x1) + '" y1="' + num(y1) + '" x2="' + num(x2) + '" y2="' + num(y2) + '"';
        a += ' stroke="' + (o.cor || COR.borda) + '" stroke-width="' + (o.espessura || 1) + '"';
        if (o.tracejado) a += ' stroke-dasharray="' + o.tracejado + '"';
        return "<line " + a + "/>";
    }

    // A path ending in an arrowhead drawn as a polygon (markers would need ids,
    // which clash when two pictures share a page). (dx, dy): the end's direction.
    function seta(d, fim, dx, dy, o) {
        o = o || {};
        var cor = o.cor || COR.texto;
        var n = Math.sqrt(dx * dx + dy * dy) || 1;
        var ux = dx / n;
        var uy = dy / n;
        var c = 9;
        var l = 4.5;
        var bx = fim[0] - ux * c;
        var by = fim[1] - uy * c;
        var ponta = [fim[0], fim[1], bx - uy * l, by + ux * l, bx + uy * l, by - ux * l].map(num);
        var a = 'd="' + d + '" fill="none" stroke="' + cor + '" stroke-width="' + (o.espessura || 1.6) + '"';
        if (o.tracejado) a += ' stroke-dasharray="' + o.tracejado + '"';
        return (
            '<g class="seta">' +
            "<path " + a + "/>" +
            '<polygon points="' + ponta.join(" ") + '" fill="' + cor + '"/>' +
            "</g>"
        );
    }

    // An orthogonal path through the points, corners rounded.
    function caminho(pts) {
        var d = "M" + num(pts[0][0]) + " " + num(pts[0][1]);
        for (var i = 1; i < pts.length - 1; i++) {
            var a = pts[i - 1];
            var b = pts[i];
            var c = pts[i + 1];
            var r = Math.min(6, dist(a, b) / 2, dist(b, c) / 2);
            var p1 = perto(b, a, r);
            var p2 = perto(b, c, r);
            d += " L" + num(p1[0]) + " " + num(p1[1]) + " Q" + num(b[0]) + " " + num(b[1]) + " " + num(p2[0]) + " " + num(p2[1]);
        }
        var f = pts[pts.length - 1];
        return d + " L" + num(f[0]) + " " + num(f[1]);
    }

    function dist(a, b) {
        return Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]);
    }

    // The point r from b towards a.
    function perto(b, a, r) {
        var n = dist(a, b) || 1;
        return [b[0] + ((a[0] - b[0]) * r) / n, b[1] + ((a[1] - b[1]) * r) / n];
    }

    function svg(w, h, corpo, titulo) {
        return (
            '<svg xmlns="http://www.w3.org/2000/svg" width="' + Math.ceil(w) + '" height="' + Math.ceil(h) +
            '" viewBox="0 0 ' + Math.ceil(w) + " " + Math.ceil(h) + '" font-family="' + FONTE +
            '" role="img">' +
            "<title>" + esc(titulo) + "</title>" +
            '<rect x="0" y="0" width="' + Math.ceil(w) + '" height="' + Math.ceil(h) + '" fill="#ffffff"/>' +
            corpo +
            "</svg>\n"
        );
    }

    function ehEndereco(v) {
        return typeof v === "string" && /^0x[0-9a-f]+$/i.test(v) && !/^0x0+$/i.test(v);
    }

    function ehNulo(v) {
        return v === "nullptr" || (typeof v === "string" && /^0x0+$/i.test(v));
    }

    // The label of each node on each step: nodes are numbered in the order
    // they first appear, so that a node keeps its label while it lives and
    // regenerated traces give the same labels. malloc may hand out a freed
    // node's address again: a node made there ("novo", or live again after
    // being freed) is a new node with a new number. rotulos(cena)[i] maps an
    // address to its number on step i; its .valores maps an address to the
    // value its node holds then (or held when last seen), so that a pointer
    // reads "nó 3 (4)" wherever it shows.
    function rotulos(cena) {
        var atual = new Map();
        var valores = new Map();
        var liberado = new Set();
        var total = 0;
        return cena.passos.map(function (passo) {
            var mudou = false;
            var outros = false;
            (passo.nos || []).forEach(function (no) {
                var renasce = liberado.has(no.endereco) && no.estado !== "liberado";
                if (!atual.has(no.endereco) || no.estado === "novo" || renasce) {
                    if (!mudou) atual = new Map(atual);
                    mudou = true;
                    atual.set(no.endereco, ++total);
                    liberado.delete(no.endereco);
                }
                if (no.estado === "liberado") liberado.add(no.endereco);
                if (valores.get(no.endereco) !== no.valor) {
                    if (!outros) valores = new Map(valores);
                    outros = true;
                    valores.set(no.endereco, no.valor);
                }
            });
            var r = new Map(atual);
            r.valores = valores;
            return r;
        });
    }

    function nomeDoNo(numero, lingua) {
        return texto("no", lingua) + " " + numero;
    }

    // A pointer's reading: the node's name and, beside it, what it holds.
    function nomeComValor(endereco, rot, lingua) {
        var nome = nomeDoNo(rot.get(endereco), lingua);
        if (!rot.valores || !rot.valores.has(endereco)) return nome;
        var v = rot.valores.get(endereco);
        return nome + " (" + (v === null || v === undefined ? "?" : String(v)) + ")";
    }

    // How a value reads in a frame or in a call: numbers as they are, a pointer
    // by the label of the node it points at, "?" for memory that is no node.
    function formata(v, rot, lingua) {
        // null: declared, but nothing written to it yet; memory holds garbage.
        if (v === null || v === undefined) return "?";
        if (typeof v === "number") return String(v);
        if (Array.isArray(v)) {
            return "{" + v.map(function (x) { return formata(x, rot, lingua); }).join(", ") + "}";
        }
        if (typeof v === "object") {
            if ("ref" in v && "valor" in v) return formata(v.valor, rot, lingua);
            return "{" + Object.keys(v).map(function (k) { return k + ": " + formata(v[k], rot, lingua); }).join(", ") + "}";
        }
        if (ehNulo(v)) return "nullptr";
        if (ehEndereco(v)) return rot.has(v) ? nomeComValor(v, rot, lingua) : "?";
        return String(v);
    }

    // A frame's variables as rows: a struct gives a row for itself and one
    // for each member, indented. A reference to a variable of an outer frame
    // (onde maps a variable's address to it) is one row, drawn as an arrow to
    // that variable; any other reference shows what it refers to. Each row
    // keeps the raw value (cru) and a path (chave) to find it on the step
    // before, to mark what changed.
    function linhasDoQuadro(quadro, rot, lingua, onde) {
        var linhas = [];
        function junta(nome, valor, nivel, tipo, argumento, chave) {
            var ehRef = valor && typeof valor === "object" && !Array.isArray(valor) &&
                "ref" in valor && "valor" in valor;
            var base = { nome: nome, nivel: nivel, tipo: tipo, argumento: argumento, chave: chave, alvo: null };
            var destino = ehRef && onde ? onde.get(valor.ref) : null;
            if (destino) {
                linhas.push(Object.assign(base, { valor: texto("referencia", lingua) + " → " + destino.nome,
                    refA: valor.ref, cru: valor.ref }));
                return;
            }
            if (ehRef && (typeof valor.valor !== "object" || valor.valor === null || Array.isArray(valor.valor))) {
                linhas.push(Object.assign(base, { valor: formata(valor.valor, rot, lingua) + " " + texto("referencia", lingua),
                    alvo: ehEndereco(valor.valor) ? valor.valor : null, cru: JSON.stringify(valor.valor) }));
                return;
            }
            if (ehRef) {
                linhas.push(Object.assign(base, { valor: texto("referencia", lingua) }));
                membros(valor.valor, nivel + 1, argumento, chave);
                return;
            }
            if (valor && typeof valor === "object" && !Array.isArray(valor)) {
                linhas.push(Object.assign(base, { valor: "" }));
                membros(valor, nivel + 1, argumento, chave);
                return;
            }
            linhas.push(Object.assign(base, { valor: formata(valor, rot, lingua),
                alvo: ehEndereco(valor) ? valor : null, cru: JSON.stringify(valor === undefined ? null : valor) }));
        }
        function membros(obj, nivel, argumento, chave) {
            Object.keys(obj).forEach(function (k) { junta(k, obj[k], nivel, "", argumento, chave + "." + k); });
        }
        (quadro.variaveis || []).forEach(function (v) { junta(v.nome, v.valor, 0, v.tipo, !!v.argumento, v.nome); });
        return linhas;
    }

    // The variables of a step's frames by their address (recorded by newer
    // traces only): a reference to one of them is drawn as an arrow.
    function enderecosDaPilha(passo) {
        var m = new Map();
        (passo.pilha || []).forEach(function (q, k) {
            (q.variaveis || []).forEach(function (v) {
                if (v.endereco) m.set(v.endereco, { quadro: k, nome: v.nome });
            });
        });
        return m;
    }

    // The chains of the step, in rows: each chain starts at a node no live
    // node's prox reaches, chains in the order the stack first reaches them,
    // freed nodes last. Long chains wrap after porLinha nodes.
    function arrumaHeap(passo, porLinha) {
        var nos = passo.nos || [];
        var porEndereco = new Map();
        nos.forEach(function (no) { porEndereco.set(no.endereco, no); });
        var temAntecessor = new Set();
        nos.forEach(function (no) {
            if (no.estado !== "liberado" && porEndereco.has(no.prox)) temAntecessor.add(no.prox);
        });
        var ordemDaPilha = new Map();
        function visita(v) {
            if (ehEndereco(v) && porEndereco.has(v) && !ordemDaPilha.has(v)) ordemDaPilha.set(v, ordemDaPilha.size);
            else if (v && typeof v === "object") {
                if (Array.isArray(v)) v.forEach(visita);
                else Object.keys(v).forEach(function (k) { visita(v[k]); });
            }
        }
        (passo.pilha || []).forEach(function (q) { (q.variaveis || []).forEach(function (x) { visita(x.valor); }); });
        // A chain's place: the first stack reference to any of its nodes.
        var cabecas = nos.filter(function (no) { return !temAntecessor.has(no.endereco); });
        var cadeias = [];
        var colocado = new Set();
        function cadeiaDe(no) {
            var c = [];
            while (no && !colocado.has(no.endereco)) {
                colocado.add(no.endereco);
                c.push(no);
                if (no.estado === "liberado") break;
                no = porEndereco.get(no.prox);
            }
            return c;
        }
        cabecas.forEach(function (no) { if (no.estado !== "liberado") cadeias.push(cadeiaDe(no)); });
        nos.forEach(function (no) { if (!colocado.has(no.endereco) && no.estado !== "liberado") cadeias.push(cadeiaDe(no)); });
        var liberados = nos.filter(function (no) { return !colocado.has(no.endereco); });
        function chave(c) {
            var m = Infinity;
            c.forEach(function (no) { if (ordemDaPilha.has(no.endereco)) m = Math.min(m, ordemDaPilha.get(no.endereco)); });
            return m;
        }
        cadeias = cadeias
            .map(function (c, i) { return { c: c, k: chave(c), i: i }; })
            .sort(function (a, b) { return a.k - b.k || a.i - b.i; })
            .map(function (x) { return x.c; });
        var linhas = [];
        cadeias.forEach(function (c) {
            for (var i = 0; i < c.length; i += porLinha) {
                linhas.push({ nos: c.slice(i, i + porLinha), continua: i + porLinha < c.length, continuacao: i > 0 });
            }
        });
        for (var i = 0; i < liberados.length; i += porLinha) {
            linhas.push({ nos: liberados.slice(i, i + porLinha), soltos: true });
        }
        return linhas;
    }

    function etiqueta(chamada, lingua) {
        var c = texto("chamada", lingua);
        return c === "#" ? "#" + chamada : c + " " + chamada;
    }

    // What a returned call reads: a head ("↩ Ex3h (chamada 38) retornou")
    // and the value, which goes on a line of its own when long.
    function textosDoRetorno(r, rot, lingua) {
        var cab = "↩ " + r.funcao + " (" + etiqueta(r.chamada, lingua) + ") ";
        if (!("valor" in r)) return { cab: cab + texto("terminou", lingua), valor: "" };
        return { cab: cab + texto("retornou", lingua), valor: formata(r.valor, rot, lingua) };
    }

    // The room the scene needs, the same on every step so that nothing jumps
    // while stepping: the digits of a node's valor cell, the stack's columns
    // and width, the lanes for pointers and references. Kept per scene and
    // language.
    // A stack deeper than fits (a recursion without end): its first frames
    // and its last ones; omitidos frames between them are not drawn.
    var PILHA_MAXIMA = 12;
    function pilhaVisivel(pilha) {
        if (pilha.length <= PILHA_MAXIMA) return { quadros: pilha, omitidos: 0 };
        return { quadros: pilha.slice(0, 3).concat(pilha.slice(pilha.length - 5)), omitidos: pilha.length - 8 };
    }

    var jaMedidas = typeof WeakMap !== "undefined" ? new WeakMap() : null;
    function medidas(cena, lingua, rotPorPasso) {
        lingua = lingua || "pt";
        var guardadas = jaMedidas && jaMedidas.get(cena);
        if (guardadas && guardadas[lingua]) return guardadas[lingua];
        rotPorPasso = rotPorPasso || rotulos(cena);
        var m = { digitos: 3, colNome: 0, colValor: 0, cab: 0, ponteiros: 0, referencias: 0, retorno: 0 };
        cena.passos.forEach(function (p, i) {
            var rot = rotPorPasso[i];
            var onde = enderecosDaPilha(p);
            var aponta = new Set();
            (p.nos || []).forEach(function (no) {
                m.digitos = Math.max(m.digitos, String(no.valor).length);
                aponta.add(no.endereco);
            });
            var ponteiros = 0;
            var referencias = 0;
            pilhaVisivel(p.pilha).quadros.forEach(function (q) {
                linhasDoQuadro(q, rot, lingua, onde).forEach(function (l) {
                    m.colNome = Math.max(m.colNome, l.nivel * 2 + Array.from(l.nome).length);
                    m.colValor = Math.max(m.colValor, Array.from(l.valor).length);
                    if (l.alvo && aponta.has(l.alvo)) ponteiros++;
                    if (l.refA) referencias++;
                });
                m.cab = Math.max(m.cab, largura(q.funcao, TAM) + largura(etiqueta(q.chamada, lingua), PEQ) + 24);
            });
            m.ponteiros = Math.max(m.ponteiros, ponteiros);
            m.referencias = Math.max(m.referencias, referencias);
            (p.retornos || (p.retorno ? [p.retorno] : [])).forEach(function (r) {
                var t = textosDoRetorno(r, rot, lingua);
                // A short value fits beside the head; a long one goes below it.
                var curto = Array.from(t.valor).length <= 12;
                m.retorno = Math.max(m.retorno, largura(t.cab + (curto ? " " + t.valor : ""), PEQ) + 16, largura(t.valor, PEQ) + 28);
            });
        });
        if (jaMedidas) {
            if (!guardadas) jaMedidas.set(cena, guardadas = {});
            guardadas[lingua] = m;
        }
        return m;
    }

    var NO_CAB = 18;
    var NO_CEL = 28;
    var NO_PROX = 26;
    var VAO = 34;
    var NULO = largura("nullptr", PEQ) + 8;

    // opcoes: lingua ("pt", "en", "ambos"), largura (the room there is, in px),
    // cabecalho (the line about to run, on top), heap (false when the scene has
    // no nodes), rotulos (from rotulos(cena)).
    function desenhaPasso(cena, indice, opcoes) {
        opcoes = opcoes || {};
        var lingua = opcoes.lingua || "pt";
        var rotPorPasso = opcoes.rotulos || rotulos(cena);
        var rot = rotPorPasso[indice];
        var med = medidas(cena, lingua, rotPorPasso);
        var passo = cena.passos[indice];
        var comHeap = opcoes.heap !== false;
        var espaco = opcoes.largura || 880;
        var M = 12;
        var partes = [];
        var y0 = M;

        if (opcoes.cabecalho !== false) {
            var fonte = (cena.fontes[passo.arquivo] || [])[passo.linha - 1] || "";
            var cab = texto("proxima", lingua) + ": " + passo.arquivo + ":" + passo.linha;
            partes.push(txt(M, y0 + PEQ, cab, { tam: PEQ, cor: COR.fraco }));
            var codigo = fonte.trim();
            var cabe = Math.floor((espaco - 2 * M) / (CAR * TAM));
            if (Array.from(codigo).length > cabe) codigo = Array.from(codigo).slice(0, cabe - 1).join("") + "…";
            partes.push(txt(M, y0 + PEQ + 6 + TAM, codigo, { negrito: true }));
            y0 += PEQ + 6 + TAM + 14;
        }

        // The stack: one box per frame, main on top; references to outer
        // variables run along lanes on its left.
        var onde = enderecosDaPilha(passo);
        var falha = indice === cena.passos.length - 1 && cena.fim && cena.fim.variaveis ? cena.fim : null;
        var visivel = pilhaVisivel(passo.pilha);
        var quadros = visivel.quadros.map(function (q) {
            return { q: q, linhas: linhasDoQuadro(q, rot, lingua, onde), tag: etiqueta(q.chamada, lingua) };
        });
        // What this step changed: the values its line wrote, compared with
        // the step before (the same call's rows, the same node's cells).
        var antes = indice > 0 ? cena.passos[indice - 1] : null;
        var crusAntes = new Map();
        var nosAntes = new Map();
        if (antes) {
            var rotAntes = rotPorPasso[indice - 1];
            var ondeAntes = enderecosDaPilha(antes);
            antes.pilha.forEach(function (q) {
                linhasDoQuadro(q, rotAntes, lingua, ondeAntes).forEach(function (l) {
                    if (l.cru !== undefined) crusAntes.set(q.chamada + "|" + l.chave, l.cru);
                });
            });
            (antes.nos || []).forEach(function (no) {
                if (rotAntes.get(no.endereco) === rot.get(no.endereco)) nosAntes.set(no.endereco, no);
            });
        }
        // A member row new on this step whose struct had no value before:
        // the line just run gave the struct its value.
        function semValorAntes(chamada, chave) {
            var partes = chave.split(".");
            for (var k = partes.length - 1; k > 0; k--) {
                if (crusAntes.get(chamada + "|" + partes.slice(0, k).join(".")) === "null") return true;
            }
            return false;
        }
        var LH = TAM + 8;
        var larguraPilha = Math.max(med.cab, (med.colNome + 2 + med.colValor) * CAR * TAM + 20 + 14, med.retorno, 150);
        var xP = M + (med.referencias ? 10 + 8 * med.referencias : 0);
        var retornos = passo.retornos || (passo.retorno ? [passo.retorno] : []);

        // Pointers reaching a node; each gets its own lane in the gutter
        // between the stack and the heap, so that arrows do not run together.
        var apontaNo = new Set((passo.nos || []).map(function (no) { return no.endereco; }));
        var calha = 28 + 8 * med.ponteiros;
        var larguraNo = med.digitos * CAR * TAM + 14 + NO_PROX;
        var lado = !comHeap || espaco >= xP + larguraPilha + calha + 2 * (larguraNo + VAO) + NULO + M;
        var xHeap = lado ? xP + larguraPilha + calha : M + 4;
        var porLinha = Math.max(1, Math.floor((espaco - xHeap - M - NULO - 12 + VAO) / (larguraNo + VAO)));

        partes.push(txt(xP, y0 + TAM, texto("pilha", lingua), { negrito: true }));
        var y = y0 + TAM + 10;
        var fontes = [];
        var linhaDaVariavel = new Map();
        var referencias = [];
        quadros.forEach(function (x, k) {
            if (visivel.omitidos && k === 3) {
                partes.push('<g class="omitidos">' + txt(xP + larguraPilha / 2, y + LH - 4,
                    "⋮ " + visivel.omitidos + " " + texto(visivel.omitidos === 1 ? "chamadaOmitida" : "chamadasOmitidas", lingua),
                    { ancora: "middle", cor: COR.fraco, negrito: true }) + "</g>");
                y += LH + 8;
            }
            var eAtual = k === quadros.length - 1;
            var h = 24 + Math.max(1, x.linhas.length) * LH + 6;
            var g = '<g class="quadro" data-funcao="' + esc(x.q.funcao) + '" data-chamada="' + x.q.chamada + '">';
            g += ret(xP, y, larguraPilha, h, { fundo: eAtual ? COR.fundoAtual : COR.fundoQuadro,
                cor: eAtual ? COR.atual : COR.borda, espessura: eAtual ? 2 : 1, raio: 3 });
            g += txt(xP + 8, y + 17, x.q.funcao, { negrito: true });
            g += txt(xP + larguraPilha - 8, y + 17, x.tag, { tam: PEQ, cor: COR.fraco, ancora: "end" });
            g += linha(xP, y + 24, xP + larguraPilha, y + 24, { cor: eAtual ? COR.atual : "#bbbbbb" });
            var yl = y + 24;
            var argumentos = true;
            x.linhas.forEach(function (l) {
                if (argumentos && !l.argumento && l.nivel === 0 && yl > y + 24) {
                    g += linha(xP + 6, yl + 1, xP + larguraPilha - 6, yl + 1, { cor: "#cccccc", tracejado: "3 3" });
                }
                if (l.nivel === 0) argumentos = l.argumento;
                var base = yl + LH - 6;
                var xn = xP + 10 + l.nivel * 2 * CAR * TAM;
                var xv = xP + 10 + (med.colNome + 2) * CAR * TAM;
                var chave = x.q.chamada + "|" + l.chave;
                var mudou = l.cru !== undefined && (crusAntes.has(chave) ? crusAntes.get(chave) !== l.cru
                    : semValorAntes(x.q.chamada, l.chave));
                // At the end of a case that failed, the pointer the fault went through.
                var culpada = falha && falha.chamada === x.q.chamada && l.nivel === 0
                    && (falha.variaveis || []).indexOf(l.nome) >= 0;
                var classes = (mudou ? "mudou" : "") + (culpada ? " falha" : "");
                g += "<g" + (classes ? ' class="' + classes.trim() + '"' : "") + "><title>" + esc((l.tipo ? l.tipo + " " : "") + l.nome) + "</title>";
                if (culpada) {
                    g += ret(xn - 4, yl + 2, (med.colNome + 2) * CAR * TAM + largura(l.valor, TAM) + 8, LH - 3,
                        { fundo: COR.fundoFalha, cor: COR.pendente, espessura: 2, raio: 3 });
                } else if (mudou) {
                    g += ret(xv - 4, yl + 2, largura(l.valor, TAM) + 8, LH - 3, { fundo: COR.fundoMudou, cor: COR.mudou, raio: 3 });
                }
                g += txt(xn, base, l.nome, { cor: culpada ? COR.pendente : l.nivel ? COR.fraco : COR.texto, negrito: culpada });
                g += txt(xv, base, l.valor, { classe: "valor", cor: culpada ? COR.pendente : undefined, negrito: culpada });
                g += "</g>";
                var py = base - TAM * 0.35;
                if (l.nivel === 0) {
                    var v = (x.q.variaveis || []).filter(function (w) { return w.nome === l.nome; })[0];
                    if (v && v.endereco) linhaDaVariavel.set(v.endereco, py);
                }
                if (l.refA) referencias.push({ y: py, ref: l.refA });
                if (l.alvo && apontaNo.has(l.alvo)) {
                    var px = xP + larguraPilha - 9;
                    g += '<circle cx="' + num(px) + '" cy="' + num(py) + '" r="3.5" fill="' + COR.ponteiro + '"/>';
                    fontes.push({ x: px, y: py, alvo: l.alvo });
                }
                yl += LH;
            });
            g += "</g>";
            partes.push(g);
            y += h + 8;
        });
        // A reference: from its row, out on the left, into the row of the
        // variable it refers to.
        referencias.forEach(function (r, k) {
            var yAlvo = linhaDaVariavel.get(r.ref);
            if (yAlvo === undefined) return;
            var xl = M + 4 + 8 * k;
            partes.push('<g class="referencia"><circle cx="' + num(xP) + '" cy="' + num(r.y) + '" r="3.5" fill="' + COR.referencia + '"/>' +
                seta(caminho([[xP, r.y], [xl, r.y], [xl, yAlvo], [xP, yAlvo]]), [xP, yAlvo], 1, 0,
                    { cor: COR.referencia, espessura: 1.4 }) + "</g>");
        });
        if (retornos.length) {
            var linhasRet = [];
            retornos.forEach(function (r) {
                var t = textosDoRetorno(r, rot, lingua);
                if (!t.valor || largura(t.cab + " " + t.valor, PEQ) + 16 <= larguraPilha) linhasRet.push([t.cab + (t.valor ? " " + t.valor : ""), 8]);
                else linhasRet.push([t.cab, 8], [t.valor, 20]);
            });
            var alt = 10 + 18 * linhasRet.length;
            var g = '<g class="retorno">' + ret(xP, y, larguraPilha, alt, { fundo: COR.fundoRetorno, cor: COR.retorno, raio: 3 });
            linhasRet.forEach(function (l, k) {
                g += txt(xP + l[1], y + 18 + 18 * k, l[0], { tam: PEQ, cor: COR.retorno, negrito: true });
            });
            partes.push(g + "</g>");
            y += alt + 8;
        }
        var fimPilha = y;

        var fimHeap = y0;
        var larguraTotal = xP + larguraPilha + M;
        if (comHeap) {
            var yHeap = lado ? y0 : fimPilha + 8;
            partes.push(txt(xHeap, yHeap + TAM, texto("heap", lingua), { negrito: true }));
            var linhas = arrumaHeap(passo, porLinha);
            var ALT = NO_CAB + NO_CEL;
            var pos = new Map();
            linhas.forEach(function (l, r) {
                l.r = r;
                l.nos.forEach(function (no, i) {
                    pos.set(no.endereco, { x: xHeap + i * (larguraNo + VAO), no: no, linha: l, i: i });
                });
            });
            // Each row has a band above it: the lowest lane for the chain that
            // comes from the row before, one lane per pointer from the stack.
            var chegadas = [];
            fontes.forEach(function (f) {
                if (pos.has(f.alvo)) chegadas.push({ f: f, p: pos.get(f.alvo) });
            });
            var porNo = new Map();
            chegadas.forEach(function (c) {
                if (!porNo.has(c.f.alvo)) porNo.set(c.f.alvo, []);
                porNo.get(c.f.alvo).push(c);
            });
            porNo.forEach(function (lista) {
                lista.forEach(function (c, k) { c.tx = c.p.x + (larguraNo * (k + 1)) / (lista.length + 1); });
            });
            linhas.forEach(function (l) {
                l.chegadas = chegadas
                    .filter(function (c) { return c.p.linha === l; })
                    .sort(function (a, b) { return a.tx - b.tx; });
                var primeira = l.continuacao ? 1 : 0;
                l.chegadas.forEach(function (c, k) { c.pista = primeira + k; });
                l.pistas = primeira + l.chegadas.length;
            });
            var yr = yHeap + TAM + 8;
            linhas.forEach(function (l) {
                yr += 12 + 8 * Math.max(1, l.pistas);
                l.y = yr;
                yr += ALT + 22;
            });
            if (linhas.length === 0) {
                partes.push(txt(xHeap, yHeap + TAM + 30, "(" + texto("semNos", lingua) + ")", { cor: COR.fraco }));
                yr = yHeap + TAM + 40;
            }
            fimHeap = yr;
            function pista(l, k) {
                return l.y - 10 - 8 * k;
            }
            pos.forEach(function (p) { p.y = p.linha.y; });

            var setas = [];
            var nosSvg = [];
            pos.forEach(function (p) {
                var no = p.no;
                var x = p.x;
                var yy = p.y;
                var livre = no.estado === "liberado";
                var novo = no.estado === "novo";
                var cor = livre ? COR.liberado : novo ? COR.novo : COR.borda;
                var fundo = livre ? COR.fundoLiberado : novo ? COR.fundoNovo : "#ffffff";
                var antes = nosAntes.get(no.endereco);
                var mudouValor = !livre && antes !== undefined && antes.valor !== no.valor;
                var mudouProx = !livre && antes !== undefined && antes.prox !== no.prox;
                var g = '<g class="no" data-no="' + rot.get(no.endereco) + '" data-estado="' + esc(no.estado) + '"' +
                    (mudouValor || mudouProx ? ' data-mudou="' + (mudouValor ? "valor" : "") + (mudouValor && mudouProx ? " " : "") +
                        (mudouProx ? "prox" : "") + '"' : "") + ">";
                g += ret(x, yy, larguraNo, ALT, { fundo: fundo, cor: cor, espessura: novo ? 2.5 : 1.5, tracejado: livre ? "5 3" : null });
                // A cell this step wrote, in the colour of the line just run.
                if (mudouValor) g += ret(x + 2, yy + NO_CAB + 2, larguraNo - NO_PROX - 4, NO_CEL - 4, { fundo: COR.fundoMudou, cor: COR.mudou, raio: 2 });
                if (mudouProx) g += ret(x + larguraNo - NO_PROX + 2, yy + NO_CAB + 2, NO_PROX - 4, NO_CEL - 4, { fundo: COR.fundoMudou, cor: COR.mudou, raio: 2 });
                g += txt(x + 5, yy + 13, nomeDoNo(rot.get(no.endereco), lingua), { tam: PEQ, cor: livre ? COR.liberado : COR.fraco });
                g += linha(x, yy + NO_CAB, x + larguraNo, yy + NO_CAB, { cor: cor });
                g += linha(x + larguraNo - NO_PROX, yy + NO_CAB, x + larguraNo - NO_PROX, yy + ALT, { cor: cor });
                g += txt(x + (larguraNo - NO_PROX) / 2, yy + NO_CAB + 19, formata(no.valor, rot, lingua),
                    { ancora: "middle", negrito: !livre, cor: livre ? COR.liberado : COR.texto, classe: "valor" });
                var cx = x + larguraNo - NO_PROX / 2;
                var cy = yy + NO_CAB + NO_CEL / 2;
                if (ehEndereco(no.prox) && pos.has(no.prox)) {
                    g += '<circle cx="' + num(cx) + '" cy="' + num(cy) + '" r="3.5" fill="' + cor + '"/>';
                } else if (ehEndereco(no.prox) || no.prox === null) {
                    g += txt(cx, cy + 5, "?", { ancora: "middle", cor: COR.pendente, negrito: true });
                } else {
                    g += linha(x + larguraNo - NO_PROX + 4, yy + ALT - 4, x + larguraNo - 4, yy + NO_CAB + 4, { cor: cor });
                }
                if (livre) {
                    g += linha(x - 3, yy - 3, x + larguraNo + 3, yy + ALT + 3, { cor: COR.liberado, espessura: 2 });
                    g += linha(x - 3, yy + ALT + 3, x + larguraNo + 3, yy - 3, { cor: COR.liberado, espessura: 2 });
                    g += txt(x, yy + ALT + 16, texto("liberado", lingua), { tam: PEQ, cor: COR.texto, negrito: true });
                } else if (novo) {
                    g += txt(x, yy + ALT + 16, texto("novo", lingua), { tam: PEQ, cor: COR.novo, negrito: true });
                }
                g += "</g>";
                nosSvg.push(g);

                if (ehNulo(no.prox)) {
                    if (!livre && p.i === p.linha.nos.length - 1) {
                        setas.push(seta("M" + num(cx + 2) + " " + num(cy) + " H" + num(x + larguraNo + 22),
                            [x + larguraNo + 22, cy], 1, 0, { cor: COR.borda }));
                        setas.push(txt(x + larguraNo + 25, cy + 4, "nullptr", { tam: PEQ, cor: COR.fraco }));
                    }
                    return;
                }
                var alvo = pos.get(no.prox);
                if (!alvo) return;
                var corSeta = livre ? COR.liberado : alvo.no.estado === "liberado" ? COR.pendente : COR.texto;
                var tracejado = livre || alvo.no.estado === "liberado" ? "5 3" : null;
                var ay = alvo.y + NO_CAB + NO_CEL / 2;
                if (alvo === p) {
                    // A node whose prox is itself: a loop out of its prox
                    // cell, over the node and down into its top.
                    var xl = x + larguraNo + 10;
                    var yl = yy - 12;
                    var tl = x + larguraNo / 2;
                    setas.push('<g class="laco">' + seta(caminho([[cx, cy], [xl, cy], [xl, yl], [tl, yl], [tl, yy]]),
                        [tl, yy], 0, 1, { cor: COR.pendente, espessura: 2 }) + "</g>");
                } else if (alvo.linha === p.linha && alvo.i === p.i + 1) {
                    setas.push(seta("M" + num(cx) + " " + num(cy) + " H" + num(alvo.x),
                        [alvo.x, cy], 1, 0, { cor: corSeta, tracejado: tracejado }));
                } else if (p.linha.continua && alvo.linha.continuacao && alvo.i === 0 && alvo.linha.r === p.linha.r + 1) {
                    // The chain goes on in the next row, along that row's lowest lane.
                    var d = caminho([[cx, cy], [x + larguraNo + 12, cy], [x + larguraNo + 12, pista(alvo.linha, 0)],
                        [alvo.x - 14, pista(alvo.linha, 0)], [alvo.x - 14, ay], [alvo.x, ay]]);
                    setas.push(seta(d, [alvo.x, ay], 1, 0, { cor: corSeta, tracejado: tracejado }));
                } else if (alvo.y < yy) {
                    // A freed node, or a chain that joins another, above: up the
                    // gap after the node, along the band under the target's row
                    // (below its "novo" or "liberado"), up into its prox cell,
                    // so that no node's name or note is crossed.
                    var xv = x + larguraNo + VAO / 2 - 3;
                    var yb = alvo.y + ALT + 24;
                    var tx = alvo.x + larguraNo - NO_PROX / 2;
                    setas.push(seta(caminho([[cx, cy], [xv, cy], [xv, yb], [tx, yb], [tx, alvo.y + ALT]]),
                        [tx, alvo.y + ALT], 0, -1, { cor: corSeta, tracejado: tracejado }));
                } else {
                    // Below or beside: a curve into the target's top.
                    var tx2 = alvo.x + larguraNo / 2;
                    var d2 = "M" + num(cx) + " " + num(cy) + " C" + num(cx + 40) + " " + num(cy) + " " +
                        num(tx2) + " " + num(alvo.y - 40) + " " + num(tx2) + " " + num(alvo.y);
                    setas.push(seta(d2, [tx2, alvo.y], 0, 1, { cor: corSeta, tracejado: tracejado }));
                }
            });
            // Pointers from the stack: out to the gutter, along their lane, down
            // into the top of their node. Upper sources turn first.
            chegadas
                .slice()
                .sort(function (a, b) { return a.f.y - b.f.y; })
                .forEach(function (c, k) {
                    var xg = xP + larguraPilha + 14 + 8 * k;
                    var yp = pista(c.p.linha, c.pista);
                    var livre = c.p.no.estado === "liberado";
                    var d = caminho([[c.f.x, c.f.y], [xg, c.f.y], [xg, yp], [c.tx, yp], [c.tx, c.p.y]]);
                    setas.push(seta(d, [c.tx, c.p.y], 0, 1, { cor: livre ? COR.pendente : COR.ponteiro,
                        espessura: 1.4, tracejado: livre ? "5 3" : null }));
                });
            partes.push(nosSvg.join(""));
            partes.push(setas.join(""));
            var direita = xHeap + largura(texto("heap", lingua), TAM);
            pos.forEach(function (p) {
                direita = Math.max(direita, p.x + larguraNo + (ehNulo(p.no.prox) ? 26 + NULO : 14));
                // A node's note ("liberado", "novo") may be wider than the node.
                if (p.no.estado === "liberado" || p.no.estado === "novo") {
                    direita = Math.max(direita, p.x + largura(texto(p.no.estado, lingua), PEQ) + 4);
                }
            });
            larguraTotal = Math.max(larguraTotal, direita + M, xP + larguraPilha + calha + M);
        }
        var W = Math.max(larguraTotal, opcoes.cabecalho !== false ? Math.min(espaco, M * 2 + largura(
            ((cena.fontes[passo.arquivo] || [])[passo.linha - 1] || "").trim(), TAM)) : 0);
        var H = Math.max(fimPilha, fimHeap) + M;
        var titulo = cena.cena + ": " + passo.funcao + ", " + passo.arquivo + ":" + passo.linha;
        return svg(W, H, partes.join(""), titulo);
    }

    // The calls seen up to step indice: who called whom (the frame before a
    // call in the stack is its caller), the arguments a call started with,
    // what each call returned, and which calls are still on the stack.
    function chamadasAte(cena, indice) {
        var mapa = new Map();
        var ordem = [];
        for (var j = 0; j <= indice; j++) {
            var p = cena.passos[j];
            (p.retornos || (p.retorno ? [p.retorno] : [])).forEach(function (retorno) {
                var r = mapa.get(retorno.chamada);
                if (!r) return;
                r.terminou = true;
                if ("valor" in retorno) r.valor = retorno.valor;
            });
            p.pilha.forEach(function (q, k) {
                if (mapa.has(q.chamada)) return;
                var c = {
                    chamada: q.chamada,
                    funcao: q.funcao,
                    argumentos: (q.variaveis || []).filter(function (v) { return v.argumento; }),
                    pai: k > 0 ? mapa.get(p.pilha[k - 1].chamada) || null : null,
                    doChamador: k > 0 ? p.pilha[k - 1].variaveis || [] : [],
                    filhos: [],
                    terminou: false,
                    passo: j,
                    nos: p.nos || [],
                };
                mapa.set(q.chamada, c);
                ordem.push(c);
                if (c.pai) c.pai.filhos.push(c);
            });
        }
        var pilha = cena.passos[indice].pilha;
        var ativas = new Set(pilha.map(function (q) { return q.chamada; }));
        ordem.forEach(function (c) {
            c.ativa = ativas.has(c.chamada);
            if (!c.ativa) c.terminou = true;
        });
        return { ordem: ordem, atual: pilha.length ? pilha[pilha.length - 1].chamada : null };
    }

    // Whether some call of the scene calls its own function.
    function temRecursao(cena) {
        return cena.passos.some(function (p) {
            return p.pilha.some(function (q, k) { return k > 0 && q.funcao === p.pilha[k - 1].funcao; });
        });
    }

    function rotuloDaChamada(c, rot, lingua) {
        return c.funcao + "(" + c.argumentos.map(function (a) { return formata(a.valor, rot, lingua); }).join(", ") + ")";
    }

    // The call tree up to step indice, one row per call in the order the calls
    // were made, indented by depth, with what each finished call returned.
    // opcoes: lingua, rotulos, funcao (only the calls of this function, from
    // where another function calls it, numbered 1, 2, ... for a picture on its
    // own; without it, every call from main on, numbered as the stack frames
    // are), retornos (a row for each return, tied to its call by a bracket,
    // instead of the result beside the call), cadeia (false: no drawing of
    // the nodes the calls walk, above the tree), doChamador (the name of a
    // caller's variable to show beside each call, as it was when the call
    // was made).
    function desenhaChamadas(cena, indice, opcoes) {
        opcoes = opcoes || {};
        var lingua = opcoes.lingua || "pt";
        var rotPorPasso = opcoes.rotulos || rotulos(cena);
        var rot = rotPorPasso[indice];
        var tudo = chamadasAte(cena, indice);
        var raizes = tudo.ordem.filter(function (c) {
            if (opcoes.funcao) return c.funcao === opcoes.funcao && (!c.pai || c.pai.funcao !== opcoes.funcao);
            return !c.pai;
        });
        var linhas = [];
        var numero = 0;
        function percorre(c, nivel) {
            numero = opcoes.funcao ? numero + 1 : Math.max(numero, c.chamada);
            linhas.push({ tipo: "chamada", c: c, nivel: nivel, numero: opcoes.funcao ? numero : c.chamada });
            c.filhos.forEach(function (f) { percorre(f, nivel + 1); });
            if (opcoes.retornos && c.terminou) linhas.push({ tipo: "retorno", c: c, nivel: nivel });
        }
        raizes.forEach(function (c) { percorre(c, 0); });
        // Calls nested deeper than fits (a recursion without end): the rows
        // of the middle levels are one row that counts them.
        var fundo = 0;
        linhas.forEach(function (l) { fundo = Math.max(fundo, l.nivel); });
        if (fundo > PILHA_MAXIMA) {
            var de = 3;
            var ate = fundo - 5;
            var omitidas = { tipo: "omitidas", nivel: de, quantas: 0 };
            linhas = linhas.filter(function (l) {
                if (l.nivel < de) return true;
                if (l.nivel > ate) {
                    l.nivel -= ate - de;
                    return true;
                }
                omitidas.quantas++;
                return false;
            });
            var antes = linhas.filter(function (l) { return l.nivel < de; }).length;
            linhas.splice(antes, 0, omitidas);
        }

        var M = 12;
        var LH = 24;
        var IND = 26;
        var colNumero = Math.max(2, String(numero).length) * CAR * PEQ + 10;
        var maiorRotulo = 0;
        var maiorResultado = largura(texto("retorna", lingua), PEQ);
        linhas.forEach(function (l) {
            if (l.tipo === "omitidas") {
                l.rotulo = "⋮ " + l.quantas + " " + texto(l.quantas === 1 ? "chamadaOmitida" : "chamadasOmitidas", lingua);
                l.recuo = l.nivel * IND;
                maiorRotulo = Math.max(maiorRotulo, l.recuo + largura(l.rotulo, TAM));
                return;
            }
            l.rotulo = l.tipo === "chamada" ? rotuloDaChamada(l.c, rotPorPasso[l.c.passo], lingua)
                : "↩ " + texto("retorna", lingua) + " " + formata(l.c.valor, rot, lingua);
            var v = opcoes.doChamador && l.tipo === "chamada" ?
                l.c.doChamador.filter(function (x) { return x.nome === opcoes.doChamador; })[0] : null;
            l.nota = v ? opcoes.doChamador + " = " + formata(v.valor, rotPorPasso[l.c.passo], lingua) : "";
            var larguraNota = l.nota ? largura(l.nota, PEQ) + 12 : 0;
            l.resultado = l.c.terminou ? ("valor" in l.c ? formata(l.c.valor, rot, lingua) : "—") : l.c.pai ? "…" : "";
            if (l.tipo === "retorno") l.recuo = (l.nivel + 1) * IND;
            else l.recuo = l.nivel * IND;
            maiorRotulo = Math.max(maiorRotulo, l.recuo + largura(l.rotulo, TAM) + larguraNota);
            maiorResultado = Math.max(maiorResultado, largura(l.resultado, TAM));
        });
        var xArvore = M + colNumero;
        var xResultado = xArvore + maiorRotulo + 30;
        var partes = [];
        var y = M;
        var comNos = [];
        raizes.forEach(function (c) {
            c.argumentos.forEach(function (a) { if (ehEndereco(a.valor)) comNos.push(c); });
        });
        // Calls that take nodes: the chain they walk, drawn above the tree.
        var alturaCadeia = 0;
        if (comNos.length && opcoes.cadeia !== false) {
            var raizComNos = comNos[0];
            var rotCadeia = rotPorPasso[raizComNos.passo];
            var nos = raizComNos.nos.filter(function (no) { return no.estado !== "liberado"; });
            var x = M;
            nos.forEach(function (no) {
                var rotulo = nomeComValor(no.endereco, rotCadeia, lingua);
                var w = largura(rotulo, TAM) + 14;
                partes.push('<g class="no" data-no="' + rotCadeia.get(no.endereco) + '">' +
                    ret(x, y, w, 26, { fundo: "#ffffff", cor: COR.borda, espessura: 1.5 }) +
                    txt(x + 7, y + 18, rotulo) + "</g>");
                x += w;
                partes.push(seta("M" + num(x) + " " + num(y + 13) + " H" + num(x + 24), [x + 24, y + 13], 1, 0));
                x += 28;
            });
            partes.push(txt(x, y + 18, "nullptr", { cor: COR.fraco }));
            alturaCadeia = 26 + 20;
            maiorRotulo = Math.max(maiorRotulo, x + largura("nullptr", TAM) - xArvore);
        }
        y += alturaCadeia;
        partes.push(txt(M, y + PEQ, opcoes.funcao ? texto("ordem", lingua) : "#", { tam: PEQ, cor: COR.fraco }));
        partes.push(txt(xArvore, y + PEQ, texto("chamadas", lingua), { tam: PEQ, cor: COR.fraco, negrito: true }));
        if (!opcoes.retornos) {
            partes.push(txt(xResultado, y + PEQ, texto("retorna", lingua), { tam: PEQ, cor: COR.fraco, negrito: true }));
        }
        y += PEQ + 10;
        var topo = y;
        var linhaDe = new Map();
        linhas.forEach(function (l, k) {
            l.y = topo + k * LH;
            if (l.tipo === "chamada") linhaDe.set(l.c, l);
        });
        var fundos = [];
        var conectores = [];
        var textos = [];
        linhas.forEach(function (l) {
            var x = xArvore + l.recuo;
            var base = l.y + LH - 7;
            if (l.tipo === "omitidas") {
                textos.push('<g class="omitidos">' + txt(x, base, l.rotulo, { cor: COR.fraco, negrito: true }) + "</g>");
                return;
            }
            var c = l.c;
            var eAtual = c.chamada === tudo.atual;
            if (l.tipo === "chamada") {
                if (c.ativa) {
                    fundos.push(ret(x - 4, l.y + 2, (opcoes.retornos ? largura(l.rotulo, TAM) + 8 : xResultado + maiorResultado + 8 - x),
                        LH - 4, { fundo: COR.fundoAtual, cor: eAtual ? COR.atual : "none", espessura: eAtual ? 2 : 1, raio: 3 }));
                }
                var g = '<g class="chamada" data-funcao="' + esc(c.funcao) + '" data-chamada="' + c.chamada + '"' +
                    (c.terminou ? ' data-terminou="sim"' : "") + ">";
                g += txt(M + colNumero - 10, base, String(l.numero), { tam: PEQ, cor: COR.fraco, ancora: "end" });
                g += txt(x, base, l.rotulo, { negrito: eAtual });
                var fimRotulo = x + largura(l.rotulo, TAM);
                if (l.nota) {
                    g += txt(fimRotulo + 10, base, l.nota, { tam: PEQ, cor: COR.fraco });
                    fimRotulo += largura(l.nota, PEQ) + 10;
                }
                if (!opcoes.retornos) {
                    g += linha(fimRotulo + 6, base - 4, xResultado - 6, base - 4, { cor: "#c8c8c8", tracejado: "1 3" });
                    g += txt(xResultado, base, l.resultado, { negrito: c.terminou, cor: c.terminou ? COR.texto : COR.fraco, classe: "resultado" });
                }
                g += "</g>";
                textos.push(g);
            } else {
                textos.push(txt(x, base, l.rotulo, { cor: COR.retorno, negrito: true, classe: "retorno" }));
            }
            // The bracket that ties a call to its children (and to its return).
            if (l.tipo === "chamada") {
                var ultima = null;
                if (opcoes.retornos && c.terminou) {
                    ultima = linhas.filter(function (m) { return m.tipo === "retorno" && m.c === c; })[0];
                } else if (c.filhos.length) {
                    ultima = linhaDe.get(c.filhos[c.filhos.length - 1]);
                }
                if (ultima) {
                    var xb = x + 5;
                    conectores.push(linha(xb, l.y + LH - 3, xb, ultima.y + LH / 2, { cor: "#8a8a8a" }));
                    c.filhos.forEach(function (f) {
                        var lf = linhaDe.get(f);
                        if (lf) conectores.push(linha(xb, lf.y + LH / 2, xb + IND - 8, lf.y + LH / 2, { cor: "#8a8a8a" }));
                    });
                    if (ultima.tipo === "retorno") {
                        conectores.push(linha(xb, ultima.y + LH / 2, xb + IND - 8, ultima.y + LH / 2, { cor: "#8a8a8a" }));
                    }
                }
            }
        });
        partes.push(fundos.join(""), conectores.join(""), textos.join(""));
        var W = Math.max(xResultado + (opcoes.retornos ? 0 : maiorResultado), xArvore + maiorRotulo, 200) + M + 4;
        var H = topo + linhas.length * LH + M;
        var titulo = cena.cena + ": " + (opcoes.funcao || "") + " " + texto("chamadas", lingua);
        return svg(W, H, partes.join(""), titulo);
    }

    var Desenho = {
        texto: texto,
        rotulos: rotulos,
        medidas: medidas,
        formata: formata,
        desenhaPasso: desenhaPasso,
        chamadasAte: chamadasAte,
        temRecursao: temRecursao,
        desenhaChamadas: desenhaChamadas,
    };
    if (typeof module !== "undefined" && module.exports) module.exports = Desenho;
    else raiz.Desenho = Desenho;
})(typeof window !== "undefined" ? window : this);
