// The stepping page, met the way a reader meets it: Debian's chromium,
// headless, opening docs/passo-a-passo/index.html from the file system and
// from a small web server. Every scene is stepped to the end and back with
// the keys, the buttons and the slider; the output pane, the boxes drawn, the
// call tree, the saved SVG and the English labels are checked against the
// traces. Any script error fails. Screenshots go to build/passoapasso/.
//
//   node passoapasso/pagina.test.mjs [output folder]    (from any folder;
//                                                        default build/passoapasso)
//
// CHROMIUM names another browser; PASSO_PAGINA another copy of the page.

import { createServer } from "node:http";
import { mkdir, readFile, readdir, rm } from "node:fs/promises";
import { existsSync } from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

import { abreNavegador, confere, desiste, falhas, leCena } from "./navegador.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..");
const pagina = path.resolve(process.env.PASSO_PAGINA ?? path.join(root, "docs", "passo-a-passo"));
const saidaDosTestes = path.resolve(process.argv[2] ?? path.join(root, "build", "passoapasso"));

// What the program really writes: its expected-output file when the scene ran
// one of the programs, else what the trace recorded.
async function saidaEsperada(cena) {
    for (const pasta of [cena.executavel, "exercises"]) {
        const arquivo = path.join(root, pasta ?? "", "tests", `${cena.executavel}.expected`);
        if (cena.executavel && existsSync(arquivo)) return { texto: await readFile(arquivo, "utf8"), de: arquivo };
    }
    return { texto: cena.passos.map((p) => p.saida ?? "").join(""), de: "the trace" };
}

// Steps worth a close look: spread over the run, plus those where a node was
// made or freed and those right after a call returned.
function passosDeAmostra(cena) {
    const n = cena.passos.length;
    const escolhidos = new Set([0, n - 1]);
    for (let k = 1; k < 8; k++) escolhidos.add(Math.floor((k * (n - 1)) / 8));
    const primeiro = (teste) => {
        const i = cena.passos.findIndex(teste);
        if (i >= 0) escolhidos.add(i);
    };
    primeiro((p) => p.nos?.some((no) => no.estado === "novo"));
    primeiro((p) => p.nos?.some((no) => no.estado === "liberado"));
    primeiro((p) => p.retorno && "valor" in p.retorno);
    return [...escolhidos].sort((a, b) => a - b);
}

function servidor() {
    const tipos = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml" };
    const s = createServer(async (pedido, resposta) => {
        const caminho = path.normalize(path.join(pagina, decodeURIComponent(new URL(pedido.url, "http://x").pathname)));
        if (!caminho.startsWith(pagina + path.sep)) {
            resposta.writeHead(403).end();
            return;
        }
        try {
            const corpo = await readFile(caminho);
            resposta.writeHead(200, { "content-type": `${tipos[path.extname(caminho)] ?? "application/octet-stream"}; charset=utf-8` });
            resposta.end(corpo);
        } catch {
            resposta.writeHead(404).end();
        }
    });
    return new Promise((pronto) => s.listen(0, "127.0.0.1", () => pronto(s)));
}

// Runs in the page: where the page is and what it shows.
function oQueMostra() {
    const e = window.Passo.estado();
    const linha = document.querySelector("#codigo .atual");
    return {
        ...e,
        linha: linha ? Number(linha.getAttribute("data-linha")) : null,
        nos: document.querySelectorAll("#desenho .no").length,
        saida: document.getElementById("saida").textContent,
        desenho: document.getElementById("desenho").innerHTML,
        slider: Number(document.getElementById("passo").value),
        hash: location.hash,
    };
}

