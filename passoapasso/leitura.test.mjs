// The stepping page read the way a teacher or a student reads it, in
// Debian's headless chromium, at the sizes people use: a 1280×800 laptop,
// a 1024×768 projector, a 1920 px screen and a 390×844 phone. Each check
// answers a question a reader has: is what changed in view, is a line of
// code ever cut off, what did the call return, can I get to the call I care
// about, which line just ran and what did it change, which node is which,
// is this a reference or a copy, do the controls and arrows fit on a phone,
// what happens with a bad address, does the drawing hold still, can I take
// a picture for my slides, and do the words read as a Brazilian class says
// them. Any script error fails. Screenshots go to build/passoapasso/leitura/.
//
//   node passoapasso/leitura.test.mjs [output folder]
//
// CHROMIUM names another browser; PASSO_PAGINA another copy of the page.

import { mkdir, readFile, readdir, rm } from "node:fs/promises";
import { existsSync } from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

import { abreNavegador, confere, desiste, falhas, leCena } from "./navegador.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..");
const pagina = path.resolve(process.env.PASSO_PAGINA ?? path.join(root, "docs", "passo-a-passo"));
const saida = path.resolve(process.argv[2] ?? path.join(root, "build", "passoapasso", "leitura"));

const url = pathToFileURL(path.join(pagina, "index.html")).href;
const TELAS = {
    notebook: { width: 1280, height: 800 },
    projetor: { width: 1024, height: 768 },
    largo: { width: 1920, height: 1080 },
    celular: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 },
};

// --- What the trace says, worked out here from the scene itself ---------

const profundidade = (cena, i) => cena.passos[i].pilha.length;
const topo = (passo) => passo.pilha[passo.pilha.length - 1];
const fonte = (cena, passo) => cena.fontes[passo.arquivo][passo.linha - 1];

// The step right after the n-th step of funcao whose line holds trecho.
function depoisDe(cena, funcao, trecho, n = 1) {
    let vistos = 0;
    for (let i = 0; i + 1 < cena.passos.length; i++) {
        const p = cena.passos[i];
        if (p.funcao === funcao && fonte(cena, p).includes(trecho) && ++vistos === n) return i + 1;
    }
    throw new Error(`${cena.cena}: no step ${n} of ${funcao} at "${trecho}"`);
}

// The steps where a call of funcao begins, in order.
function inicios(cena, funcao) {
    const vistas = new Set();
    const r = [];
    cena.passos.forEach((p, i) => p.pilha.forEach((q) => {
        if (vistas.has(q.chamada)) return;
        vistas.add(q.chamada);
        if (q.funcao === funcao) r.push(i);
    }));
    return r;
}

// Steps where a node is made or freed, a few of each per scene.
function passosDeMemoria(cena, quantos = 3) {
    const novos = [];
    const liberados = [];
    cena.passos.forEach((p, i) => {
        const antes = new Map((cena.passos[i - 1]?.nos ?? []).map((no) => [no.endereco, no.estado]));
        if (p.nos?.some((no) => no.estado === "novo")) novos.push(i);
        if (p.nos?.some((no) => no.estado === "liberado" && antes.get(no.endereco) !== "liberado")) liberados.push(i);
    });
    return [...novos.slice(0, quantos), ...liberados.slice(0, quantos), ...liberados.slice(-1)];
}

function amostra(cena) {
    const n = cena.passos.length;
    const r = new Set([0, n - 1, ...passosDeMemoria(cena, 2)]);
    for (let k = 1; k < 6; k++) r.add(Math.floor((k * (n - 1)) / 6));
    const i = cena.passos.findIndex((p) => p.retorno);
    if (i >= 0) r.add(i);
    return [...r].sort((a, b) => a - b);
}

// --- The page ---------------------------------------------------------

async function abre(page, hash) {
    await page.goto("about:blank");
    await page.goto(`${url}#${hash}`, { waitUntil: "load" });
    await page.waitForFunction(() => window.Passo && window.Passo.estado().passos > 0, { timeout: 30000 });
}

async function vai(page, i) {
    await page.evaluate((k) => window.Passo.vaiPara(k), i);
}

