// Writes the page of statements that goes in the student's kit: index.html
// and one SVG picture per example, into the folder given (emptied first).
// Each function's statement is its comment in its header, in Portuguese and
// in English, as the kit's headers hold it; each picture draws the facts of
// one example that exemplos.cpp got from the reference functions: the list
// before, the call, the list after and the value returned. A picture holds
// values only, never a line of code.
//
//   node enunciados/pagina.mjs <facts.json> <folder>
//
// Needs Node only; reads the headers from the project root, this file's
// parent folder.

import { mkdir, readFile, rm, writeFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { exercicios, inWords, porExtenso } from "./catalogo.mjs";

const raiz = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

// The files a student writes, as the table of exercises lists them, each with
// the header holding its statements.
const EXERCICIOS = exercicios();
const ARQUIVOS = [...new Set(EXERCICIOS.map((e) => e.fonte))].map((fonte) => ({
    fonte,
    cabecalho: fonte.replace(/\.cpp$/, ".h"),
}));

class Falha extends Error {}

// ---- The headers ----

// A comment of the header as its two halves, split at its first line "//":
// { pt: [paragraphs], en: [paragraphs] }, or null for a comment of one language.
function metades(linhas) {
    const texto = linhas.map((l) => l.replace(/^\/\/ ?/, ""));
    const corte = texto.indexOf("");
    if (corte < 1 || corte === texto.length - 1) return null;
    const paragrafos = (ls) => ls.join("\n").split(/\n\n+/).map((p) => p.replace(/\n/g, " ").trim()).filter(Boolean);
    return { pt: paragrafos(texto.slice(0, corte)), en: paragrafos(texto.slice(corte + 1)) };
}

// The header as pieces split at blank lines: the functions (statement and
// declaration) and the rest that says something (a comment, and the code of a
// type or a constant after it); preprocessor lines and static_assert left out.
function leCabecalho(arquivo, texto) {
    const funcoes = [];
    const gerais = [];
    for (const pedaco of texto.split(/\n\s*\n/)) {
        const linhas = pedaco.split("\n").filter((l) => l !== "");
        const comentario = [];
        while (linhas.length && linhas[0].startsWith("//")) comentario.push(linhas.shift());
        if (linhas.some((l) => /^(#|static_assert)/.test(l))) continue;
        const declaracao = linhas.length === 1 && /^[A-Za-z][\w:<>&* ]*[ &*](\w+)\(.*\);$/.exec(linhas[0]);
        if (declaracao) {
            const enunciado = metades(comentario);
            if (!enunciado) throw new Falha(`${arquivo}: ${declaracao[1]} has no statement in Portuguese and English`);
            funcoes.push({ nome: declaracao[1], declaracao: linhas[0], ...enunciado });
        } else if (comentario.length || linhas.length) {
            gerais.push({ texto: comentario.length ? metades(comentario) : null, codigo: linhas.join("\n") });
        }
    }
    return { funcoes, gerais };
}

// ---- The pictures ----

const FONTE = "DejaVu Sans Mono, Menlo, Consolas, monospace";
const TAM = 14;
const PEQ = 12;
const CAR = 0.61; // advance of a monospace character, a little over DejaVu Sans Mono's
const MARGEM = 12;

// The stepping page's colours (docs/passo-a-passo/desenho.js), so that a
// student meets one way of drawing a list.
const COR = {
    texto: "#1a1a1a",
    fraco: "#595959",
    borda: "#4d4d4d",
    fundoQuadro: "#f5f5f5",
    ponteiro: "#1f5fbf",
    chamada: "#1f5fbf",
    fundoChamada: "#e8f0fc",
    novo: "#1b7a36",
    fundoNovo: "#e6f4ea",
    liberado: "#5e5e5e",
    fundoLiberado: "#e4e4e4",
    retorno: "#7a4a00",
    fundoRetorno: "#fff4d6",
};

const ROTULO = {
    antes: "antes / before",
    chamada: "chamada / call",
    depois: "depois / after",
    retorna: "retorna / returns",
    saida: "saída / output",
    nadaMudou: "nada mudou / nothing changed",
    novo: "novo / new",
    liberado: "liberado / freed",
};

function esc(s) {
    return String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

const larguraDe = (s, tam = TAM) => Array.from(String(s)).length * CAR * tam;
const num = (x) => String(Math.round(x * 10) / 10);

function txt(x, y, s, o = {}) {
    let a = `x="${num(x)}" y="${num(y)}" font-size="${o.tam ?? TAM}" fill="${o.cor ?? COR.texto}"`;
    if (o.negrito) a += ' font-weight="bold"';
    if (o.ancora) a += ` text-anchor="${o.ancora}"`;
    return `<text ${a}>${esc(s)}</text>`;
}

function ret(x, y, w, h, o = {}) {
    let a = `x="${num(x)}" y="${num(y)}" width="${num(w)}" height="${num(h)}"`;
    a += ` fill="${o.fundo ?? "#ffffff"}" stroke="${o.cor ?? COR.borda}" stroke-width="${o.espessura ?? 1.2}"`;
    if (o.raio) a += ` rx="${o.raio}"`;
    if (o.tracejado) a += ` stroke-dasharray="${o.tracejado}"`;
    return `<rect ${a}/>`;
}

// A horizontal arrow from x1 to x2 at height y, its head a polygon.
function seta(x1, x2, y, cor = COR.texto) {
    const ponta = [x2, y, x2 - 9, y - 4.5, x2 - 9, y + 4.5].map(num).join(" ");
    return `<path d="M${num(x1)} ${num(y)} H${num(x2 - 8)}" stroke="${cor}" stroke-width="1.6" fill="none"/>` +
        `<polygon points="${ponta}" fill="${cor}"/>`;
}

const ponto = (x, y, cor) => `<circle cx="${num(x)}" cy="${num(y)}" r="3.5" fill="${cor}"/>`;

const NO = { valor: 36, prox: 20, altura: 28, espaco: 24 };
const LINHA_REGISTRO = 26;

// The value as the page writes it: SEM_VALOR by name, a double with its point.
function valorEscrito(retorno, SEM_VALOR) {
    if ("int" in retorno) return retorno.int === SEM_VALOR ? `SEM_VALOR (${SEM_VALOR})` : String(retorno.int);
    const d = retorno.double;
    return /^-?\d+$/.test(d) ? `${d}.0` : d;
}

// An arrow along the points, its head a polygon pointing along the last leg.
function setaPor(pontos, cor) {
    const [a, b] = pontos.slice(-2);
    const n = Math.hypot(b[0] - a[0], b[1] - a[1]) || 1;
    const [ux, uy] = [(b[0] - a[0]) / n, (b[1] - a[1]) / n];
    const [bx, by] = [b[0] - ux * 9, b[1] - uy * 9];
    const ponta = [b[0], b[1], bx - uy * 4.5, by + ux * 4.5, bx + uy * 4.5, by - ux * 4.5].map(num).join(" ");
    const d = pontos.map((q, i) => (i ? "L" : "M") + num(i === pontos.length - 1 ? q[0] - ux * 8 : q[0]) + " " +
        num(i === pontos.length - 1 ? q[1] - uy * 8 : q[1])).join(" ");
    return `<path d="${d}" stroke="${cor}" stroke-width="1.6" fill="none" stroke-linejoin="round"/>` +
        `<polygon points="${ponta}" fill="${cor}"/>`;
}

// A list drawn from (x, y), narrow enough for a phone: the record (or the
// pointer p) on a row of its own, its fields side by side; the chain of nodes
// below it, each node's label under it; the freed nodes on a row below.
// larguraValor: the width of a node's value box. Returns { svg, largura, altura }.
function desenhaLista(x, y, { nome, campos, nos, liberados = [], rotulos, larguraValor }) {
    const partes = [];
    const larguraNo = larguraValor + NO.prox;
    // The record: its name at its left, then its fields.
    const larguraNome = nome ? larguraDe(nome) + 10 : 0;
    const xRegistro = x + larguraNome;
    const meioRegistro = y + LINHA_REGISTRO / 2;
    if (nome) partes.push(txt(x, meioRegistro + 5, nome, { negrito: true }));
    let xCampo = xRegistro;
    let saida = null;
    const celulas = [];
    for (const c of campos) {
        const largura = (c.nome ? larguraDe(c.nome) + 10 : 0) + (c.valor === null ? 12 : larguraDe(c.valor)) + 16;
        if (xCampo > xRegistro) celulas.push(`<line x1="${num(xCampo)}" y1="${num(y)}" x2="${num(xCampo)}" y2="${num(y + LINHA_REGISTRO)}" stroke="#bbbbbb" stroke-width="1"/>`);
        if (c.nome) celulas.push(txt(xCampo + 8, meioRegistro + 5, c.nome, { cor: COR.fraco }));
        const xValor = xCampo + 8 + (c.nome ? larguraDe(c.nome) + 10 : 0);
        if (c.valor === null) {
            saida = xValor + 6;
            celulas.push(ponto(saida, meioRegistro, COR.ponteiro));
        } else {
            celulas.push(txt(xValor, meioRegistro + 5, c.valor, { cor: c.valor === "nullptr" ? COR.fraco : COR.texto }));
        }
        xCampo += largura;
    }
    partes.push(ret(xRegistro, y, xCampo - xRegistro, LINHA_REGISTRO, { fundo: COR.fundoQuadro, raio: 3 }), ...celulas);
    let direita = xCampo;
    let fundo = y + LINHA_REGISTRO;

    const caixa = (no, xNo, topo, estilo) => {
        partes.push(ret(xNo, topo, larguraNo, NO.altura,
            { fundo: estilo.fundo, cor: estilo.cor, espessura: 1.5, tracejado: estilo.tracejado }));
        partes.push(`<line x1="${num(xNo + larguraValor)}" y1="${num(topo)}" x2="${num(xNo + larguraValor)}" y2="${num(topo + NO.altura)}" stroke="${estilo.cor}" stroke-width="1"/>`);
        partes.push(txt(xNo + larguraValor / 2, topo + NO.altura / 2 + 5, no.valor, { negrito: true, ancora: "middle" }));
        direita = Math.max(direita, xNo + larguraNo);
    };
    if (nos.length) {
        const topo = fundo + 26;
        const meio = topo + NO.altura / 2;
        // From the record's pointer down to the first node's value.
        const alvo = xRegistro + larguraValor / 2;
        const dobra = fundo + 12;
        partes.push(setaPor(Math.abs(alvo - saida) < 1 ? [[saida, meioRegistro], [alvo, topo]]
            : [[saida, meioRegistro], [saida, dobra], [alvo, dobra], [alvo, topo]], COR.ponteiro));
        let xNo = xRegistro;
        nos.forEach((no, i) => {
            const novo = no.de === 0 && rotulos;
            caixa(no, xNo, topo, { fundo: novo ? COR.fundoNovo : "#ffffff", cor: novo ? COR.novo : COR.borda });
            if (rotulos) {
                // A new node's label in two lines, "novo" over "new", which
                // side by side would run into the next node's.
                const linhas = no.de === 0 ? ROTULO.novo.split(" / ") : [`nó ${no.de}`];
                linhas.forEach((rotulo, k) => {
                    partes.push(txt(xNo + larguraNo / 2, topo + NO.altura + 15 + 14 * k, rotulo,
                        { tam: PEQ, cor: novo ? COR.novo : COR.fraco, ancora: "middle" }));
                    direita = Math.max(direita, xNo + larguraNo / 2 + larguraDe(rotulo, PEQ) / 2);
                });
            }
            const xProx = xNo + larguraValor + NO.prox / 2;
            partes.push(ponto(xProx, meio, COR.borda));
            if (i + 1 < nos.length) {
                partes.push(seta(xProx, xNo + larguraNo + NO.espaco, meio));
            } else {
                // The last node's prox: an arrow to nullptr.
                partes.push(seta(xProx, xNo + larguraNo + 20, meio, COR.borda));
                partes.push(txt(xNo + larguraNo + 23, meio + 4, "nullptr", { tam: PEQ, cor: COR.fraco }));
                direita = Math.max(direita, xNo + larguraNo + 23 + larguraDe("nullptr", PEQ));
            }
            xNo += larguraNo + NO.espaco;
        });
        const linhasDeRotulo = !rotulos ? 0 : nos.some((no) => no.de === 0) ? 2 : 1;
        fundo = topo + NO.altura + (linhasDeRotulo ? 5 + 14 * linhasDeRotulo : 0);
    }
    for (const no of liberados) {
        const topo = fundo + 12;
        caixa(no, xRegistro, topo, { fundo: COR.fundoLiberado, cor: COR.liberado, tracejado: "4 3" });
        const rotulo = `nó ${no.de}: ${ROTULO.liberado}`;
        partes.push(txt(xRegistro + larguraNo + 10, topo + NO.altura / 2 + 4, rotulo, { tam: PEQ, cor: COR.liberado }));
        direita = Math.max(direita, xRegistro + larguraNo + 10 + larguraDe(rotulo, PEQ));
        fundo = topo + NO.altura;
    }
    return { svg: partes.join(""), largura: direita - x, altura: fundo - y };
}

function camposDe(lista, tipo) {
    if (tipo === "cadeia") return { nome: "p", campos: [{ nome: "", valor: lista.nos.length ? null : "nullptr" }] };
    return {
        nome: "l",
        campos: [
            { nome: "inicio", valor: lista.nos.length ? null : "nullptr" },
            { nome: "nElementos", valor: String(lista.nElementos) },
        ],
    };
}

// One picture: rows from the top, each a label and what it shows.
function figura(exemplo, SEM_VALOR, titulo) {
    const antes = { nos: exemplo.antes.valores.map((valor, i) => ({ valor, de: i + 1 })), nElementos: exemplo.antes.nElementos };
    const depois = exemplo.depois;
    const nada = depois.nos.length === antes.nos.length && depois.nElementos === antes.nElementos &&
        depois.nos.every((no, i) => no.de === i + 1);
    const lista = exemplo.retorno && "lista" in exemplo.retorno ? exemplo.retorno.lista : null;
    const rotulos = !nada || lista !== null;
    // One width of value box for every node of the picture, wide enough for the widest value.
    const valores = [...antes.nos, ...(lista ? lista.nos : [])].map((no) => larguraDe(no.valor));
    const larguraValor = Math.max(NO.valor, ...valores.map((w) => w + 14));
    const partes = [];
    let y = MARGEM;
    let largura = 0;

    const rotulo = (s) => {
        partes.push(txt(MARGEM, y + 12, s, { tam: PEQ, cor: COR.fraco }));
        y += 18;
    };
    const desenho = (l, opcoes) => {
        const d = desenhaLista(MARGEM + 8, y,
            { ...camposDe(l, exemplo.tipo), larguraValor, ...opcoes, nos: l.nos });
        partes.push(d.svg);
        largura = Math.max(largura, d.largura + 8);
        y += d.altura + 12;
    };
    // A label with a text beside it, in a box of the colours given.
    const linha = (r, s, cor, fundo) => {
        const xt = MARGEM + larguraDe(r, PEQ) + 12;
        const w = larguraDe(s) + 16;
        partes.push(txt(MARGEM, y + 19, r, { tam: PEQ, cor: COR.fraco }));
        if (fundo) partes.push(ret(xt, y + 2, w, 26, { fundo, cor, raio: 3 }));
        partes.push(txt(xt + 8, y + 20, s, { negrito: !!fundo, cor: fundo ? COR.texto : COR.fraco }));
        largura = Math.max(largura, xt + w - MARGEM);
        y += 34;
    };

    rotulo(ROTULO.antes);
    desenho(antes, { rotulos });
    linha(ROTULO.chamada, exemplo.chamada, COR.chamada, COR.fundoChamada);
    if (exemplo.saida !== undefined) {
        linha(ROTULO.saida, exemplo.saida.replace(/\n$/, "↵"), COR.borda, "#ffffff");
    }
    if (lista) {
        rotulo(ROTULO.retorna);
        desenho(lista, { rotulos: true, nome: "" });
    } else if (exemplo.retorno) {
        linha(ROTULO.retorna, valorEscrito(exemplo.retorno, SEM_VALOR), COR.retorno, COR.fundoRetorno);
    }
    if (nada) {
        linha(ROTULO.depois, ROTULO.nadaMudou);
    } else {
        const ficaram = new Set(depois.nos.map((no) => no.de));
        const liberados = antes.nos.filter((no) => !ficaram.has(no.de));
        rotulo(ROTULO.depois);
        desenho({ nos: depois.nos, nElementos: depois.nElementos }, { rotulos, liberados });
    }
    return svg(largura + 2 * MARGEM, y - 4 + MARGEM, partes.join(""), titulo);
}

// NroAB: one picture, a table of the calls, their values and what each
// example is, in Portuguese over English.
function tabela(exemplos, titulo) {
    const colunas = [ROTULO.chamada, ROTULO.retorna];
    const linhas = exemplos.map((e) => [e.chamada, String(e.retorno.int), e.legenda.pt, e.legenda.en]);
    const larguras = colunas.map((c, i) => Math.max(larguraDe(c, PEQ), ...linhas.map((l) => larguraDe(l[i]))) + 24);
    const larguraLegenda = Math.max(...linhas.map((l) => Math.max(larguraDe(l[2], PEQ), larguraDe(l[3], PEQ))));
    const partes = [];
    let y = MARGEM;
    let x = MARGEM;
    colunas.forEach((c, i) => {
        partes.push(txt(x + 8, y + 14, c, { tam: PEQ, cor: COR.fraco }));
        x += larguras[i];
    });
    y += 22;
    for (const l of linhas) {
        x = MARGEM;
        partes.push(ret(x, y + 2, larguras[0] - 8, 26, { fundo: COR.fundoChamada, cor: COR.chamada, raio: 3 }));
        partes.push(txt(x + 8, y + 20, l[0], { negrito: true }));
        x += larguras[0];
        partes.push(ret(x, y + 2, larguras[1] - 8, 26, { fundo: COR.fundoRetorno, cor: COR.retorno, raio: 3 }));
        partes.push(txt(x + 8, y + 20, l[1], { negrito: true }));
        x += larguras[1];
        partes.push(txt(x, y + 13, l[2], { tam: PEQ }));
        partes.push(txt(x, y + 27, l[3], { tam: PEQ, cor: COR.fraco }));
        y += 36;
    }
    return svg(MARGEM + larguras[0] + larguras[1] + larguraLegenda + MARGEM, y - 6 + MARGEM, partes.join(""), titulo);
}

function svg(w, h, corpo, titulo) {
    const W = Math.ceil(w);
    const H = Math.ceil(h);
    return `<svg xmlns="http://www.w3.org/2000/svg" width="${W}" height="${H}" viewBox="0 0 ${W} ${H}" ` +
        `font-family="${FONTE}" role="img"><title>${esc(titulo)}</title>` +
        `<rect x="0" y="0" width="${W}" height="${H}" fill="#ffffff"/>${corpo}</svg>\n`;
}

// ---- What a picture says, in words (its title and the page's alt text) ----

function listaEscrita(nome, l) {
    return `${nome} = [${l.nos.map((no) => no.valor).join(" ")}], nElementos = ${l.nElementos}`;
}

function descricao(e, SEM_VALOR) {
    if (e.tipo === "numero") return `${e.chamada} → ${e.retorno.int}`;
    const antes = { nos: e.antes.valores.map((valor) => ({ valor })), nElementos: e.antes.nElementos };
    const partes = [e.tipo === "cadeia"
        ? (antes.nos.length ? `p -> ${antes.nos.map((n) => n.valor).join(" -> ")}` : "p = nullptr")
        : listaEscrita("l", antes), e.chamada];
    if (e.saida !== undefined) partes.push(`saída / output "${e.saida.replace(/\n$/, "")}"`);
    if (e.retorno && "lista" in e.retorno) partes.push(`retorna / returns ${listaEscrita("", e.retorno.lista).slice(3)}`);
    else if (e.retorno) partes.push(`retorna / returns ${valorEscrito(e.retorno, SEM_VALOR)}`);
    const mudou = e.depois.nos.length !== antes.nos.length || e.depois.nElementos !== antes.nElementos ||
        e.depois.nos.some((no, i) => no.de !== i + 1);
    partes.push(mudou ? `depois / after ${listaEscrita("l", e.depois)}` : ROTULO.nadaMudou);
    return partes.join("; ");
}

// ---- The page ----

// A statement's text as HTML: `name` as code.
function html(texto) {
    return esc(texto).replace(/`([^`]+)`/g, "<code>$1</code>");
}

function duasLinguas(pt, en, tag = "p") {
    return pt.map((p) => `<${tag}>${html(p)}</${tag}>`).join("\n") + "\n" +
        en.map((p) => `<${tag} lang="en" class="en">${html(p)}</${tag}>`).join("\n");
}

const ESTILO = `
:root { color-scheme: light; }
body { margin: 0; font: 16px/1.5 system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif; color: #1a1a1a; background: #ffffff; }
main, header { max-width: 60rem; margin: 0 auto; padding: 0 1rem; }
header { padding-top: 1rem; }
h1 { font-size: 1.6rem; margin: 0.5rem 0; }
h2 { font-size: 1.3rem; margin-top: 2.5rem; border-bottom: 2px solid #d0d7de; padding-bottom: 0.2rem; }
h3 { font-size: 1.15rem; margin: 2rem 0 0.3rem; }
h4 { font-size: 1rem; margin: 1rem 0 0.5rem; color: #595959; }
.en { color: #4a4a4a; font-style: italic; }
code, pre { font-family: "DejaVu Sans Mono", Menlo, Consolas, monospace; font-size: 0.9em; }
code { background: #f2f2f2; padding: 0 0.2em; border-radius: 3px; }
pre { background: #f5f5f5; border: 1px solid #e0e0e0; border-radius: 4px; padding: 0.5rem 0.75rem; overflow-x: auto; }
pre code { background: none; padding: 0; }
nav ul { padding-left: 1.2rem; }
nav li { margin: 0.2rem 0; }
nav a { margin-right: 0.4rem; }
.funcao { border-top: 1px solid #e0e0e0; }
.exemplos { display: flex; flex-wrap: wrap; gap: 1rem 1.5rem; align-items: flex-start; }
figure { margin: 0; max-width: 100%; }
figure .quadro { overflow-x: auto; border: 1px solid #e0e0e0; border-radius: 4px; }
figure img { display: block; max-width: 100%; height: auto; }
/* The caption as wide as its picture, and no wider. */
figcaption { font-size: 0.95rem; margin-top: 0.3rem; width: 0; min-width: 100%; }
`;

function pagina(grupos, fatos) {
    const SEM_VALOR = fatos.SEM_VALOR;
    const indice = grupos.map((g) => `<li><code>${esc(g.fonte)}</code>: ` +
        g.funcoes.map((f) => `<a href="#${f.nome}">${f.nome}</a>`).join(" ") + "</li>").join("\n");
    const secoes = grupos.map((g) => {
        const gerais = g.gerais.map((x) => (x.texto ? duasLinguas(x.texto.pt, x.texto.en) + "\n" : "") +
            (x.codigo ? `<pre><code>${esc(x.codigo)}</code></pre>` : "")).join("\n");
        const funcoes = g.funcoes.map((f) => {
            const figuras = f.figuras.map((fig) => `<figure>
<div class="quadro"><img src="${fig.arquivo}" width="${fig.largura}" height="${fig.altura}" style="min-width: ${Math.round(0.8 * fig.largura)}px" alt="${esc(fig.alt)}"></div>
<figcaption>${esc(fig.legenda.pt)} <span lang="en" class="en">/ ${esc(fig.legenda.en)}</span></figcaption>
</figure>`).join("\n");
            return `<section class="funcao" id="${f.nome}">
<h3>${f.nome}</h3>
<pre><code>${esc(f.declaracao)}</code></pre>
${duasLinguas(f.pt, f.en)}
<h4>Exemplos <span lang="en">/ Examples</span></h4>
<div class="exemplos">
${figuras}
</div>
</section>`;
        }).join("\n");
        return `<section class="arquivo" id="${g.fonte.replace(/[/.]/g, "-")}">
<h2><code>${esc(g.fonte)}</code></h2>
<p>Os enunciados estão em <code>${esc(g.cabecalho)}</code>. <span lang="en" class="en">The statements are in <code>${esc(g.cabecalho)}</code>.</span></p>
${gerais}
${funcoes}
</section>`;
    }).join("\n");
    return `<!doctype html>
<html lang="pt-BR">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>As funções do kit / The kit's functions</title>
<link rel="icon" href="data:,">
<style>${ESTILO}</style>
</head>
<body>
<header>
<h1>As funções do kit <span lang="en" class="en">/ The kit's functions</span></h1>
<p>Para cada uma das ${porExtenso(EXERCICIOS.length)} funções que você escreve no kit, esta página mostra o enunciado (o mesmo comentário que está no cabeçalho <code>.h</code> dela, em português e em inglês) e exemplos do que uma chamada faz: a lista antes da chamada, a chamada do jeito que você a escreve, e depois a lista como ela fica e o valor que a função retorna. Os exemplos mostram o que a função faz, nunca como: essa parte é sua. Os valores vêm de chamadas de verdade a funções prontas; o verificador do kit confere as suas nestes e em muitos outros casos.</p>
<p lang="en" class="en">For each of the ${inWords(EXERCICIOS.length)} functions you write in the kit, this page shows its statement (the same comment as in its <code>.h</code> header, in Portuguese and English) and examples of what a call does: the list before the call, the call as you write it, then the list as it is left and the value the function returns. The examples show what a function does, never how: that part is yours. The values come from real calls of finished functions; the kit's checker tries yours on these and many more cases.</p>
<nav aria-label="Funções / Functions">
<ul>
${indice}
</ul>
</nav>
<p>Nos desenhos, <code>l</code> é o registro da lista, com o <code>inicio</code> e o <code>nElementos</code>, e cada nó é uma caixa com o <code>valor</code> e o <code>prox</code>, de onde sai a seta para o próximo nó; o último aponta para <code>nullptr</code>. Embaixo de cada nó, “nó 1” é o primeiro nó da lista antes da chamada, “nó 2” o segundo, e assim por diante: depois da chamada, cada nó que ficou continua com o mesmo nome, um nó “novo” foi alocado pela chamada e um nó “liberado” saiu da lista e foi liberado com <code>free</code>. <code>SEM_VALOR</code> é a constante de <code>list/list.h</code>, ${SEM_VALOR}.</p>
<p lang="en" class="en">In the pictures, <code>l</code> is the list's record, with <code>inicio</code> and <code>nElementos</code>, and each node is a box with its <code>valor</code> and its <code>prox</code>, from which the arrow goes to the next node; the last one points to <code>nullptr</code>. Below each node, “nó 1” is the first node of the list before the call, “nó 2” the second, and so on: after the call, each node still there keeps its name, a “novo” (new) node was allocated by the call, and a “liberado” (freed) node left the list and was freed with <code>free</code>. <code>SEM_VALOR</code> is the constant of <code>list/list.h</code>, ${SEM_VALOR}.</p>
</header>
<main>
${secoes}
</main>
</body>
</html>
`;
}

async function main() {
    const [fatosArquivo, saida] = process.argv.slice(2);
    if (!fatosArquivo || !saida) throw new Falha("usage: node enunciados/pagina.mjs <facts.json> <folder>");
    const fatos = JSON.parse(await readFile(fatosArquivo, "utf8"));
    const porFuncao = new Map();
    for (const e of fatos.exemplos) {
        if (!porFuncao.has(e.funcao)) porFuncao.set(e.funcao, []);
        porFuncao.get(e.funcao).push(e);
    }
    const arquivos = new Map();
    const grupos = [];
    for (const a of ARQUIVOS) {
        const { funcoes, gerais } = leCabecalho(a.cabecalho, await readFile(path.join(raiz, a.cabecalho), "utf8"));
        const noArquivo = EXERCICIOS.filter((e) => e.fonte === a.fonte).map((e) => e.nome);
        const declaradas = funcoes.map((f) => f.nome);
        const semEnunciado = noArquivo.filter((nome) => !declaradas.includes(nome));
        if (semEnunciado.length) throw new Falha(`${semEnunciado.join(", ")}: no statement in ${a.cabecalho}`);
        const foraDaTabela = declaradas.filter((nome) => !noArquivo.includes(nome));
        if (foraDaTabela.length) {
            throw new Falha(`${foraDaTabela.join(", ")}, declared in ${a.cabecalho}, not in verificador/exercicios.txt`);
        }
        for (const f of funcoes) {
            const exemplos = porFuncao.get(f.nome);
            if (!exemplos) throw new Falha(`${f.nome}, declared in ${a.cabecalho}, has no example in ${fatosArquivo}`);
            porFuncao.delete(f.nome);
            const base = f.nome.toLowerCase();
            if (exemplos.every((e) => e.tipo === "numero")) {
                const alt = exemplos.map((e) => descricao(e, fatos.SEM_VALOR)).join("; ");
                const conteudo = tabela(exemplos, alt);
                const arquivo = `${base}.svg`;
                arquivos.set(arquivo, conteudo);
                const [primeira, ultima] = [exemplos[0].chamada, exemplos[exemplos.length - 1].chamada];
                f.figuras = [{
                    arquivo, alt, ...medidas(conteudo),
                    legenda: { pt: `de ${primeira} a ${ultima}`, en: `from ${primeira} to ${ultima}` },
                }];
                continue;
            }
            f.figuras = exemplos.map((e, i) => {
                const alt = descricao(e, fatos.SEM_VALOR);
                const conteudo = figura(e, fatos.SEM_VALOR, alt);
                const arquivo = `${base}-${i + 1}.svg`;
                arquivos.set(arquivo, conteudo);
                return { arquivo, alt, legenda: e.legenda, ...medidas(conteudo) };
            });
        }
        grupos.push({ ...a, funcoes, gerais });
    }
    if (porFuncao.size) throw new Falha(`examples of functions no header declares: ${[...porFuncao.keys()].join(", ")}`);

    await rm(saida, { recursive: true, force: true });
    await mkdir(saida, { recursive: true });
    await writeFile(path.join(saida, "index.html"), pagina(grupos, fatos));
    for (const [arquivo, conteudo] of arquivos) await writeFile(path.join(saida, arquivo), conteudo);
    console.log(`index.html and ${arquivos.size} pictures in ${saida}`);
}

function medidas(svgTexto) {
    const [, largura, altura] = /width="(\d+)" height="(\d+)"/.exec(svgTexto);
    return { largura: Number(largura), altura: Number(altura) };
}

try {
    await main();
} catch (e) {
    if (!(e instanceof Falha)) throw e;
    console.error(e.message);
    process.exit(1);
}