// Runs in the page: every step forward and then back, comparing the boxes
// drawn with the trace's nodes and the marked line with the trace's line. A
// node just made must get a name no earlier node had, even where malloc hands
// out a freed node's address again.
function percorreTudo(esperados) {
    const erros = [];
    const vistos = new Set();
    const confereAqui = (i, adiante) => {
        window.Passo.vaiPara(i);
        const desenhados = [...document.querySelectorAll("#desenho .no")];
        const linha = document.querySelector("#codigo .atual");
        if (desenhados.length !== esperados[i].nos) {
            erros.push(`step ${i + 1}: ${desenhados.length} node boxes drawn, the trace has ${esperados[i].nos}`);
        }
        if (!linha || Number(linha.getAttribute("data-linha")) !== esperados[i].linha) {
            erros.push(`step ${i + 1}: the code pane does not mark line ${esperados[i].linha}`);
        }
        if (!adiante) return;
        for (const no of desenhados) {
            const nome = no.getAttribute("data-no");
            if (no.getAttribute("data-estado") === "novo" && vistos.has(nome)) {
                erros.push(`step ${i + 1}: a new node is named nó ${nome}, as an earlier node was`);
            }
        }
        for (const no of desenhados) vistos.add(no.getAttribute("data-no"));
    };
    for (let i = 0; i < esperados.length; i++) confereAqui(i, true);
    for (let i = esperados.length - 1; i >= 0; i--) confereAqui(i, false);
    return erros.slice(0, 10);
}

// Going from one scene to another of the same page changes only the hash,
// and the page loads the new scene after the hashchange: wait for that
// scene and step, not for the one still shown.
async function vaiEEspera(page, url) {
    await page.goto(url, { waitUntil: "load" });
    const pedido = new URLSearchParams(new URL(url).hash.slice(1));
    await page.waitForFunction((cena, passo) => {
        const e = window.Passo && window.Passo.estado();
        return e && e.passos > 0 && (!cena || e.cena === cena) && (!passo || e.indice === passo - 1);
    }, { timeout: 30000 }, pedido.get("cena"), Number(pedido.get("passo")) || 0);
}

async function testaCena(page, base, nome, cena, origem, completo) {
    const onde = `${nome} (${origem})`;
    await vaiEEspera(page, `${base}#cena=${nome}`);
    const n = cena.passos.length;
    let agora = await page.evaluate(oQueMostra);
    confere(agora.cena === nome && agora.indice === 0 && agora.passos === n,
        `${onde}: opens at step 1 of ${n}, shows ${agora.cena} step ${agora.indice + 1} of ${agora.passos}`);

    if (completo) {
        const esperados = cena.passos.map((p) => ({ nos: (p.nos ?? []).length, linha: p.linha }));
        for (const erro of await page.evaluate(percorreTudo, esperados)) falhas.push(`${onde}: ${erro}`);
    }

    // Keys, on the page itself.
    await page.focus("body");
    const teclas = [
        ["End", n - 1],
        ["ArrowLeft", n - 2],
        ["Home", 0],
        ["ArrowRight", 1],
        ["ArrowRight", 2],
        ["ArrowLeft", 1],
    ];
    for (const [tecla, indice] of teclas) {
        if (indice < 0 || indice >= n) continue;
        await page.keyboard.press(tecla);
        agora = await page.evaluate(oQueMostra);
        confere(agora.indice === indice && agora.slider === indice,
            `${onde}: after ${tecla}, expected step ${indice + 1}, the page shows ${agora.indice + 1} (slider ${agora.slider + 1})`);
    }
    // Buttons.
    const botoes = [
        ["#fim", n - 1],
        ["#anterior", n - 2],
        ["#proximo", n - 1],
        ["#inicio", 0],
        ["#proximo", 1],
    ];
    for (const [botao, indice] of botoes) {
        if (indice < 0 || indice >= n) continue;
        await page.click(botao);
        agora = await page.evaluate(oQueMostra);
        confere(agora.indice === indice, `${onde}: after ${botao}, expected step ${indice + 1}, shows ${agora.indice + 1}`);
    }
    // The slider, moved with its own keys.
    await page.focus("#passo");
    await page.keyboard.press("End");
    agora = await page.evaluate(oQueMostra);
    confere(agora.indice === n - 1, `${onde}: the slider's End key leaves the page at step ${agora.indice + 1}, not ${n}`);
    const { texto, de } = await saidaEsperada(cena);
    confere(agora.saida === texto, `${onde}: the output pane at the end differs from ${path.relative(root, de)}:\n` +
        `${JSON.stringify(agora.saida)}\n${JSON.stringify(texto)}`);
    const fim = await page.$eval("#fim", (b) => b.disabled && document.getElementById("proximo").disabled);
    confere(fim, `${onde}: at the last step, Próximo and Fim should be disabled`);
    await page.keyboard.press("Home");
    agora = await page.evaluate(oQueMostra);
    confere(agora.indice === 0, `${onde}: the slider's Home key leaves the page at step ${agora.indice + 1}`);

    // Sample steps through the address, as a link from a program's page does.
    for (const i of passosDeAmostra(cena)) {
        await page.evaluate((h) => { location.hash = h; }, `cena=${nome}&passo=${i + 1}`);
        await page.waitForFunction((k) => window.Passo.estado().indice === k, { timeout: 15000, polling: 50 }, i);
        agora = await page.evaluate(oQueMostra);
        const passo = cena.passos[i];
        const nos = (passo.nos ?? []).length;
        confere(agora.nos === nos, `${onde}: step ${i + 1} draws ${agora.nos} node boxes, the trace has ${nos}`);
        confere(agora.linha === passo.linha, `${onde}: step ${i + 1} marks line ${agora.linha}, the trace says ${passo.linha}`);
        const ate = cena.passos.slice(0, i + 1).map((p) => p.saida ?? "").join("");
        confere(agora.saida === ate, `${onde}: step ${i + 1} shows an output other than the trace's so far`);
        confere(!/0x[0-9a-f]{4,}/i.test(agora.desenho), `${onde}: step ${i + 1} draws a raw address`);
    }
}