// Runs in the page: the boxes of the things a reader must see, in the
// page's coordinates, beside the visible part of the memory pane.
function caixasDoDesenho() {
    const caixa = document.getElementById("desenho");
    const r = (el) => { const b = el.getBoundingClientRect(); return { x: b.left, y: b.top, r: b.right, b: b.bottom }; };
    return {
        pane: r(caixa),
        nos: [...caixa.querySelectorAll('.no[data-estado="novo"], .no[data-estado="liberado"]')].map((n) => ({ ...r(n.querySelector("rect")), estado: n.getAttribute("data-estado"), no: n.getAttribute("data-no") })),
        setas: [...caixa.querySelectorAll(".seta")].map(r),
    };
}

// Runs in an SVG: every arrow's path, sampled every 2 px, against the text
// of the heap (node names, "novo", "liberado", "nullptr"), each shrunk by a
// pixel. Returns the labels an arrow crosses.
function setasSobreRotulos() {
    const svg = document.querySelector("#desenho svg") ?? document.querySelector("svg");
    const rotulos = [...svg.querySelectorAll("text")]
        .filter((t) => !t.closest(".quadro, .retorno, .chamada") && !t.classList.contains("valor"))
        .map((t) => ({ t: t.textContent, b: t.getBBox() }));
    const cruzados = [];
    for (const p of svg.querySelectorAll(".seta path")) {
        const total = p.getTotalLength();
        for (let s = 0; s <= total; s += 2) {
            const q = p.getPointAtLength(s);
            const r = rotulos.find(({ b }) => q.x > b.x + 1 && q.x < b.x + b.width - 1 && q.y > b.y + 1 && q.y < b.y + b.height - 1);
            if (r) { cruzados.push(`${r.t} at (${Math.round(q.x)}, ${Math.round(q.y)})`); break; }
        }
    }
    return cruzados;
}

// --- 1. What changed is in view --------------------------------------

async function mudancaAVista(page, cenas) {
    for (const tela of ["notebook", "projetor"]) {
        await page.setViewport(TELAS[tela]);
        for (const [nome, cena] of cenas) {
            const passos = passosDeMemoria(cena);
            if (nome === "listdrill") passos.push(355);
            if (!passos.length) continue;
            await abre(page, `cena=${nome}`);
            for (const i of passos) {
                await vai(page, i);
                const c = await page.evaluate(caixasDoDesenho);
                const fora = c.nos.filter((n) => n.y < c.pane.y - 1 || n.b > c.pane.b + 1 || n.x < c.pane.x - 1 || n.r > c.pane.r + 1);
                confere(fora.length === 0, `${tela}: ${nome} step ${i + 1}: ${fora.map((n) => `nó ${n.no} (${n.estado})`).join(", ")} out of the memory pane's view`);
                if (nome === "listdrill" && i === 355 && tela === "notebook") {
                    await page.screenshot({ path: path.join(saida, "listdrill-0356-free-1280.png") });
                }
            }
        }
    }
}

// --- 2. No line of code is cut off -----------------------------------

async function linhasInteiras(page, cenas) {
    for (const tela of ["notebook", "largo", "celular"]) {
        await page.setViewport(TELAS[tela]);
        for (const [nome, cena] of cenas) {
            await abre(page, `cena=${nome}`);
            const porArquivo = new Map();
            cena.passos.forEach((p, i) => { if (!porArquivo.has(p.arquivo)) porArquivo.set(p.arquivo, i); });
            for (const [arquivo, i] of porArquivo) {
                await vai(page, i);
                const m = await page.evaluate(() => {
                    const pre = document.getElementById("codigo");
                    return { largura: pre.scrollWidth, visivel: pre.clientWidth };
                });
                confere(m.largura <= m.visivel + 1, `${tela}: ${nome}: ${arquivo} is ${m.largura} px wide in a ${m.visivel} px pane: lines are cut off`);
            }
        }
    }
    await page.setViewport(TELAS.largo);
    const nroab = cenas.get("nroab");
    const i = nroab.passos.findIndex((p) => fonte(nroab, p).includes("NroAB(n - i)"));
    await abre(page, `cena=nroab&passo=${i + 1}`);
    await page.screenshot({ path: path.join(saida, "nroab-linha-25-1920.png") });
}

