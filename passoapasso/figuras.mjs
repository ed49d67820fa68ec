// Writes the pictures the Markdown pages show, one SVG per chosen step of a
// committed trace, drawn by the page's own desenho.js. figuras.json names the
// steps by what happens in them (function, source text, variables, which
// occurrence), never by position, so that regenerated traces give the same
// pictures.
//
//   node passoapasso/figuras.mjs            writes docs/passo-a-passo/figuras/
//   node passoapasso/figuras.mjs --check    fails if a committed picture differs
//
// Needs Node only, and runs from any folder.

import { mkdir, readFile, readdir, rm, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..");
const pagina = path.join(root, "docs", "passo-a-passo");
const destino = path.join(pagina, "figuras");
const Desenho = createRequire(import.meta.url)(path.join(pagina, "desenho.js"));

class Falha extends Error {}

// A scene of cenas/, or of another file of the page's folder (de): a
// failing case of the student's kit, as its page holds it.
async function leCena(nome, de) {
    const arquivo = path.join(pagina, de ?? path.join("cenas", `${nome}.js`));
    let codigo;
    try {
        codigo = await readFile(arquivo, "utf8");
    } catch {
        throw new Falha(`${path.relative(root, arquivo)} does not exist: make the traces first`);
    }
    const janela = {};
    vm.runInNewContext(codigo, { window: janela });
    const cena = janela.PASSO_CENAS?.[nome];
    if (!cena) throw new Falha(`${path.relative(root, arquivo)} does not define the scene ${nome}`);
    return cena;
}

// A variable of a frame, by name or by a member path ("l.nElementos"); a
// reference stands for what it refers to.
function valorDe(quadro, nome) {
    const [primeiro, ...resto] = nome.split(".");
    let v = quadro.variaveis.find((x) => x.nome === primeiro)?.valor;
    for (const membro of ["", ...resto]) {
        if (v && typeof v === "object" && "ref" in v && "valor" in v) v = v.valor;
        if (membro) v = v?.[membro];
    }
    return v;
}

// The steps a criterion matches: innermost function, line or a piece of the
// line's source text, values of the innermost frame's variables, a call that
// just returned.
function casa(cena, passo, criterio) {
    const quadro = passo.pilha[passo.pilha.length - 1];
    if (criterio.funcao && passo.funcao !== criterio.funcao) return false;
    if (criterio.linha && passo.linha !== criterio.linha) return false;
    if (criterio.trecho) {
        const fonte = cena.fontes[passo.arquivo]?.[passo.linha - 1] ?? "";
        if (!fonte.includes(criterio.trecho)) return false;
    }
    for (const [nome, esperado] of Object.entries(criterio.variaveis ?? {})) {
        if (!quadro || valorDe(quadro, nome) !== esperado) return false;
    }
    if (criterio.retorno && passo.retorno?.funcao !== criterio.retorno) return false;
    return true;
}

function escolhe(cena, criterio, figura) {
    if (criterio === "fim") return cena.passos.length - 1;
    if (criterio === "inicio") return 0;
    const achados = [];
    cena.passos.forEach((p, i) => { if (casa(cena, p, criterio)) achados.push(i); });
    const ocorrencia = criterio.ocorrencia ?? 1;
    const i = ocorrencia > 0 ? achados[ocorrencia - 1] : achados[achados.length + ocorrencia];
    if (i === undefined) {
        throw new Falha(`${figura}: the scene ${cena.cena} has ${achados.length} steps matching ` +
            `${JSON.stringify(criterio)}, so no occurrence ${ocorrencia}`);
    }
    return i + (criterio.depois ?? 0);
}

async function desenhaTodas() {
    const dados = JSON.parse(await readFile(path.join(here, "figuras.json"), "utf8"));
    const cenas = new Map();
    const saida = new Map();
    for (const f of dados.figuras) {
        const chave = f.de ?? f.cena;
        if (!cenas.has(chave)) cenas.set(chave, await leCena(f.cena, f.de));
        const cena = cenas.get(chave);
        const i = escolhe(cena, f.passo, f.arquivo);
        const opcoes = { lingua: "ambos", largura: dados.largura, funcao: f.funcao, retornos: f.retornos, doChamador: f.doChamador };
        const svg = f.desenho === "chamadas"
            ? Desenho.desenhaChamadas(cena, i, opcoes)
            : Desenho.desenhaPasso(cena, i, opcoes);
        // Shown in a column of dados.largura px, a picture is scaled down when
        // wider; its text must stay legible there.
        const largura = Number(/width="(\d+)"/.exec(svg)[1]);
        const menor = Math.min(...[...svg.matchAll(/font-size="([\d.]+)"/g)].map((m) => Number(m[1])));
        const mostrado = menor * Math.min(1, dados.largura / largura);
        if (mostrado < dados.menorTexto) {
            throw new Falha(`${f.arquivo}: ${largura} px wide, its smallest text is ${mostrado.toFixed(1)} px ` +
                `in a ${dados.largura} px column (at least ${dados.menorTexto} px is legible)`);
        }
        saida.set(f.arquivo, svg);
    }
    return saida;
}

async function main() {
    const conferir = process.argv.includes("--check");
    const figuras = await desenhaTodas();
    const existentes = (await readdir(destino).catch(() => [])).filter((a) => a.endsWith(".svg"));
    if (!conferir) {
        await rm(destino, { recursive: true, force: true });
        await mkdir(destino, { recursive: true });
        for (const [arquivo, svg] of figuras) await writeFile(path.join(destino, arquivo), svg);
        console.log(`${figuras.size} pictures in ${path.relative(process.cwd(), destino) || "."}`);
        return;
    }
    const problemas = [];
    for (const [arquivo, svg] of figuras) {
        const onde = path.relative(root, path.join(destino, arquivo));
        const atual = await readFile(path.join(destino, arquivo), "utf8").catch(() => null);
        if (atual === null) problemas.push(`${onde} is missing`);
        else if (atual !== svg) problemas.push(`${onde} differs from what the traces draw`);
    }
    for (const arquivo of existentes) {
        if (!figuras.has(arquivo)) {
            problemas.push(`${path.relative(root, path.join(destino, arquivo))} is drawn by no entry of passoapasso/figuras.json`);
        }
    }
    if (problemas.length) {
        console.error(`${problemas.join("\n")}\nRedraw them with: node passoapasso/figuras.mjs`);
        process.exit(1);
    }
    console.log(`${figuras.size} pictures match the traces`);
}

try {
    await main();
} catch (e) {
    if (!(e instanceof Falha)) throw e;
    console.error(e.message);
    process.exit(1);
}
