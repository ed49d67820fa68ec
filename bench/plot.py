#!/usr/bin/env python3
"""Draws the benchmark results and writes their table into the performance page.

    python3 bench/plot.py [results.json] [docs folder]

Reads the runs that `cmake --workflow --preset bench` wrote (by default
docs/performance/list_bench.json), takes the median of each benchmark's runs,
draws ns per element against n on log-log axes as SVG files in
docs/performance/, labelled in Portuguese and English, and replaces the two
tables between the ratio markers of docs/performance.md: the Portuguese one
with decimal commas, the English one with decimal points. Needs matplotlib
(Debian: python3-matplotlib).
"""

import json
import pathlib
import re
import statistics
import sys

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402
import matplotlib.ticker  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
LIST_OPS = ["Insere", "Busca", "Remove", "Imprime"]
MODULE = "esta lista / this list"
FORWARD = "std::forward_list"
PER_ELEMENT = "ns por elemento / ns per element"
N_VALUES = "n (valores na lista / values in the list)"
SUPERSCRIPTS = str.maketrans("0123456789", "⁰¹²³⁴⁵⁶⁷⁸⁹")


def power_of_ten(x):
    """10², 10³ ... for a power of ten from 100 on, the plain number below it:
    a Brazilian reads "1,000" as one and "1.000" as a thousand, so neither."""
    exponent = len(str(x)) - 1
    return f"10{str(exponent).translate(SUPERSCRIPTS)}" if x >= 100 and x == 10**exponent else str(x)


def decimal(text, comma):
    """A figure with a decimal comma for the Portuguese, a point for the English."""
    return text.replace(".", ",") if comma else text


def tick(y):
    """A y tick: whole numbers in full (2000, not 2e+03), fractions as 0,5."""
    return decimal(f"{y:.0f}" if y >= 1 else f"{y:g}", comma=True)