// --- 3. What a function that returns a struct returned ----------------

async function retornoDeStruct(page, cenas) {
    await page.setViewport(TELAS.notebook);
    const cena = cenas.get("listdrill");
    const i = cena.passos.findIndex((p) => p.retorno?.funcao === "Ex3h");
    await abre(page, `cena=listdrill&passo=${i + 1}`);
    const r = await page.evaluate(() => ({
        texto: document.querySelector("#desenho .retorno")?.textContent ?? "",
        nos: Object.fromEntries([...document.querySelectorAll("#desenho .no")].map((n) => [n.getAttribute("data-no"), n.querySelector(".valor").textContent])),
    }));
    const m = /Ex3h \(chamada \d+\) retornou\s*\{inicio: nó (\d+) \((-?\d+)\), nElementos: (\d+)\}/.exec(r.texto);
    if (confere(m, `listdrill step ${i + 1}: the return note reads "${r.texto}", not Ex3h's struct`)) {
        confere(r.nos[m[1]] === m[2], `listdrill step ${i + 1}: the return names nó ${m[1]} (${m[2]}), whose box holds ${r.nos[m[1]]}`);
        confere(Number(m[3]) === cena.passos[i].retorno.valor.nElementos, `listdrill step ${i + 1}: nElementos ${m[3]} in the return note`);
    }
    await page.screenshot({ path: path.join(saida, `listdrill-${i + 1}-ex3h-retornou.png`) });
}

// --- 4. Skipping ahead and back ---------------------------------------

async function saltos(page, cenas) {
    await page.setViewport(TELAS.notebook);
    const ld = cenas.get("listdrill");
    const nr = cenas.get("nroab");
    const ex3h = inicios(ld, "Ex3h");
    const insere = depoisDe(ld, "main", "Insere(lista, v);") - 1; // main on the line that calls Insere
    const dentro = insere + 3; // inside that Insere
    const primeiraDepois = (cena, i, teste) => cena.passos.findIndex((_, j) => j > i && teste(j));
    const nroab2 = inicios(nr, "NroAB")[2];
    const casos = [
        // cena, from step (0-based), function chosen, what is done, expected step (0-based)
        ["listdrill", 0, "Ex3h", "#chamada-proxima", ex3h[0]],
        ["listdrill", 0, "Ex3h", "c", ex3h[0]],
        ["listdrill", ld.passos.length - 1, "Ex3h", "Shift+C", ex3h[0]],
        ["listdrill", insere, null, "#pular", primeiraDepois(ld, insere, (j) => profundidade(ld, j) <= 1)],
        ["listdrill", insere, null, "ArrowDown", primeiraDepois(ld, insere, (j) => profundidade(ld, j) <= 1)],
        ["listdrill", primeiraDepois(ld, insere, (j) => profundidade(ld, j) <= 1), null, "ArrowUp", insere],
        ["listdrill", dentro, null, "#sair", primeiraDepois(ld, dentro, (j) => profundidade(ld, j) < 2)],
        ["listdrill", dentro, null, "s", primeiraDepois(ld, dentro, (j) => profundidade(ld, j) < 2)],
        ["listdrill", dentro, null, "Shift+S", insere],
        ["nroab", 0, "NroAB", "c", inicios(nr, "NroAB")[0]],
        ["nroab", inicios(nr, "NroAB")[0], "NroAB", "#chamada-proxima", inicios(nr, "NroAB")[1]],
        ["nroab", nroab2, null, "#sair", primeiraDepois(nr, nroab2, (j) => profundidade(nr, j) < profundidade(nr, nroab2))],
        ["nroab", nroab2, null, "Shift+S", nroab2 - 1],
    ];
    confere(ex3h[0] === 573, `listdrill: Ex3h's first call begins at step ${ex3h[0] + 1}, the page's test expects 574`);
    for (const [nome, de, funcao, acao, para] of casos) {
        await abre(page, `cena=${nome}&passo=${de + 1}`);
        if (funcao) await page.select("#funcao", funcao);
        if (acao.startsWith("#")) await page.click(acao);
        else {
            await page.focus("#codigo");
            const [mod, tecla] = acao.includes("+") ? acao.split("+") : [null, acao];
            if (mod) await page.keyboard.down(mod);
            await page.keyboard.press(tecla);
            if (mod) await page.keyboard.up(mod);
        }
        const e = await page.evaluate(() => ({ ...window.Passo.estado(), slider: Number(document.getElementById("passo").value) }));
        confere(e.indice === para && e.slider === para,
            `${nome}: ${acao}${funcao ? ` (${funcao})` : ""} from step ${de + 1} goes to ${e.indice + 1}, not ${para + 1}`);
    }
}

