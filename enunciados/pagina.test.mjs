// The page of statements met the way a student meets it: Debian's chromium,
// headless, opening the page from the file system, on a laptop and on a
// phone. Each function of the table of exercises has its section, reached from the
// index, with its statement in Portuguese and in English and its pictures;
// every picture loads, fits its frame whole and keeps its text legible as
// shown; the page asks for nothing outside its folder, logs no error and
// never scrolls sideways; and no picture holds a line of code. Screenshots go
// to the output folder, for a person to look at.
//
//   node enunciados/pagina.test.mjs [page] [output folder]
//       (defaults: docs/enunciados/index.html, build/enunciados)
//
// CHROMIUM names another browser. puppeteer-core comes from passoapasso/
// (npm ci --prefix passoapasso).

import { mkdir, readFile, readdir } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

import { abreNavegador, confere, falhas } from "../passoapasso/navegador.mjs";
import { exercicios } from "./catalogo.mjs";

const raiz = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const pagina = path.resolve(process.argv[2] ?? path.join(raiz, "docs", "enunciados", "index.html"));
const saida = path.resolve(process.argv[3] ?? path.join(raiz, "build", "enunciados"));
const pasta = path.dirname(pagina);

const FUNCOES = exercicios().map((e) => e.nome);
const TELAS = [
    { nome: "notebook", width: 1280, height: 800 },
    { nome: "celular", width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
];
// Text smaller than this, once a picture is scaled to its frame, is too small to read.
const MENOR_TEXTO = 10;
// What a line of code has and a value, a label or a call does not.
const CODIGO = /[;{}=]|->|&&|\|\||\+\+|--|\b(for|while|if|return|else|malloc|free)\b/;

// The texts and the smallest font size of each picture of the folder.
async function figuras() {
    const porArquivo = new Map();
    for (const arquivo of (await readdir(pasta)).filter((a) => a.endsWith(".svg"))) {
        const svg = await readFile(path.join(pasta, arquivo), "utf8");
        const textos = [...svg.matchAll(/<text[^>]*>([^<]*)<\/text>/g)].map((m) =>
            m[1].replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, '"').replace(/&amp;/g, "&"));
        const tamanhos = [...svg.matchAll(/font-size="([\d.]+)"/g)].map((m) => Number(m[1]));
        porArquivo.set(arquivo, { textos, menor: Math.min(...tamanhos) });
    }
    return porArquivo;
}

// Runs in the page: each function's section as a reader finds it.
function secoes(nomes) {
    const texto = (e) => (e?.textContent ?? "").trim();
    return nomes.map((nome) => {
        const s = document.getElementById(nome);
        if (!s) return { nome, existe: false };
        const imagens = [...s.querySelectorAll("figure img")].map((img) => {
            const quadro = img.closest(".quadro");
            const caixa = img.getBoundingClientRect();
            return {
                arquivo: img.getAttribute("src"),
                carregou: img.complete && img.naturalWidth > 0,
                natural: img.naturalWidth,
                mostrada: caixa.width,
                cabe: img.getBoundingClientRect().width <= quadro.clientWidth + 0.5,
                direita: quadro.getBoundingClientRect().right,
                alt: img.alt,
                legenda: texto(img.closest("figure").querySelector("figcaption")),
            };
        });
        return {
            nome,
            existe: true,
            titulo: texto(s.querySelector("h3")),
            pt: [...s.querySelectorAll("p:not([lang])")].map(texto).filter(Boolean),
            en: [...s.querySelectorAll('p[lang="en"]')].map(texto).filter(Boolean),
            noIndice: !!document.querySelector(`nav a[href="#${nome}"]`),
            imagens,
        };
    });
}

async function main() {
    await mkdir(saida, { recursive: true });
    const svgs = await figuras();
    for (const [arquivo, { textos }] of svgs) {
        for (const t of textos) confere(!CODIGO.test(t), `${arquivo} shows code: “${t}”`);
    }

    const navegador = await abreNavegador();
    const mostradas = new Set();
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

            for (const url of pedidos) {
                const dentro = url.startsWith("data:") ||
                    (url.startsWith("file:") && fileURLToPath(url).startsWith(pasta + path.sep));
                confere(dentro, `${tela.nome}: the page asks for ${url}, outside its folder`);
            }
            const { largura, rolagem } = await aba.evaluate(() => ({
                largura: window.innerWidth,
                rolagem: document.documentElement.scrollWidth,
            }));
            confere(rolagem <= largura, `${tela.nome}: the page is ${rolagem} px wide in a ${largura} px window`);

            for (const s of await aba.evaluate(secoes, FUNCOES)) {
                const onde = `${tela.nome}: ${s.nome}`;
                if (!confere(s.existe, `${onde}: no section`)) continue;
                confere(s.titulo === s.nome, `${onde}: its title is “${s.titulo}”`);
                confere(s.noIndice, `${onde}: not in the index`);
                confere(s.pt.length > 0 && s.en.length > 0, `${onde}: its statement needs Portuguese and English`);
                confere(s.imagens.length > 0, `${onde}: no picture`);
                for (const img of s.imagens) {
                    const ondeImg = `${onde}: ${img.arquivo}`;
                    mostradas.add(img.arquivo);
                    if (!confere(img.carregou, `${ondeImg} does not load`)) continue;
                    confere(img.cabe && img.direita <= largura, `${ondeImg} does not fit its frame on the screen`);
                    confere(img.alt && img.legenda, `${ondeImg} needs a text and a caption`);
                    const menor = (svgs.get(img.arquivo)?.menor ?? 0) * (img.mostrada / img.natural);
                    confere(menor >= MENOR_TEXTO,
                        `${ondeImg}: its smallest text is ${menor.toFixed(1)} px as shown (${MENOR_TEXTO} at least)`);
                }
            }

            await aba.screenshot({ path: path.join(saida, `${tela.nome}-topo.png`) });
            for (const nome of ["Remove", "Ex3h", "NroAB"]) {
                await aba.evaluate((n) => document.getElementById(n).scrollIntoView(), nome);
                await aba.screenshot({ path: path.join(saida, `${tela.nome}-${nome}.png`) });
            }
            await aba.close();
        }
    } finally {
        await navegador.close();
    }
    for (const arquivo of svgs.keys()) confere(mostradas.has(arquivo), `${arquivo} is shown by no section`);

    if (falhas.length) {
        console.error(falhas.join("\n"));
        process.exit(1);
    }
    console.log(`${FUNCOES.length} functions and ${svgs.size} pictures, on a laptop and a phone; screenshots in ${saida}`);
}

await main();
