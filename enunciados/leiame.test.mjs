// The kit's LEIA-ME.html met the way a student meets it: double-clicked in
// the unpacked kit, that is, opened from the file system in Debian's
// chromium, headless, on a laptop and on a phone. It reads as a page, not as
// Markdown: a title, both languages' sections, the tables of files as
// tables, the commands in code blocks, no Markdown marks left in its text;
// the links to the two sections take the reader there, and each link to a
// file of the kit finds it; it asks for nothing outside the kit's folder,
// logs no error and never scrolls sideways. Screenshots go to the output
// folder, for a person to look at.
//
//   node enunciados/leiame.test.mjs <kit folder> <output folder>
//
// CHROMIUM names another browser. puppeteer-core comes from passoapasso/
// (npm ci --prefix passoapasso).

import { existsSync } from "node:fs";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

import { abreNavegador, confere, desiste, falhas } from "../passoapasso/navegador.mjs";

if (process.argv.length < 4) desiste("usage: node enunciados/leiame.test.mjs <kit folder> <output folder>");
const kit = path.resolve(process.argv[2]);
const saida = path.resolve(process.argv[3]);
const pagina = path.join(kit, "LEIA-ME.html");
if (!existsSync(pagina)) desiste(`${pagina} does not exist: the kit carries no page to double-click`);

const TELAS = [
    { nome: "notebook", width: 1280, height: 800 },
    { nome: "celular", width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
];
// Commands a student types, which must show as code.
const COMANDOS = ["cmake --workflow --preset verificar", "cmake --build --preset verificar --target verificar_Ex3a",
    "./build/verificar/programas/listdrill"];

// Runs in the page: what a reader finds in it.
function lida(comandos) {
    const texto = (e) => (e?.textContent ?? "").trim();
    const corpo = document.querySelector("main") ?? document.body;
    // The text as read, without code, where a Markdown mark would be a leftover.
    const semCodigo = corpo.cloneNode(true);
    semCodigo.querySelectorAll("code, pre").forEach((c) => c.remove());
    const blocos = [...document.querySelectorAll("pre code")].map(texto);
    return {
        titulo: document.title,
        h1: texto(document.querySelector("h1")),
        secoes: [...document.querySelectorAll("h2")].map((h) => ({ id: h.id, texto: texto(h) })),
        tabelas: [...document.querySelectorAll("table")].map((t) => ({
            linhas: t.querySelectorAll("tbody tr").length,
            colunas: t.querySelectorAll("thead th").length,
        })),
        comandos: comandos.map((c) => blocos.some((b) => b.split("\n").includes(c))),
        marcas: (semCodigo.textContent.match(/(^|\n)\s*(#{1,6} |\|\s*---|```)|\*\*|\]\(/g) ?? []).slice(0, 5),
        links: [...document.querySelectorAll("a[href]")].map((a) => a.getAttribute("href")),
    };
}

async function main() {
    await mkdir(saida, { recursive: true });
    const navegador = await abreNavegador();
    try {
        for (const tela of TELAS) {
            const aba = await navegador.newPage();
            await aba.setViewport(tela);
            const pedidos = [];
            aba.on("request", (r) => pedidos.push(r.url()));
            aba.on("requestfailed", (r) => confere(false, `${tela.nome}: ${r.url()} did not load`));
            aba.on("pageerror", (e) => confere(false, `${tela.nome}: ${e.message}`));
            aba.on("console", (m) => confere(m.type() !== "error", `${tela.nome}: console: ${m.text()}`));
            await aba.goto(pathToFileURL(pagina).href, { waitUntil: "load" });
            const onde = tela.nome;

            const l = await aba.evaluate(lida, COMANDOS);
            confere(l.titulo.startsWith("Kit do aluno"), `${onde}: the page's title is “${l.titulo}”`);
            confere(l.h1 === l.titulo, `${onde}: its heading is “${l.h1}”`);
            const ids = l.secoes.map((s) => s.id);
            confere(ids.includes("português") && ids.includes("english"),
                `${onde}: the sections are ${JSON.stringify(l.secoes)}; Português and English expected`);
            confere(l.tabelas.length >= 2 && l.tabelas.every((t) => t.linhas === 4 && t.colunas === 3),
                `${onde}: the tables of files are ${JSON.stringify(l.tabelas)}; two of 4 rows and 3 columns expected`);
            COMANDOS.forEach((c, i) => confere(l.comandos[i], `${onde}: “${c}” is not in a code block`));
            confere(l.marcas.length === 0, `${onde}: Markdown left in the text: ${JSON.stringify(l.marcas)}`);

            for (const href of l.links) {
                if (href.startsWith("#")) continue;
                const alvo = path.resolve(kit, decodeURIComponent(href.split("#")[0]));
                confere(!/^[a-z]+:/i.test(href) && existsSync(alvo), `${onde}: the link ${href} finds no file of the kit`);
            }

            // The language links, followed as a reader follows them.
            for (const [texto, id] of [["English", "english"], ["Português", "português"]]) {
                await aba.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
                const alvos = await aba.$$eval("a", (as, t) => as.filter((a) => a.textContent.trim() === t)
                    .map((a) => a.getAttribute("href")), texto);
                if (!confere(alvos.length > 0, `${onde}: no link “${texto}”`)) continue;
                await aba.evaluate((t) => {
                    [...document.querySelectorAll("a")].find((a) => a.textContent.trim() === t).click();
                }, texto);
                await new Promise((r) => setTimeout(r, 100));
                const topo = await aba.evaluate((i) => document.getElementById(i)?.getBoundingClientRect().top, id);
                confere(topo !== undefined && Math.abs(topo) < 5,
                    `${onde}: the link “${texto}” does not take the reader to its section (its top at ${topo} px)`);
                await aba.screenshot({ path: path.join(saida, `${tela.nome}-${id}.png`) });
            }
            await aba.evaluate(() => window.scrollTo(0, 0));
            await aba.screenshot({ path: path.join(saida, `${tela.nome}-topo.png`) });

            for (const url of pedidos) {
                const dentro = url.startsWith("data:") ||
                    (url.startsWith("file:") && fileURLToPath(url).startsWith(kit + path.sep));
                confere(dentro, `${onde}: the page asks for ${url}, outside the kit`);
            }
            const { largura, rolagem } = await aba.evaluate(() => ({
                largura: window.innerWidth,
                rolagem: document.documentElement.scrollWidth,
            }));
            confere(rolagem <= largura, `${onde}: the page is ${rolagem} px wide in a ${largura} px window`);
            await aba.close();
        }
    } finally {
        await navegador.close();
    }
    if (falhas.length) {
        console.error(falhas.join("\n"));
        process.exit(1);
    }
    console.log(`${pagina}: a page on a laptop and a phone; screenshots in ${saida}`);
}

await main();