// --- 5. The line just run and what it changed --------------------------

async function mudancasMarcadas(page, cenas) {
    await page.setViewport(TELAS.notebook);
    for (const [nome, cena] of cenas) {
        await abre(page, `cena=${nome}`);
        for (const i of amostra(cena)) {
            await vai(page, i);
            const feita = await page.evaluate(() => [...document.querySelectorAll("#codigo .executada")].map((l) => Number(l.getAttribute("data-linha"))));
            const antes = cena.passos[i - 1];
            const p = cena.passos[i];
            const esperada = antes && antes.arquivo === p.arquivo && antes.linha !== p.linha ? [antes.linha] : [];
            confere(JSON.stringify(feita) === JSON.stringify(esperada), `${nome} step ${i + 1}: the line just run is marked at ${feita}, not ${esperada}`);
        }
    }
    const ld = cenas.get("listdrill");
    const ex = cenas.get("ex3dver2");
    const casos = [
        // cena, step, what must be marked as changed (a CSS selector and the text it holds), or nothing
        ["listdrill", 0, null],
        ["listdrill", depoisDe(ld, "Insere", "l.nElementos++;"), ['.quadro[data-funcao="main"] .mudou', "nElementos"]],
        ["listdrill", depoisDe(ld, "Insere", "novo->valor = valor;"), ['.no[data-mudou~="valor"]', ""]],
        ["listdrill", depoisDe(ld, "Insere", "novo->prox = l.inicio;"), ['.no[data-mudou~="prox"]', ""]],
        ["listdrill", depoisDe(ld, "Insere", "l.inicio = novo;"), ['.quadro[data-funcao="main"] .mudou', "inicio"]],
        ["listdrill", ld.passos.findIndex((p) => p.retorno?.funcao === "Ex3h"), ['.quadro[data-funcao="main"] .mudou', "nElementos"]],
        ["ex3dver2", depoisDe(ex, "Ex3dver2", "frente = frente->prox;"), ['.quadro[data-funcao="Ex3dver2"] .mudou', "frente"]],
    ];
    for (const [nome, i, marca] of casos) {
        await abre(page, `cena=${nome}&passo=${i + 1}`);
        const achados = await page.evaluate((sel) => [...document.querySelectorAll(sel ?? "#desenho .mudou, #desenho [data-mudou]")].map((e) => e.textContent),
            marca ? `#desenho ${marca[0]}` : null);
        if (!marca) confere(achados.length === 0, `${nome} step ${i + 1}: nothing ran yet, but ${achados.length} values are marked as changed`);
        else confere(achados.some((t) => t.includes(marca[1])), `${nome} step ${i + 1}: ${marca[0]} "${marca[1]}" should be marked as changed`);
    }
    await abre(page, `cena=listdrill&passo=${depoisDe(ld, "Insere", "l.inicio = novo;") + 1}`);
    await page.screenshot({ path: path.join(saida, "listdrill-mudancas-1280.png") });
}

// --- 6. A node's name and the value it holds --------------------------