def medians(path):
    """{benchmark name: (median real time in ns, the benchmark's entry)}."""
    data = json.loads(path.read_text())
    times = {}
    entries = {}
    for b in data["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        times.setdefault(b["run_name"], []).append(b["real_time"] * UNIT_NS[b["time_unit"]])
        entries[b["run_name"]] = b
    return data["context"], {name: (statistics.median(t), entries[name]) for name, t in times.items()}


def series(runs, name, key=lambda b: int(b["n"]), keep=lambda b: True):
    """Sorted (x, ns per element) points of one benchmark."""
    points = []
    for run, (ns, b) in runs.items():
        if run.split("/")[0] == name and keep(b):
            points.append((key(b), ns / b["n"]))
    return sorted(points)


def log_axes(ax, ys):
    """Log-log axes whose y range spans at least a hundredfold, so that a flat
    line looks flat. The y axis is labelled at 1, 2 and 5 of each decade, with
    decimal commas, so that a value can be read off."""
    low, high = min(ys), max(ys)
    middle = (low * high) ** 0.5
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_ylim(min(low / 2, middle / 10), max(high * 2, middle * 10))
    ax.yaxis.set_major_locator(matplotlib.ticker.LogLocator(base=10, subs=(1.0, 2.0, 5.0)))
    ax.yaxis.set_major_formatter(
        matplotlib.ticker.FuncFormatter(lambda y, _: tick(y)))
    ax.yaxis.set_minor_formatter(matplotlib.ticker.NullFormatter())
    ax.grid(True, which="both", alpha=0.3)


def pair_plot(ax, runs, mine, theirs, title, **kw):
    every = []
    for name, label, style in ((mine, MODULE, "o-"), (theirs, FORWARD, "s--")):
        xs, ys = zip(*series(runs, name, **kw))
        ax.plot(xs, ys, style, label=label)
        every += ys
    log_axes(ax, every)
    ax.set_title(title)
    ax.set_ylabel(PER_ELEMENT)
    ax.legend()


def save(fig, path):
    fig.tight_layout()
    fig.savefig(path, metadata={"Date": None})
    plt.close(fig)


def draw(runs, out):
    plt.rcParams["svg.hashsalt"] = "drills"

    fig, axes = plt.subplots(2, 2, figsize=(10, 8))
    for ax, op in zip(axes.flat, LIST_OPS):
        pair_plot(ax, runs, f"BM_{op}", f"BM_{op}_ForwardList", op)
        ax.set_xlabel(N_VALUES)
    save(fig, out / "list_ops.svg")

    fig, (left, right) = plt.subplots(1, 2, figsize=(10, 4))
    pair_plot(left, runs, "BM_Ex3h", "BM_Ex3h_ForwardList",
              "Ex3h, 10 valores distintos / distinct values", keep=lambda b: int(b["d"]) == 10)
    left.set_xlabel(N_VALUES)
    pair_plot(right, runs, "BM_Ex3h", "BM_Ex3h_ForwardList", f"Ex3h, n = {power_of_ten(10000)}",
              key=lambda b: int(b["d"]), keep=lambda b: int(b["n"]) == 10000)
    right.set_xlabel("d (valores distintos / distinct values)")
    save(fig, out / "ex3h.svg")

    fig, (left, right) = plt.subplots(1, 2, figsize=(10, 4))
    every = []
    for name, label, style in (("BM_NumVal", "NumVal (recursão / recursion)", "o-"),
                               ("BM_NumVal_Loop", "um laço / a loop", "s--")):
        xs, ys = zip(*series(runs, name))
        left.plot(xs, ys, style, label=label)
        every += ys
    log_axes(left, every)
    left.set(title="Contar os nós / Counting the nodes", xlabel="n (nós / nodes)",
             ylabel="ns por nó / ns per node")
    left.legend()
    points = sorted((int(b["n"]), ns) for run, (ns, b) in runs.items()
                    if run.startswith("BM_NroAB/"))
    xs, ys = zip(*points)
    right.plot(xs, ys, "o-", label="NroAB(n)")
    right.plot(xs, [ys[-1] * 3.0 ** (x - xs[-1]) for x in xs], ":",
               label="3ⁿ, em escala / scaled")
    right.set(yscale="log", title="NroAB: 3ⁿ chamadas / calls", xlabel="n (chaves / keys)",
              ylabel="ns por NroAB(n) / ns per NroAB(n)")
    right.grid(True, which="both", alpha=0.3)
    right.legend(loc="upper left")
    save(fig, out / "recursion.svg")


TABLE_HEADERS = {
    "pt": ("| Operação | n | esta lista, ns/elemento | forward_list, ns/elemento | razão |",
           "A maior razão é {worst} ({where})."),
    "en": ("| Operation | n | this list, ns/element | forward_list, ns/element | ratio |",
           "The largest ratio is {worst} ({where})."),
}


def ratio_rows(runs):
    """(operation, n, d, ns of this list, ns of forward_list), in table order."""
    rows = []
    for op in LIST_OPS + ["Ex3h"]:
        size = lambda b: (int(b["n"]), int(b.get("d", 0)))  # noqa: E731
        mine = dict(series(runs, f"BM_{op}", key=size))
        theirs = dict(series(runs, f"BM_{op}_ForwardList", key=size))
        for (n, d), ns in sorted(mine.items()):
            rows.append((op, n, d, ns, theirs[(n, d)]))
    return rows


def ratio_table(rows, language):
    comma = language == "pt"
    header, closing = TABLE_HEADERS[language]
    lines = [header, "|---|---:|---:|---:|---:|"]
    worst = max(rows, key=lambda r: r[3] / r[4])
    for op, n, d, mine, theirs in rows:
        size = power_of_ten(n) + (f", d = {power_of_ten(d)}" if d else "")
        figures = [decimal(f"{mine:.2f}", comma), decimal(f"{theirs:.2f}", comma),
                   decimal(f"{mine / theirs:.3f}", comma)]
        lines.append(f"| {op} | {size} | " + " | ".join(figures) + " |")
        if (op, n, d) == worst[:3]:
            where = f"{op}, n = {size}"
    lines += ["", closing.format(worst=decimal(f"{worst[3] / worst[4]:.3f}", comma), where=where)]
    return "\n".join(lines)


def main():
    results = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "docs/performance/list_bench.json"
    docs = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "docs"
    context, runs = medians(results)
    draw(runs, docs / "performance")
    rows = ratio_rows(runs)

    page = docs / "performance.md"
    text = page.read_text()
    for language in TABLE_HEADERS:
        marked = re.compile(f"(<!-- ratios-{language}:begin -->\n).*?(<!-- ratios-{language}:end -->)",
                            re.S)
        if not marked.search(text):
            sys.exit(f"{page}: no <!-- ratios-{language}:begin --> ... :end --> markers")
        table = ratio_table(rows, language)
        text = marked.sub(lambda m: m.group(1) + table + "\n" + m.group(2), text)
    page.write_text(text)
    print(ratio_table(rows, "en"))
    print(f"\n({context['host_name']}, {context['num_cpus']} CPUs)")


if __name__ == "__main__":
    main()
