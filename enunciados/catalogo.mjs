// The table of exercises, verificador/exercicios.txt: the functions a student
// writes, in the report's order, with the file of each.
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const raiz = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

export function exercicios(arquivo = path.join(raiz, "verificador", "exercicios.txt")) {
    return readFileSync(arquivo, "utf8")
        .split("\n")
        .map((linha) => linha.trim())
        .filter((linha) => linha !== "" && !linha.startsWith("#"))
        .map((linha) => {
            const [nome, fonte, tipo] = linha.split(/\s+/);
            return { nome, fonte, tipo };
        });
}

// "dezesseis" for 16: how many functions, in the page's words.
export function porExtenso(n) {
    const unidades = ["zero", "uma", "duas", "três", "quatro", "cinco", "seis", "sete", "oito", "nove", "dez",
        "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"];
    const dezenas = ["", "", "vinte", "trinta", "quarenta", "cinquenta"];
    if (n < 20) return unidades[n];
    if (n < 60) return dezenas[Math.floor(n / 10)] + (n % 10 ? " e " + unidades[n % 10] : "");
    return String(n);
}

export function inWords(n) {
    const units = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
        "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"];
    return n < 20 ? units[n] : String(n);
}