// Runs in the page or in a picture: every "nó N (v)" against the box of nó N.
function nomesComValores() {
    const svg = document.querySelector("#desenho svg") ?? document.querySelector("svg");
    // A node box holds its value in a cell, or (above a call tree) beside its name.
    const caixas = new Map([...svg.querySelectorAll(".no")].map((n) => [n.getAttribute("data-no"),
        n.querySelector(".valor")?.textContent ?? /\((.*)\)$/.exec(n.textContent)?.[1]]));
    const erros = [];
    for (const t of svg.querySelectorAll(".quadro .valor, .retorno text, .chamada text")) {
        for (const m of t.textContent.matchAll(/nó (\d+)( \(([^)]*)\))?/g)) {
            if (!m[2]) erros.push(`"${t.textContent}" names nó ${m[1]} without its value`);
            else if (caixas.has(m[1]) && caixas.get(m[1]) !== m[3]) erros.push(`"${t.textContent}": nó ${m[1]} holds ${caixas.get(m[1])}`);
        }
    }
    return erros;
}

async function nomesDosNos(page, cenas, figuras) {
    await page.setViewport(TELAS.notebook);
    for (const [nome, cena] of cenas) {
        await abre(page, `cena=${nome}`);
        for (const i of amostra(cena)) {
            await vai(page, i);
            for (const e of await page.evaluate(nomesComValores)) falhas.push(`${nome} step ${i + 1}: ${e}`);
        }
    }
    for (const f of figuras) {
        await page.goto(pathToFileURL(path.join(pagina, "figuras", f)).href);
        for (const e of await page.evaluate(nomesComValores)) falhas.push(`figuras/${f}: ${e}`);
    }
}

// --- 7. A reference is an arrow to its variable; a copy is a copy -----

async function referencias(page, cenas) {
    await page.setViewport(TELAS.notebook);
    const ld = cenas.get("listdrill");
    const olha = () => {
        const q = (f) => document.querySelector(`#desenho .quadro[data-funcao="${f}"]`);
        const seta = document.querySelector("#desenho .referencia polygon");
        const lista = [...q("main").querySelectorAll("text")].find((t) => t.textContent === "lista");
        const ponta = seta ? Number(seta.getAttribute("points").split(" ")[1]) : null;
        return {
            setas: document.querySelectorAll("#desenho .referencia").length,
            insere: q("Insere")?.textContent ?? null,
            imprime: q("Imprime")?.textContent ?? null,
            ponta,
            lista: lista ? Number(lista.getAttribute("y")) : null,
        };
    };
    await abre(page, `cena=listdrill&passo=${depoisDe(ld, "Insere", "novo->valor = valor;") + 1}`);
    const porRef = await page.evaluate(olha);
    confere(porRef.setas === 1 && porRef.insere && !porRef.insere.includes("nElementos"),
        `Insere(l) by reference should be one row with an arrow, not a copy of lista: ${JSON.stringify(porRef)}`);
    confere(porRef.ponta !== null && Math.abs(porRef.ponta - (porRef.lista - 5)) < 8,
        `the reference's arrow ends at y ${porRef.ponta}, not on main's lista (y ${porRef.lista})`);
    await page.screenshot({ path: path.join(saida, "listdrill-insere-referencia.png") });
    await abre(page, `cena=listdrill&passo=${depoisDe(ld, "Imprime", "std::cout << \"# elementos") + 1}`);
    const porValor = await page.evaluate(olha);
    confere(porValor.setas === 0 && porValor.imprime?.includes("inicio") && porValor.imprime.includes("nElementos"),
        `Imprime(l) by value should show its own copy, with no arrow: ${JSON.stringify(porValor)}`);

    // A scene recorded before variables had addresses, and not among the
    // page's scenes: still drawn, the reference as the members it reaches.
    const velha = structuredClone(ld);
    for (const p of velha.passos) for (const q of p.pilha) for (const v of q.variaveis) delete v.endereco;
    velha.cena = "sem-enderecos";
    await abre(page, "cena=listdrill");
    await page.evaluate((c) => { window.PASSO_CENAS["sem-enderecos"] = c; location.hash = `cena=sem-enderecos&passo=${c.passos.length}`; }, velha);
    await page.waitForFunction(() => window.Passo.estado().cena === "sem-enderecos", { timeout: 15000 });
    const v = await page.evaluate(() => ({ setas: document.querySelectorAll("#desenho .referencia").length, opcao: !!document.querySelector('#cena option[value="sem-enderecos"]') }));
    confere(v.setas === 0 && v.opcao, `a scene without variable addresses, named in the address, should open and join the list: ${JSON.stringify(v)}`);
}

