// Renders every Mermaid diagram of the project's pages in headless Chromium,
// the way a reader meets it: scaled to fit a hosted Markdown column. Fails
// when a diagram does not render, when its text, once scaled, is smaller than
// a reader can read, when a label says "null" where the code says nullptr, or
// when the page logs an error. Every picture a page shows (![...](file)) must
// exist and draw in the column too. Saves a screenshot of each diagram and
// picture, for a person to look at.
//
//   npm ci && npm test                (in this folder)
//   node check.mjs [output folder]    (default: ../build/diagramcheck)
//
// The browser is Debian's chromium (CHROMIUM names another); Mermaid is loaded
// from node_modules, so nothing comes from the network.

import { mkdir, readdir, readFile, rm } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";

import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..");
const out = path.resolve(process.argv[2] ?? path.join(root, "build", "diagramcheck"));

// A hosted Markdown column is about 880 px wide; text scaled below 10 px is
// too small to read there.
const COLUMN = 880;
const SMALLEST_LEGIBLE = 10;

async function pages() {
    const docs = (await readdir(path.join(root, "docs")))
        .filter((name) => name.endsWith(".md"))
        .map((name) => path.join("docs", name));
    return ["README.md", "README.en.md", ...docs.sort()];
}

// Every ```mermaid block of a page, with the line it starts on.
function diagramsOf(text) {
    const found = [];
    for (const match of text.matchAll(/^```mermaid\n([\s\S]*?)^```$/gm)) {
        const line = text.slice(0, match.index).split("\n").length;
        found.push({ line, code: match[1] });
    }
    return found;
}

// Every picture a page shows, as a path from the project root.
function picturesOf(file, text) {
    return [...text.matchAll(/!\[[^\]]*\]\(([^)\s]+)\)/g)].map((match) =>
        path.join(path.dirname(file), match[1]),
    );
}

// Runs in the page: draws one picture in the column, from a data URL.
async function drawInColumn(url) {
    const column = document.getElementById("column");
    column.innerHTML = `<img style="max-width:100%" src="${url}">`;
    const image = column.querySelector("img");
    try {
        await image.decode();
    } catch (error) {
        return { error: String(error?.message ?? error) };
    }
    return { natural: image.naturalWidth, shown: image.getBoundingClientRect().width };
}

// Runs in the page: renders one diagram into the column and measures it.
async function renderInColumn(code, id) {
    const column = document.getElementById("column");
    column.innerHTML = "";
    try {
        const { svg } = await window.mermaid.render(id, code);
        column.innerHTML = svg;
    } catch (error) {
        return { error: String(error?.message ?? error) };
    }
    const svg = column.querySelector("svg");
    const natural = svg.viewBox.baseVal.width;
    const shown = svg.getBoundingClientRect().width;
    const labels = [...svg.querySelectorAll("text, foreignObject span, foreignObject p")]
        .filter((element) => element.children.length === 0 && element.textContent.trim() !== "");
    const sizes = labels.map((element) => parseFloat(getComputedStyle(element).fontSize));
    return {
        natural,
        shown,
        smallestText: Math.min(...sizes) * (shown / natural),
        labels: labels.map((element) => element.textContent.trim()),
    };
}

async function main() {
    await rm(out, { recursive: true, force: true });
    await mkdir(out, { recursive: true });

    const browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
        headless: true,
        args: [
            "--no-sandbox",
            "--disable-gpu",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--no-first-run",
        ],
    });
    const failures = [];
    let count = 0;
    try {
        const page = await browser.newPage();
        const pageErrors = [];
        page.on("pageerror", (error) => pageErrors.push(String(error)));
        page.on("console", (message) => {
            if (message.type() === "error") pageErrors.push(message.text());
        });
        await page.setViewport({ width: COLUMN + 40, height: 900 });
        await page.setContent(
            `<!doctype html><html><body style="margin:20px;background:#fff">` +
                `<div id="column" style="width:${COLUMN}px"></div></body></html>`,
        );
        await page.addScriptTag({
            path: path.join(here, "node_modules", "mermaid", "dist", "mermaid.min.js"),
        });
        await page.evaluate(() => window.mermaid.initialize({ startOnLoad: false }));

        for (const file of await pages()) {
            const text = await readFile(path.join(root, file), "utf8");
            for (const [index, { line, code }] of diagramsOf(text).entries()) {
                count++;
                const where = `${file}:${line}`;
                const result = await page.evaluate(renderInColumn, code, `diagram${count}`);
                if (result.error) {
                    failures.push(`${where}: Mermaid cannot render it: ${result.error}`);
                    continue;
                }
                const picture = `${file.replace(/[/.]/g, "_")}-${index + 1}.png`;
                await (await page.$("#column svg")).screenshot({ path: path.join(out, picture) });
                console.log(
                    `${where}: ${Math.round(result.natural)} px wide, shown at ` +
                        `${Math.round(result.shown)} px, smallest text ` +
                        `${result.smallestText.toFixed(1)} px -> ${picture}`,
                );
                if (result.smallestText < SMALLEST_LEGIBLE) {
                    failures.push(
                        `${where}: ${Math.round(result.natural)} px wide, so its text shrinks to ` +
                            `${result.smallestText.toFixed(1)} px in a ${COLUMN} px column ` +
                            `(at least ${SMALLEST_LEGIBLE} px is legible)`,
                    );
                }
                const nulls = result.labels.filter((label) => /\bnull\b/.test(label));
                if (nulls.length > 0) {
                    failures.push(`${where}: labels say null where the code says nullptr: ${nulls}`);
                }
            }
            for (const picture of picturesOf(file, text)) {
                let data;
                try {
                    data = await readFile(path.join(root, picture));
                } catch {
                    failures.push(`${file}: shows ${picture}, which does not exist`);
                    continue;
                }
                const type = picture.endsWith(".svg") ? "image/svg+xml" : "image/png";
                const url = `data:${type};base64,${data.toString("base64")}`;
                const result = await page.evaluate(drawInColumn, url);
                if (result.error || !(result.natural > 0)) {
                    failures.push(`${file}: ${picture} does not draw: ${result.error ?? "no size"}`);
                    continue;
                }
                count++;
                const shot = `${picture.replace(/[/.]/g, "_")}.png`;
                await (await page.$("#column img")).screenshot({ path: path.join(out, shot) });
                console.log(
                    `${file}: ${picture}, ${result.natural} px wide, shown at ` +
                        `${Math.round(result.shown)} px -> ${shot}`,
                );
            }
        }
        failures.push(...pageErrors.map((error) => `the page logged an error: ${error}`));
    } finally {
        await browser.close();
    }

    if (count === 0) failures.push("no diagram or picture found in the pages");
    console.log(`\n${count} diagrams and pictures; screenshots in ${out}`);
    if (failures.length > 0) {
        console.error(`\n${failures.length} problems:\n- ${failures.join("\n- ")}`);
        process.exit(1);
    }
}

await main();
