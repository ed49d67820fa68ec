// The kit's README as a page that opens with a double click, with no network:
// kit/modelo/README.md made into kit/modelo/LEIA-ME.html with marked, which
// the kit carries beside it. The HTML holds its style inline and loads
// nothing; each heading gets the anchor GitHub would give it, so that the
// README's links to its sections (#português, #english) work in both.
//
//   node enunciados/leiame.mjs [README.md] [LEIA-ME.html]
//       (defaults: kit/modelo/README.md, kit/modelo/LEIA-ME.html)
//
// marked comes from passoapasso/ (npm ci --prefix passoapasso).

import { readFile, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const raiz = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const entrada = path.resolve(process.argv[2] ?? path.join(raiz, "kit", "modelo", "README.md"));
const saida = path.resolve(process.argv[3] ?? path.join(raiz, "kit", "modelo", "LEIA-ME.html"));

// marked as passoapasso/ installs it.
const deLa = createRequire(path.join(raiz, "passoapasso", "package.json"));
const { Marked } = await Promise.resolve().then(() => import(pathToFileURL(deLa.resolve("marked")).href)).catch(() => {
    console.error("marked is not installed: run npm ci --prefix passoapasso");
    process.exit(1);
});

// The anchor GitHub makes of a heading's text: lower case, without
// punctuation, spaces made hyphens; a repeated one gets -1, -2...
function ancora(texto, vistas) {
    const base = texto.trim().toLowerCase().replace(/[^\p{L}\p{N}_\- ]/gu, "").replace(/ /g, "-");
    const vezes = vistas.get(base) ?? 0;
    vistas.set(base, vezes + 1);
    return vezes === 0 ? base : `${base}-${vezes}`;
}

const escapa = (t) => t.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

const markdown = await readFile(entrada, "utf8");
const vistas = new Map();
const marked = new Marked({
    gfm: true,
    renderer: {
        heading({ tokens, depth, text }) {
            const id = ancora(text.replace(/[`*_]/g, ""), vistas);
            return `<h${depth} id="${escapa(id)}">${this.parser.parseInline(tokens)}</h${depth}>\n`;
        },
    },
});
const corpo = marked.parse(markdown);
const titulo = (markdown.match(/^# (.*)$/m)?.[1] ?? "Kit do aluno").replace(/[`*_]/g, "");

const estilo = `
body { margin: 0; font: 16px/1.55 system-ui, "Segoe UI", Roboto, "Noto Sans", sans-serif; color: #1f2328; background: #fff; }
main { max-width: 52rem; margin: 0 auto; padding: 1.5rem 1.25rem 4rem; }
h1, h2, h3 { line-height: 1.25; margin: 1.6em 0 0.6em; }
h1 { margin-top: 0.4em; font-size: 1.9rem; }
h2 { font-size: 1.45rem; padding-bottom: 0.3em; border-bottom: 1px solid #d0d7de; }
h3 { font-size: 1.15rem; }
a { color: #0969da; }
code { font: 0.9em/1.4 ui-monospace, "Cascadia Mono", "DejaVu Sans Mono", monospace; background: #f3f4f6; padding: 0.1em 0.3em; border-radius: 4px; overflow-wrap: anywhere; }
pre { background: #f6f8fa; border: 1px solid #d0d7de; border-radius: 6px; padding: 0.8em 1em; overflow-x: auto; }
pre code { background: none; padding: 0; overflow-wrap: normal; }
table { border-collapse: collapse; margin: 1em 0; display: block; overflow-x: auto; }
th, td { border: 1px solid #d0d7de; padding: 0.4em 0.7em; text-align: left; vertical-align: top; }
th { background: #f6f8fa; }
td code, th code { white-space: nowrap; overflow-wrap: normal; }
`;

const html = `<!DOCTYPE html>
<html lang="pt-BR">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapa(titulo)}</title>
<style>${estilo}</style>
</head>
<body>
<main>
${corpo}</main>
</body>
</html>
`;
await writeFile(saida, html);
console.log(`${path.relative(process.cwd(), saida)}: made from ${path.relative(process.cwd(), entrada)}`);