// --- 8. A phone: controls in reach, arrows inside, no keys ----------

async function celular(page, cenas) {
    await page.setViewport(TELAS.celular);
    await abre(page, "cena=listdrill&passo=356");
    await page.screenshot({ path: path.join(saida, "listdrill-0356-celular.png") });
    const alto = await page.$eval(".controles", (c) => c.getBoundingClientRect().height);
    confere(alto <= 100, `phone: the controls take ${Math.round(alto)} px, more than two rows`);
    await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
    const botao = await page.$eval("#proximo", (b) => { const r = b.getBoundingClientRect(); return { top: r.top, bottom: r.bottom, h: innerHeight }; });
    confere(botao.top >= 0 && botao.bottom <= botao.h, `phone: scrolled down, Próximo is out of reach (${JSON.stringify(botao)})`);
    await page.screenshot({ path: path.join(saida, "listdrill-0356-celular-rolada.png") });
    await page.tap("#proximo");
    confere((await page.evaluate(() => window.Passo.estado().indice)) === 356, "phone: tapping Próximo did not go to step 357");
    const ajuda = await page.evaluate(() => ({ teclas: document.querySelector(".rodape .teclas").offsetParent !== null, texto: document.querySelector(".rodape").innerText }));
    confere(!ajuda.teclas && !/Teclas|Home|End/.test(ajuda.texto), `phone: the help lists keys a phone does not have: ${ajuda.texto.slice(0, 80)}`);
    for (const tela of ["celular", "projetor", "notebook"]) {
        await page.setViewport(TELAS[tela]);
        for (const [nome, cena] of cenas) {
            await abre(page, `cena=${nome}`);
            for (const i of amostra(cena)) {
                await vai(page, i);
                const c = await page.evaluate(caixasDoDesenho);
                const fora = c.setas.filter((s) => s.x < c.pane.x - 1 || s.r > c.pane.r + 1);
                confere(fora.length === 0, `${tela}: ${nome} step ${i + 1}: ${fora.length} arrows reach past the memory pane's sides`);
            }
        }
    }
}

// --- 9. A bad address says so, in both languages ---------------------

async function enderecos(browser) {
    const page = await browser.newPage();
    const erros = [];
    page.on("pageerror", (e) => erros.push(e.message));
    await page.setViewport(TELAS.notebook);
    const casos = [
        // hash, scene shown, step shown (1-based), what the message must hold (null: no message)
        ["cena=nroab&passo=5", "nroab", 5, null],
        ["cena=nroab&passo=3.5", "nroab", 1, "“3.5”"],
        ["cena=nroab&passo=abc", "nroab", 1, "“abc”"],
        ["cena=nroab&passo=0", "nroab", 1, "“0”"],
        ["cena=nroab&passo=99999", "nroab", 129, "“99999”"],
        ["cena=xyz&passo=2", "listdrill", 1, "“xyz”"],
        ["cena=../index&passo=2", "listdrill", 1, "“../index”"],
    ];
    for (const [hash, cena, passo, mensagem] of casos) {
        await page.goto("about:blank");
        await page.goto(`${url}#${hash}`, { waitUntil: "load" });
        await page.waitForFunction((c) => window.Passo && window.Passo.estado().cena === c, { timeout: 15000 }, cena);
        const e = await page.evaluate(() => ({
            ...window.Passo.estado(),
            aviso: document.getElementById("aviso").hidden ? null : document.getElementById("aviso").textContent,
            contador: document.getElementById("contador").textContent,
            desenho: !!document.querySelector("#desenho svg .quadro"),
        }));
        confere(e.indice === passo - 1 && e.desenho && !/NaN/.test(e.contador),
            `#${hash}: shows step ${e.indice + 1} ("${e.contador}"), drawing ${e.desenho}, not step ${passo}`);
        if (mensagem === null) confere(e.aviso === null, `#${hash}: a message where none is due: ${e.aviso}`);
        else {
            confere(e.aviso && e.aviso.includes(mensagem) && /não existe/.test(e.aviso) && /does not|There is no/.test(e.aviso) &&
                e.aviso.indexOf(" / ") > e.aviso.indexOf("não existe"), `#${hash}: the message should say in Portuguese, then English, what is wrong: ${e.aviso}`);
        }
        if (hash.includes("3.5")) await page.screenshot({ path: path.join(saida, "endereco-passo-3.5.png") });
    }
    confere(erros.length === 0, `script errors with bad addresses: ${erros.join("; ")}`);
    await page.close();
}

