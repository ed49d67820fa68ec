// What the stepping page's browser tests share: giving up with a message,
// the browser (puppeteer-core driving Debian's headless chromium, or the one
// CHROMIUM names), the list of what failed, and a scene's file read as the
// page reads it.

import { existsSync } from "node:fs";
import { readFile } from "node:fs/promises";
import vm from "node:vm";

export function desiste(mensagem) {
    console.error(mensagem);
    process.exit(1);
}

// The browser, headless and without the services that would reach the network.
export async function abreNavegador() {
    const { default: puppeteer } = await import("puppeteer-core").catch(() =>
        desiste("puppeteer-core is not installed: run npm ci --prefix passoapasso"));
    const chromium = process.env.CHROMIUM ?? "/usr/bin/chromium";
    if (!existsSync(chromium)) desiste(`no browser at ${chromium}: apt-get install chromium, or name one in CHROMIUM`);
    return puppeteer.launch({
        executablePath: chromium,
        headless: true,
        args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--no-first-run"],
    });
}

// What failed, each in a sentence; a test reports them all at its end.
export const falhas = [];
export function confere(condicao, mensagem) {
    if (!condicao) falhas.push(mensagem);
    return condicao;
}

// A scene's file, read as the page reads it.
export async function leCena(arquivo) {
    const janela = {};
    vm.runInNewContext(await readFile(arquivo, "utf8"), { window: janela });
    const cenas = Object.values(janela.PASSO_CENAS ?? {});
    if (cenas.length !== 1) throw new Error(`${arquivo} should hold one scene, holds ${cenas.length}`);
    return cenas[0];
}