async function main() {
    const arquivos = (await readdir(path.join(pagina, "cenas")).catch(() => []))
        .filter((a) => a.endsWith(".js"))
        .sort();
    if (arquivos.length === 0) desiste(`no scene in ${path.join(pagina, "cenas")}: make the traces first`);
    const cenas = new Map();
    for (const a of arquivos) cenas.set(a.replace(/\.js$/, ""), await leCena(path.join(pagina, "cenas", a)));

    await rm(saidaDosTestes, { recursive: true, force: true });
    await mkdir(path.join(saidaDosTestes, "baixados"), { recursive: true });
    const http = await servidor();
    const origens = {
        file: pathToFileURL(path.join(pagina, "index.html")).href,
        http: `http://127.0.0.1:${http.address().port}/index.html`,
    };

    const browser = await abreNavegador();
    const inicio = Date.now();
    try {
        const page = await browser.newPage();
        page.on("pageerror", (e) => falhas.push(`script error: ${e.message}`));
        page.on("console", (m) => { if (m.type() === "error") falhas.push(`console error: ${m.text()}`); });
        page.on("requestfailed", (r) => falhas.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
        await page.setViewport({ width: 1280, height: 800 });
        // The scene list offers exactly the scenes there are.
        await vaiEEspera(page, origens.file);
        const oferecidas = await page.$$eval("#cena option", (os) => os.map((o) => o.value).sort());
        confere(JSON.stringify(oferecidas) === JSON.stringify([...cenas.keys()]),
            `the scene list offers ${oferecidas.join(", ")}; cenas/ holds ${[...cenas.keys()].join(", ")}`);

        for (const [nome, cena] of cenas) {
            await testaCena(page, origens.file, nome, cena, "file", true);
            await testaCena(page, origens.http, nome, cena, "http", false);
        }

        // A recursive scene's call tree, at the end, shows every call with its
        // result, numbered as the stack frames are.
        for (const [nome, cena] of cenas) {
            const chamadas = new Map();
            for (const p of cena.passos) for (const q of p.pilha) chamadas.set(q.chamada, q.funcao);
            const recursiva = cena.passos.some((p) => p.pilha.some((q, k) => k > 0 && p.pilha[k - 1].funcao === q.funcao));
            if (!recursiva) continue;
            await vaiEEspera(page, `${origens.file}#cena=${nome}&passo=${cena.passos.length}`);
            const linhas = await page.$$eval("#arvore .chamada", (gs) =>
                gs.map((g) => ({ funcao: g.getAttribute("data-funcao"), chamada: Number(g.getAttribute("data-chamada")),
                    terminou: g.hasAttribute("data-terminou"), resultado: g.querySelector(".resultado")?.textContent })));
            const vistas = linhas.map((l) => `${l.chamada} ${l.funcao}`).sort().join();
            confere(vistas === [...chamadas].map(([c, f]) => `${c} ${f}`).sort().join(),
                `${nome}: the call tree at the end shows ${linhas.length} calls, the trace makes ${chamadas.size}`);
            const ativa = cena.passos[cena.passos.length - 1].pilha.map((q) => q.chamada);
            confere(linhas.every((l) => ativa.includes(l.chamada) || (l.terminou && /^-?\d+$/.test(l.resultado ?? ""))),
                `${nome}: at the end every call that left the stack should show its result`);
            if (nome === "nroab") {
                const nroab = linhas.filter((l) => l.funcao === "NroAB").length;
                confere(nroab === 27, `nroab: the call tree shows ${nroab} calls of NroAB, NroAB(3) makes 27`);
            }
        }

        // Salvar SVG hands over a file that is an SVG on its own.
        const cdp = await page.createCDPSession();
        await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: path.join(saidaDosTestes, "baixados"), eventsEnabled: true });
        const [nomeSalvo, cenaSalva] = [...cenas].find(([, c]) => c.passos.some((p) => (p.nos ?? []).length > 0)) ?? [...cenas][0];
        const passoSalvo = Math.max(0, cenaSalva.passos.findIndex((p) => (p.nos ?? []).length > 1));
        await vaiEEspera(page, `${origens.file}#cena=${nomeSalvo}&passo=${passoSalvo + 1}`);
        const baixado = new Promise((pronto) => cdp.on("Browser.downloadProgress", (e) => { if (e.state === "completed") pronto(e); }));
        await page.click("#salvar");
        await Promise.race([baixado, new Promise((_, falha) => setTimeout(() => falha(new Error("no download within 10 s")), 10000))]);
        const salvos = await readdir(path.join(saidaDosTestes, "baixados"));
        const esperado = `${nomeSalvo}-passo-${passoSalvo + 1}.svg`;
        if (confere(salvos.includes(esperado), `Salvar SVG saved ${salvos.join(", ") || "nothing"}, not ${esperado}`)) {
            const svg = await readFile(path.join(saidaDosTestes, "baixados", esperado), "utf8");
            const exame = await page.evaluate((texto) => {
                const doc = new DOMParser().parseFromString(texto, "image/svg+xml");
                const raiz = doc.documentElement;
                return {
                    erro: doc.querySelector("parsererror")?.textContent ?? null,
                    raiz: raiz.localName,
                    ns: raiz.namespaceURI,
                    nos: doc.querySelectorAll(".no").length,
                    estilos: doc.querySelectorAll("style, link, script, image").length,
                    texto: doc.querySelectorAll("text").length,
                };
            }, svg);
            confere(!exame.erro && exame.raiz === "svg" && exame.ns === "http://www.w3.org/2000/svg",
                `the saved SVG does not parse as SVG: ${exame.erro ?? exame.raiz}`);
            confere(exame.nos === cenaSalva.passos[passoSalvo].nos.length,
                `the saved SVG holds ${exame.nos} node boxes, the step has ${cenaSalva.passos[passoSalvo].nos.length}`);
            confere(exame.estilos === 0 && exame.texto > 0, "the saved SVG should keep its styles inline and its text as text");
            confere(!/0x[0-9a-f]{4,}/i.test(svg), "the saved SVG shows a raw address");
            const desenha = await page.evaluate(async (texto) => {
                const img = new Image();
                img.src = "data:image/svg+xml;base64," + btoa(unescape(encodeURIComponent(texto)));
                await img.decode();
                return img.naturalWidth;
            }, svg);
            confere(desenha > 0, "the saved SVG does not draw as an image");
        }

        // English, remembered in the address, and without localStorage.
        const semArmazenamento = await browser.newPage();
        semArmazenamento.on("pageerror", (e) => falhas.push(`script error without localStorage: ${e.message}`));
        await semArmazenamento.evaluateOnNewDocument(() => {
            Object.defineProperty(window, "localStorage", { get() { throw new DOMException("denied", "SecurityError"); } });
        });
        await semArmazenamento.setViewport({ width: 1280, height: 800 });
        for (const p of [page, semArmazenamento]) {
            // A page in the background draws no frames, and clicks wait for one.
            await p.bringToFront();
            await vaiEEspera(p, `${origens.file}#cena=${nomeSalvo}&passo=${passoSalvo + 1}`);
            const antes = await p.$eval("#anterior", (b) => b.textContent.trim());
            await p.click("#lingua-en");
            const ingles = await p.evaluate(() => ({
                anterior: document.getElementById("anterior").textContent.trim(),
                titulo: document.querySelector("h1").textContent,
                lang: document.documentElement.lang,
                pilha: document.getElementById("desenho").textContent.includes("Stack"),
                hash: location.hash,
            }));
            confere(antes === "◀ Anterior" && ingles.anterior === "◀ Back" && ingles.titulo === "Step by step" &&
                ingles.lang === "en" && ingles.pilha, `the English toggle leaves ${JSON.stringify(ingles)}`);
            if (p === page) await p.screenshot({ path: path.join(saidaDosTestes, `${nomeSalvo}-${passoSalvo + 1}-en.png`) });
            await p.reload({ waitUntil: "load" });
            await p.waitForFunction(() => window.Passo && window.Passo.estado().passos > 0);
            const depois = await p.evaluate(() => ({ ...window.Passo.estado(), h1: document.querySelector("h1").textContent }));
            confere(depois.lingua === "en" && depois.h1 === "Step by step" && depois.indice === passoSalvo,
                `after a reload the page forgot the language or the step: ${JSON.stringify(depois)}`);
            await p.click("#lingua-pt");
        }
        await semArmazenamento.close();
        await page.bringToFront();

        // Screenshots of a few steps of each scene, wide and narrow, for a person to look at.
        for (const [largura, altura] of [[1280, 800], [420, 900]]) {
            await page.setViewport({ width: largura, height: altura });
            for (const [nome, cena] of cenas) {
                const amostra = passosDeAmostra(cena);
                const escolhidos = largura > 900 ? [amostra[Math.floor(amostra.length / 2)], ...amostra.slice(-3)] : [amostra[amostra.length - 2]];
                for (const i of new Set(escolhidos)) {
                    await vaiEEspera(page, `${origens.http}#cena=${nome}&passo=${i + 1}`);
                    await page.screenshot({ path: path.join(saidaDosTestes, `${nome}-${String(i + 1).padStart(4, "0")}-${largura}.png`),
                        fullPage: largura < 900 });
                }
            }
        }
    } finally {
        await browser.close();
        http.close();
    }
    console.log(`${cenas.size} scenes in ${((Date.now() - inicio) / 1000).toFixed(1)} s; screenshots in ${saidaDosTestes}`);
    if (falhas.length > 0) {
        console.error(`\n${falhas.length} problems:\n- ${falhas.join("\n- ")}`);
        process.exit(1);
    }
}

await main();
