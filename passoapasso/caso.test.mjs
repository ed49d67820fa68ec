// The kit's page of one failing case (build/verificar/passo/<function>.html),
// met as a student meets it: opened from disk in Debian's chromium,
// headless, with nothing loaded from the network, and taken to its last
// step with the End key. What the drawing and the case's box show there is
// checked against what the case did; a screenshot of that step is saved.
//
//   node passoapasso/caso.test.mjs <page.html> <screenshot.png> [what ...]
//
// what, each a check of the last step:
//   houve=<text>     the sentence of what happened holds <text>
//   esperado=<text>  expected holds <text>; obtido=<text> and
//                    verificador=<text> (what the checker's report said) likewise
//   marcada=<name>   the variable <name> is drawn as the pointer the fault went through
//   liberado         a freed node is drawn, with a red dashed pointer to it
//   laco             a node whose prox is itself, drawn as an arrow back to it
//   chamadas=<n>     the stack drawn holds at least n frames (those not drawn counted)
//   linha=<n>        the line the page stops on
//   cena=<file>      the scene equals that committed one (a file of the
//                    project, for a picture of the pages): the same sources,
//                    case, steps (file, line, function, stack) and end
// CHROMIUM names another browser.

import { existsSync } from "node:fs";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { readFile } from "node:fs/promises";
import vm from "node:vm";

import { abreNavegador, confere, desiste, falhas } from "./navegador.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

const [pagina, captura, ...pedidos] = process.argv.slice(2);
if (!pagina || !captura) desiste("usage: node caso.test.mjs <page.html> <screenshot.png> [what ...]");
if (!existsSync(pagina)) desiste(`${pagina} does not exist`);
const browser = await abreNavegador();
try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    page.on("pageerror", (e) => falhas.push(`script error: ${e.message}`));
    page.on("console", (m) => { if (m.type() === "error") falhas.push(`console error: ${m.text()}`); });
    await page.setRequestInterception(true);
    page.on("request", (r) => {
        const url = r.url();
        if (url.startsWith("file:") || url.startsWith("data:")) return r.continue();
        falhas.push(`the page asked the network for ${url}`);
        return r.abort();
    });
    const url = pathToFileURL(path.resolve(pagina)).href;
    await page.goto(url, { waitUntil: "load" });
    await page.waitForFunction(() => document.querySelector("#desenho svg") !== null, { timeout: 10000 });

    const inicio = await page.evaluate(() => ({
        passos: Object.values(window.PASSO_CENAS)[0].passos.length,
        caso: document.getElementById("caso").hidden ? null : document.getElementById("caso").innerText,
        fim: (document.querySelector('#caso dd[data-campo="fim"]') || {}).textContent,
    }));
    confere(inicio.caso !== null, "the case's box is not shown at the first step");
    confere(inicio.passos === 1 || /Fim/.test(inicio.fim ?? ""),
        `the first step does not say where the case fails: ${inicio.fim}`);

    await page.focus("body");
    await page.keyboard.press("End");
    await page.waitForFunction(() => {
        const m = /(\d+) de (\d+)/.exec(document.getElementById("contador").textContent);
        return m && m[1] === m[2];
    }, { timeout: 5000 });
    const fim = await page.evaluate(() => {
        const campo = (c) => (document.querySelector(`#caso dd[data-campo="${c}"]`) || {}).textContent ?? null;
        const svg = document.querySelector("#desenho svg");
        const liberados = svg.querySelectorAll('.no[data-estado="liberado"]').length;
        const vermelhas = Array.from(svg.querySelectorAll("path, line")).filter((e) =>
            /b3261e/i.test(e.getAttribute("stroke") ?? "") && e.getAttribute("stroke-dasharray")).length;
        const marcadas = Array.from(svg.querySelectorAll("g.falha text")).map((t) => t.textContent);
        const omitidos = Number((/\d+/.exec(svg.querySelector("g.omitidos")?.textContent ?? "") ?? [0])[0]);
        const quadros = svg.querySelectorAll("g.quadro").length + omitidos;
        const lacos = svg.querySelectorAll(".laco").length;
        const atual = document.querySelector("#codigo .atual");
        return {
            houve: campo("houve"), esperado: campo("esperado"), obtido: campo("obtido"),
            verificador: campo("verificador"),
            liberados, vermelhas, marcadas, quadros, lacos,
            linha: atual ? atual.getAttribute("data-linha") ?? atual.id : null,
            onde: document.getElementById("onde").textContent,
        };
    });
    for (const pedido of pedidos) {
        const [chave, ...resto] = pedido.split("=");
        const valor = resto.join("=");
        if (["houve", "esperado", "obtido", "verificador"].includes(chave)) {
            confere((fim[chave] ?? "").includes(valor), `${chave} at the last step is "${fim[chave]}", not holding "${valor}"`);
        } else if (chave === "marcada") {
            confere(fim.marcadas.includes(valor), `${valor} is not marked at the last step (marked: ${fim.marcadas.join(", ")})`);
        } else if (chave === "liberado") {
            confere(fim.liberados > 0, "no freed node drawn at the last step");
            confere(fim.vermelhas > 0, "no red dashed pointer drawn at the last step");
        } else if (chave === "laco") {
            confere(fim.lacos > 0, "no node drawn pointing at itself at the last step");
        } else if (chave === "chamadas") {
            confere(fim.quadros >= Number(valor), `the stack at the last step holds ${fim.quadros} frames, fewer than ${valor}`);
        } else if (chave === "cena") {
            const janela = {};
            vm.runInNewContext(await readFile(path.resolve(root, valor), "utf8"), { window: janela });
            const guardada = Object.values(janela.PASSO_CENAS ?? {})[0];
            const nova = await page.evaluate(() => Object.values(window.PASSO_CENAS)[0]);
            const forma = (c) => JSON.stringify({
                fontes: c.fontes, caso: c.caso, fim: c.fim && c.fim.frase,
                passos: c.passos.map((p) => [p.arquivo, p.linha, p.funcao, p.pilha.map((q) => q.funcao)]),
            });
            confere(guardada && forma(guardada) === forma(nova),
                `the case's scene is not the one committed in ${valor}: trace it again (see docs/developers.md)`);
        } else if (chave === "linha") {
            confere(new RegExp(`linha ${valor},`).test(fim.onde), `the last step is at ${fim.onde}, not line ${valor}`);
        } else {
            falhas.push(`unknown check ${pedido}`);
        }
    }
    confere(fim.houve, "the last step does not say what happened");

    await mkdir(path.dirname(path.resolve(captura)), { recursive: true });
    await page.screenshot({ path: captura });

    // The same step in English.
    await page.click("#lingua-en");
    const en = await page.evaluate(() => (document.querySelector('#caso dd[data-campo="houve"]') || {}).textContent);
    confere(en && en !== fim.houve, `the sentence of what happened is not in English: ${en}`);
} finally {
    await browser.close();
}
if (falhas.length) {
    console.error(`${pagina}:\n  ${falhas.join("\n  ")}`);
    process.exit(1);
}
console.log(`${pagina}: ok (${captura})`);