// --- 10. The drawing holds still, and arrows keep off labels ----------

async function estavel(page, cenas, figuras) {
    await page.setViewport(TELAS.notebook);
    for (const [nome, cena] of cenas) {
        await abre(page, `cena=${nome}`);
        const mudou = await page.evaluate((n) => {
            const visto = new Map();
            const r = [];
            for (let i = 0; i < n; i++) {
                window.Passo.vaiPara(i);
                const svg = document.querySelector("#desenho svg");
                const main = svg.querySelector('.quadro[data-funcao="main"]');
                const heap = [...svg.querySelectorAll("text")].find((t) => t.textContent === "Heap");
                const medida = {
                    pilha: main.querySelector("rect").getAttribute("width"),
                    valores: main.querySelector(".valor")?.getAttribute("x"),
                    heap: heap ? heap.getAttribute("x") : null,
                };
                for (const [k, v] of Object.entries(medida)) {
                    if (v === null || v === undefined) continue;
                    if (visto.has(k) && visto.get(k) !== v) r.push(`step ${i + 1}: ${k} moves from ${visto.get(k)} to ${v}`);
                    visto.set(k, v);
                }
            }
            return r.slice(0, 3);
        }, cena.passos.length);
        for (const m of mudou) falhas.push(`${nome}: the drawing jumps: ${m}`);
        for (const i of amostra(cena)) {
            await vai(page, i);
            for (const c of await page.evaluate(setasSobreRotulos)) falhas.push(`${nome} step ${i + 1}: an arrow crosses ${c}`);
        }
    }
    for (const f of figuras) {
        await page.goto(pathToFileURL(path.join(pagina, "figuras", f)).href);
        for (const c of await page.evaluate(setasSobreRotulos)) falhas.push(`figuras/${f}: an arrow crosses ${c}`);
    }
}

// --- 11. A picture for the slides, and the help that explains it ---------

async function exportar(page, cenas) {
    await page.setViewport(TELAS.notebook);
    const pasta = path.join(saida, "baixados");
    await mkdir(pasta, { recursive: true });
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: pasta, eventsEnabled: true });
    const espera = () => new Promise((pronto, falha) => {
        const t = setTimeout(() => falha(new Error("no download within 10 s")), 10000);
        cdp.on("Browser.downloadProgress", (e) => { if (e.state === "completed") { clearTimeout(t); pronto(); } });
    });
    for (const [botao, nome, passo, sufixo, desenho] of [
        ["#salvar-png", "listdrill", 356, "", "svgDoPasso"],
        ["#salvar-arvore-png", "nroab", 60, "-arvore", "svgDaArvore"],
    ]) {
        await abre(page, `cena=${nome}&passo=${passo}`);
        const chegou = espera();
        await page.click(botao);
        await chegou;
        const arquivo = path.join(pasta, `${nome}-passo-${passo}${sufixo}.png`);
        if (!confere(existsSync(arquivo), `${botao} saved ${(await readdir(pasta)).join(", ")}, not ${path.basename(arquivo)}`)) continue;
        const png = await readFile(arquivo);
        const largura = Number(/width="(\d+)"/.exec(await page.evaluate((d) => window.Passo[d](), desenho))[1]);
        confere(png.subarray(1, 4).toString() === "PNG" && png.readUInt32BE(16) === 2 * largura,
            `${path.basename(arquivo)} should be a PNG twice as wide as the picture (${2 * largura} px), is ${png.readUInt32BE(16)} px`);
    }
    for (const [lingua, palavras] of [["pt", ["vermelha tracejada", "“novo”", "chamou", "malloc", "free"]],
        ["en", ["red dashed", "“new”", "called", "malloc", "free"]]]) {
        await abre(page, `cena=listdrill&lingua=${lingua}`);
        const ajuda = await page.$eval(".rodape", (r) => r.innerText);
        const faltam = palavras.filter((p) => !ajuda.includes(p));
        confere(faltam.length === 0, `the help (${lingua}) does not explain ${faltam.join(", ")}`);
    }
}

// --- 12. Words a Brazilian class uses -----------------------------------

async function palavras(page, cenas, figuras) {
    await page.setViewport(TELAS.notebook);
    for (const [nome, cena] of cenas) {
        const comRetorno = cena.passos.findIndex((p) => p.retorno && "valor" in p.retorno);
        for (const i of [comRetorno, cena.passos.length - 1]) {
            if (i < 0) continue;
            await abre(page, `cena=${nome}&passo=${i + 1}&lingua=pt`);
            const t = await page.evaluate(() => ({ tudo: document.body.innerText + document.getElementById("desenho").textContent + document.getElementById("arvore").textContent,
                memoria: document.getElementById("titulo-memoria").textContent }));
            confere(!/devolv/i.test(t.tudo), `${nome} step ${i + 1}: the page says "devolve", not "retorna"`);
            confere(t.memoria === "Pilha e heap", `${nome}: the memory pane is titled "${t.memoria}"`);
        }
    }
    for (const f of figuras) {
        const svg = await readFile(path.join(pagina, "figuras", f), "utf8");
        confere(!/devolv/i.test(svg), `figuras/${f} says "devolve"`);
    }
}

async function main() {
    const cenas = new Map();
    for (const a of (await readdir(path.join(pagina, "cenas"))).filter((a) => a.endsWith(".js")).sort()) {
        cenas.set(a.replace(/\.js$/, ""), await leCena(path.join(pagina, "cenas", a)));
    }
    for (const nome of ["listdrill", "ex3dver2", "nroab"]) if (!cenas.has(nome)) desiste(`cenas/${nome}.js is missing: make the traces first`);
    const figuras = (await readdir(path.join(pagina, "figuras"))).filter((f) => f.endsWith(".svg")).sort();
    await rm(saida, { recursive: true, force: true });
    await mkdir(saida, { recursive: true });
    const browser = await abreNavegador();
    const inicio = Date.now();
    try {
        const page = await browser.newPage();
        page.on("pageerror", (e) => falhas.push(`script error: ${e.message}`));
        const partes = [
            ["1 what changed is in view", () => mudancaAVista(page, cenas)],
            ["2 no line is cut off", () => linhasInteiras(page, cenas)],
            ["3 a struct's return", () => retornoDeStruct(page, cenas)],
            ["4 skipping", () => saltos(page, cenas)],
            ["5 what changed is marked", () => mudancasMarcadas(page, cenas)],
            ["6 node names", () => nomesDosNos(page, cenas, figuras)],
            ["7 references", () => referencias(page, cenas)],
            ["8 phone", () => celular(page, cenas)],
            ["9 bad addresses", () => enderecos(browser)],
            ["10 a still drawing", () => estavel(page, cenas, figuras)],
            ["11 export and help", () => exportar(page, cenas)],
            ["12 words", () => palavras(page, cenas, figuras)],
        ];
        for (const [nome, parte] of partes) {
            const antes = falhas.length;
            const t = Date.now();
            // A control or a picture that is not there fails its part, not the run.
            await parte().catch((e) => falhas.push(`${nome}: ${e.message.split("\n")[0]}`));
            console.log(`${nome}: ${falhas.length === antes ? "ok" : `${falhas.length - antes} problems`} (${((Date.now() - t) / 1000).toFixed(1)} s)`);
        }
    } finally {
        await browser.close();
    }
    console.log(`${cenas.size} scenes read in ${((Date.now() - inicio) / 1000).toFixed(1)} s; screenshots in ${saida}`);
    if (falhas.length > 0) {
        console.error(`\n${falhas.length} problems:\n- ${falhas.slice(0, 40).join("\n- ")}`);
        process.exit(1);
    }
}

await main();
