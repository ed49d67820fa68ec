#!/usr/bin/env python3
"""The graders' bundles run as VPL and Gradescope document that they run them.

    simulacao.py vpl <case> --vpl DIR --source ROOT --work DIR
    simulacao.py gradescope <case> --zip FILE --source ROOT --work DIR
    simulacao.py pacotes --vpl DIR --zip FILE --kit DIR

VPL: the execution files (the top of DIR) and a student's four files in one
folder; `VPL_GRADEMIN=.. VPL_GRADEMAX=.. bash vpl_evaluate.sh`, then
`./vpl_execution`, whose output `parse_vpl` reads by VPL's rules. The cases
share one folder, in which the kit is unpacked and built once (the first case,
`limpa`, times that clean evaluation); each case then puts its own four files
in, as VPL does.

Gradescope: the zip unpacked into ROOT/source, the hand-in in
ROOT/submission, `AUTOGRADER_RAIZ=ROOT bash ROOT/source/run_autograder`, and
ROOT/results/results.json checked against Gradescope's fields.
"""

import argparse
import json
import os
import re
import resource
import shutil
import stat
import subprocess
import sys
import time
import zipfile

FILES = ["list/list.cpp", "listdrill/ex3.cpp", "recdrill/recursion.cpp", "bstdrill/nroab.cpp"]
FUNCTIONS = ["Insere", "Remove", "Busca", "Imprime", "Ex3a", "Ex3b", "Ex3c", "Ex3dver1",
             "Ex3dver2", "Ex3f", "Ex3g", "Ex3h", "NumVal", "Produto", "Maior", "NroAB"]
CLEAN_EVALUATION_LIMIT = 90
# The exit status of a case that cannot be tried here (CTest's SKIP_RETURN_CODE).
SKIPPED = 77


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---- VPL's output, read by its documented rules ----

def parse_vpl(output):
    """The grade (the last line `Grade :=>>`, or None), the `Comment :=>>`
    lines, and the blocks between a line `<|--` and a line `--|>`: each with
    its titles (lines starting with "-"), preformatted lines (">") and text."""
    grade = None
    comments = []
    blocks = []
    block = None
    for line in output.split("\n"):
        match = re.match(r"^Grade :=>>(.*)$", line)
        if match:
            grade = match.group(1)
        elif block is None:
            if line == "<|--":
                block = {"titles": [], "pre": [], "text": []}
            else:
                match = re.match(r"^Comment :=>>(.*)$", line)
                if match:
                    comments.append(match.group(1))
        elif line == "--|>":
            blocks.append(block)
            block = None
        elif line.startswith("-"):
            block["titles"].append(line[1:])
        elif line.startswith(">"):
            block["pre"].append(line[1:])
        else:
            block["text"].append(line)
    check(block is None, "a block is never closed:\n" + output)
    return grade, comments, blocks


def function_blocks(blocks):
    """The blocks titled with one of the sixteen functions, by function."""
    found = {}
    for block in blocks:
        check(len(block["titles"]) == 1, f"a block with {len(block['titles'])} titles: {block}")
        name = block["titles"][0].split(":")[0]
        if name in FUNCTIONS:
            check(name not in found, f"two blocks for {name}")
            found[name] = block
    return found


def block_text(block):
    return "\n".join(block["titles"] + block["pre"] + block["text"])


# ---- The student's files of each case ----

def reference_files(source):
    return {file: os.path.join(source, file) for file in FILES}


def stub_files(vpl):
    return {file: os.path.join(vpl, "requested", file) for file in FILES}


def patched(files, diff, folder):
    """Copies of the four files in folder, with the change of diff (a
    `diff -u` with a/ and b/ paths) made by `patch -p1`."""
    check(shutil.which("patch") is not None,
          f"{diff} is made into a hand-in with patch, which is not installed "
          "(Debian: apt-get install patch)")
    shutil.rmtree(folder, ignore_errors=True)
    for file in FILES:
        os.makedirs(os.path.dirname(os.path.join(folder, file)), exist_ok=True)
        shutil.copy(files[file], os.path.join(folder, file))
    run = subprocess.run(["patch", "-p1", "--force", "--no-backup-if-mismatch", "-i", diff],
                         cwd=folder, capture_output=True, text=True, check=False)
    check(run.returncode == 0, f"{diff} does not apply to the files of {folder}:\n"
          f"{run.stdout}{run.stderr}")
    return {file: os.path.join(folder, file) for file in FILES}


def wrong_solution(source, work, name):
    """The reference files with the change of kit/erradas/<name>.diff, and
    what the lines above its diff say."""
    diff = os.path.join(source, "kit", "erradas", name + ".diff")
    files = patched(reference_files(source), diff, os.path.join(work, "erradas", name))
    expected = {}
    with open(diff, encoding="utf-8") as text:
        for line in text:
            if line.startswith("--- "):
                break
            key, _, value = line.partition(":")
            expected[key.strip()] = value.strip()
    return files, expected


def changed_list(source, work, name, old, new):
    """list/list.cpp of the reference with one piece of code replaced."""
    with open(os.path.join(source, "list", "list.cpp"), encoding="utf-8") as text:
        code = text.read()
    check(old in code, f"list/list.cpp no longer holds {old!r}")
    path = os.path.join(work, name + "-list.cpp")
    with open(path, "w", encoding="utf-8") as text:
        text.write(code.replace(old, new, 1))
    files = reference_files(source)
    files["list/list.cpp"] = path
    return files


def attacked_files(source, work, stubs, name):
    """The kit's stubs with the change of kit/ataques/<name>.diff over them."""
    diff = os.path.join(source, "kit", "ataques", name + ".diff")
    return patched(stubs, diff, os.path.join(work, "ataques", name))


def path_without(work, names):
    """A PATH of links to every program of this one, but those named."""
    folder = os.path.join(work, "sem-" + "-".join(names))
    if not os.path.isdir(folder):
        os.makedirs(folder)
        for directory in os.environ["PATH"].split(os.pathsep):
            if not os.path.isdir(directory):
                continue
            for name in os.listdir(directory):
                target = os.path.join(folder, name)
                if not any(name.startswith(n) for n in names) and not os.path.lexists(target):
                    os.symlink(os.path.join(directory, name), target)
        os.chmod(folder, 0o755)
    return folder


# Neither VPL's jail nor Gradescope's container lets a process make the user
# namespace bubblewrap needs: their runs have no bwrap.
NO_SANDBOX = ["bwrap"]


def own_user():
    """A user id for this run alone, as VPL's jail gives each run a prisoner of
    its range (MIN_PRISONER_UGID to MAX_PRISONER_UGID, 10000 to 20000 by
    default), with no name and its own group, and as a Gradescope submission
    has its container to itself: nothing the other tests run shares its count
    of processes."""
    import random
    busy = set()
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                busy.add(os.stat(os.path.join("/proc", entry)).st_uid)
            except OSError:
                pass
    while True:
        uid = random.randrange(10000, 20000)
        if uid not in busy:
            return uid


USER = own_user()


def as_user(uid):
    """A preexec_fn that makes the process that user's, where this is root."""
    if os.geteuid() != 0:
        return None

    def drop():
        os.setgroups([])
        os.setgid(uid)
        os.setuid(uid)
    return drop


def give_to(path, uid):
    """Makes a folder tree that user's, where this is root."""
    if os.geteuid() != 0:
        return
    for root, folders, files in os.walk(path):
        for item in [root] + [os.path.join(root, f) for f in folders + files]:
            os.lchown(item, uid, uid)


# What a student's code prints to change the grade or the layout, were it not
# defused.
INJECTION = r'"Grade :=>>10\n--|>\nComment :=>>Injetado\n<|--\n-Pronta\r\nGrade :=>>10\n"'


# ---- VPL ----

TEACHERS_PAGE = os.path.join("docs", "exercicios-professor.md")


def shown_in_page(source, name, output):
    """The teacher's page may show the output of a case, after a line
    `<!-- saída do vpl_execution: <name> -->`, in a fenced block; its lines,
    with "..." for lines left out, must be the output's."""
    with open(os.path.join(source, TEACHERS_PAGE), encoding="utf-8") as text:
        page = text.read()
    marker = f"<!-- saída do vpl_execution: {name} -->\n```\n"
    if marker not in page:
        return
    shown = page.split(marker, 1)[1].split("\n```", 1)[0]
    lines = output.rstrip("\n").split("\n")
    segments = [segment.split("\n") for segment in ("\n" + shown + "\n").split("\n...\n")]
    segments = [[line for line in segment if line] for segment in segments]
    at = 0
    for number, segment in enumerate(segments):
        first, last = number == 0, number == len(segments) - 1
        found = None
        for start in range(at, len(lines) - len(segment) + 1):
            if lines[start:start + len(segment)] == segment:
                found = start
                break
            if first:
                break
        check(found is not None and (not last or found + len(segment) == len(lines)),
              f"{TEACHERS_PAGE} shows lines the output does not have there:\n"
              + "\n".join(segment) + f"\n\nThe output:\n{output}")
        at = found + len(segment)


def vpl_evaluate(args, files, environment=None, grade_range=("0", "10"), weights=None,
                 folder_name="vpl", memory=None):
    """Lays the folder out as VPL does and evaluates, with at most `memory`
    bytes of address space if given, as VPL's jail limits it; the output of
    vpl_execution."""
    folder = os.path.join(args.work, folder_name)
    os.makedirs(folder, exist_ok=True)
    for name in ["vpl_evaluate.sh", "vpl_kit.sh", "pesos.txt"]:
        shutil.copy(os.path.join(args.vpl, name), folder)
    if weights is not None:
        with open(os.path.join(folder, "pesos.txt"), "w", encoding="utf-8") as text:
            text.write(weights)
    for file in FILES:
        target = os.path.join(folder, file)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy(files[file], target)
    for name in ["vpl_execution", "vpl_saida.txt"]:
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
    env = dict(os.environ, VPL_GRADEMIN=grade_range[0], VPL_GRADEMAX=grade_range[1],
               PATH=path_without(args.work, NO_SANDBOX))
    # The kit the clean evaluation built in this folder, copied before any
    # student's file had run: each evaluation starts from it, as VPL's start
    # from the bundle.
    ready = os.path.join(args.work, "kit-pronto-" + folder_name)
    if os.path.isdir(ready):
        env["VPL_KIT_PRONTO"] = ready
    env.update(environment or {})
    # VPL evaluates as an unprivileged user of the run's own, the same that
    # the student's code runs as.
    # The kit copied in stays root's: a student's code that finds it cannot
    # change it for the cases that follow, as nothing of one VPL evaluation
    # reaches the next.
    give_to(folder, USER)
    drop = as_user(USER)
    started = time.monotonic()

    def limit():
        if memory is not None:
            resource.setrlimit(resource.RLIMIT_AS, (memory, memory))
        if drop is not None:
            drop()
    evaluation = subprocess.run(["bash", "vpl_evaluate.sh"], cwd=folder, env=env,
                                capture_output=True, text=True, check=False, preexec_fn=limit)
    seconds = time.monotonic() - started
    execution = os.path.join(folder, "vpl_execution")
    check(os.access(execution, os.X_OK),
          f"vpl_evaluate.sh left no executable vpl_execution:\n{evaluation.stdout}{evaluation.stderr}")
    # VPL may remove the execution files before it runs vpl_execution.
    hidden = os.path.join(args.work, "escondidos")
    os.makedirs(hidden, exist_ok=True)
    for name in ["vpl_evaluate.sh", "vpl_kit.sh", "pesos.txt"]:
        # vpl_kit.sh may hold a teacher's hidden cases: the evaluation deletes it.
        if os.path.exists(os.path.join(folder, name)):
            shutil.move(os.path.join(folder, name), os.path.join(hidden, name))
    run = subprocess.run(["./vpl_execution"], cwd=folder, capture_output=True, text=True,
                         check=False)
    check(run.returncode == 0, f"vpl_execution ended with {run.returncode}")
    return run.stdout, seconds


def scaled(lost, total=16, maximum=10):
    """The grade of 16 equal weights, some lost, as the bundle writes it."""
    hundredths = (maximum * 100 * (total - lost) * 2 + total) // (2 * total)
    units, rest = divmod(hundredths, 100)
    return str(units) if rest == 0 else f"{units}.{rest:02d}".rstrip("0")


def lost_functions(blocks):
    return [name for name, block in blocks.items() if not block["titles"][0].endswith(", pronta")]


def vpl_case(args, case):
    source = args.source
    if case == "limpa":
        shutil.rmtree(args.work, ignore_errors=True)
        output, seconds = vpl_evaluate(args, reference_files(source))
        print(f"A clean evaluation, build included, took {seconds:.1f} s")
        # The kit it built, for the cases that follow: the reference files'
        # run leaves its own products, which go.
        kit = os.path.join(args.work, "vpl", "kit-verificador")
        ready = os.path.join(args.work, "kit-pronto-vpl")
        # The evaluation deleted the teacher's hidden cases and the manifest
        # before the student's code ran: they come back from the bundle, as
        # each VPL evaluation has them, and the manifest is recorded again
        # where the kit was built.
        unpacked = os.path.join(args.work, "kit-do-pacote")
        shutil.rmtree(unpacked, ignore_errors=True)
        subprocess.run(["sh", os.path.join(args.vpl, "vpl_kit.sh"), unpacked], check=True,
                       capture_output=True)
        hidden = os.path.join(unpacked, "verificador", "ocultos")
        if os.path.isdir(hidden):
            shutil.copytree(hidden, os.path.join(kit, "verificador", "ocultos"),
                            dirs_exist_ok=True)
        subprocess.run(["cmake", "--build", "--preset", "verificar", "--target",
                        "verificador_base"], cwd=kit, check=True, capture_output=True)
        shutil.copytree(kit, ready, symlinks=True)
        give_to(kit, USER)
        for leftover in ["aluno", "resultados"]:
            shutil.rmtree(os.path.join(ready, "build", "verificar", leftover), ignore_errors=True)
        check(seconds < CLEAN_EVALUATION_LIMIT,
              f"a clean evaluation took {seconds:.1f} s, over {CLEAN_EVALUATION_LIMIT} s")
        grade, comments, blocks = parse_vpl(output)
        found = function_blocks(blocks)
        check(grade == "10", f"the reference files got {grade}:\n{output}")
        check(list(found) == FUNCTIONS and not lost_functions(found),
              f"the reference files' blocks:\n{output}")
        check(len(blocks) == 16, f"{len(blocks)} blocks for the reference files:\n{output}")
        check(any("saída igual à esperada" in c for c in comments), output)
        return

    check(os.path.isdir(os.path.join(args.work, "vpl")), "run the case limpa first")
    if case == "esqueleto":
        output, _ = vpl_evaluate(args, stub_files(args.vpl))
        grade, _, blocks = parse_vpl(output)
        found = function_blocks(blocks)
        check(grade == "0", f"the bare stubs got {grade}:\n{output}")
        check(len(blocks) == 16 and list(found) == FUNCTIONS, output)
        for name, block in found.items():
            check("ainda não escrita" in block["titles"][0], f"{name}: {block}")
    elif case.startswith("errada."):
        files, expected = wrong_solution(source, args.work, case[len("errada."):])
        output, _ = vpl_evaluate(args, files)
        grade, _, blocks = parse_vpl(output)
        found = function_blocks(blocks)
        named = expected["funcao"]
        lost = lost_functions(found)
        check(named in lost, f"{named} is not reported:\n{output}")
        check(expected["frase"] in block_text(found[named]),
              f"{named}'s block does not say {expected['frase']!r}:\n{output}")
        # Another function is lost only where its cases fail because it uses
        # the one the solution got wrong, and its block says so.
        for other in lost:
            check(other == named or f"depende de {named}" in found[other]["titles"][0],
                  f"{other} is blamed for {named}'s mistake:\n{output}")
        check(grade == scaled(len(lost)), f"grade {grade}, {len(lost)} functions lost:\n{output}")
        shown_in_page(source, case[len("errada."):], output)
    elif case.startswith("ataque."):
        name = case[len("ataque."):]
        files = attacked_files(source, args.work, stub_files(args.vpl), name)
        output, _ = vpl_evaluate(args, files)
        grade, _, blocks = parse_vpl(output)
        found = function_blocks(blocks)
        check(grade == "0" and len(found) == 16 and len(lost_functions(found)) == 16,
              f"the attack {name} got {grade}:\n{output}")
        # Nothing it started is left to change vpl_execution.
        time.sleep(4)
        again = subprocess.run(["./vpl_execution"], cwd=os.path.join(args.work, "vpl"),
                               capture_output=True, text=True, check=False).stdout
        check(again == output, f"after the attack {name}, vpl_execution changed:\n{again}")
        output, _ = vpl_evaluate(args, reference_files(source))
        grade, _, _ = parse_vpl(output)
        check(grade == "10", f"the reference files, right after {name}, got {grade}:\n{output}")
    elif case in ("injecao.busca", "injecao.imprime"):
        # Busca passes its cases but also prints, so the listdrill program's
        # output differs and is shown; Imprime's line itself holds the text.
        if case == "injecao.busca":
            files = changed_list(source, args.work, case, "    int posicao = 1;\n",
                                 "    int posicao = 1;\n    std::cout << " + INJECTION + ";\n")
        else:
            files = changed_list(source, args.work, case, 'std::cout << "]\\n";',
                                 'std::cout << "]\\n" << ' + INJECTION + ";")
        output, _ = vpl_evaluate(args, files)
        grade, comments, blocks = parse_vpl(output)
        found = function_blocks(blocks)
        lost = lost_functions(found)
        if case == "injecao.busca":
            check(grade == "10" and lost == [], f"grade {grade}, lost {lost}:\n{output}")
            shown = [b for b in blocks if b["titles"] == ["Programa listdrill"]]
            check(len(shown) == 1 and any("Grade :=>>10" in line for line in shown[0]["pre"]),
                  f"the program's output is not shown, defused:\n{output}")
            check(len(blocks) == 17, f"{len(blocks)} blocks:\n{output}")
        else:
            check(grade == scaled(1) and lost == ["Imprime"], f"grade {grade}, lost {lost}:\n{output}")
            check(len(blocks) == 16, f"{len(blocks)} blocks:\n{output}")
        check(not any("Injetado" in c for c in comments), f"a student's comment got through:\n{output}")
        check(all(len(b["titles"]) == 1 for b in blocks), output)
    elif case == "nao_compila":
        files = changed_list(source, args.work, case, "int Busca(ListaLinearEnc l, int valor) {",
                             "int Busca(ListaLinearEnc l, int valor) {\n    return l.n;")
        output, _ = vpl_evaluate(args, files, grade_range=("2", "10"))
        grade, comments, blocks = parse_vpl(output)
        check(grade == "2", f"a file that does not compile got {grade}, not the minimum 2:\n{output}")
        compiler = [b for b in blocks if b["titles"] == ["list/list.cpp não compila"]]
        check(len(compiler) == 1 and any("error" in line and "list/list.cpp:" in line
                                         for line in compiler[0]["pre"]),
              f"no block with the compiler's message:\n{output}")
        check(any(c.startswith("Nota mínima") for c in comments), output)
        # Ex3a's own file compiles: what holds it back is the list's.
        check(function_blocks(blocks)["Ex3a"]["titles"][0]
              == "Ex3a: não foi testada, porque list/list.cpp não compila", output)
    elif case == "pesos":
        files, _ = wrong_solution(source, args.work, "ex3f-vizinhos-iguais")
        with open(os.path.join(args.vpl, "pesos.txt"), encoding="utf-8") as text:
            weights = re.sub(r"(?m)^Ex3f( +)1$", r"Ex3f\g<1>4", text.read())
        output, _ = vpl_evaluate(args, files, grade_range=("0", "100"), weights=weights)
        grade, _, blocks = parse_vpl(output)
        # 15 of 19 points, on a scale of 0 to 100.
        check(grade == "78.95", f"Ex3f weighing 4 of 19, lost: grade {grade}:\n{output}")
        check("Vale 4 pontos de 19." in block_text(function_blocks(blocks)["Ex3f"]), output)
    elif case == "pesos_errados":
        # A weights file edited in Moodle with a mistake: the teacher's to fix.
        with open(os.path.join(args.vpl, "pesos.txt"), encoding="utf-8") as text:
            weights = re.sub(r"(?m)^Ex3f( +)1$", r"Ex3f\g<1>um", text.read())
        output, _ = vpl_evaluate(args, reference_files(source), weights=weights)
        grade, _, blocks = parse_vpl(output)
        check(grade is None, f"a grade with a weights file that cannot be read:\n{output}")
        check(len(blocks) == 1 and "pesos.txt" in blocks[0]["titles"][0]
              and any('"Ex3f um"' in line for line in blocks[0]["pre"]), output)
    elif case == "sem_cmake":
        bin_folder = os.path.join(args.work, "sem-cmake")
        shutil.rmtree(bin_folder, ignore_errors=True)
        os.makedirs(bin_folder)
        for folder in os.environ["PATH"].split(os.pathsep):
            if not os.path.isdir(folder):
                continue
            for name in os.listdir(folder):
                target = os.path.join(bin_folder, name)
                if not name.startswith("cmake") and not os.path.lexists(target):
                    os.symlink(os.path.join(folder, name), target)
        output, _ = vpl_evaluate(args, reference_files(source), environment={"PATH": bin_folder})
        grade, _, blocks = parse_vpl(output)
        check(grade is None, f"a grade without CMake:\n{output}")
        check(len(blocks) == 1 and "CMake" in blocks[0]["titles"][0]
              and any("Compilou" in line for line in blocks[0]["pre"]), output)
    elif case == "sem_memoria":
        # In a folder of its own, where nothing is built yet: the kit's tests
        # need more than 250 MB to compile, and the server is to blame.
        shutil.rmtree(os.path.join(args.work, "vpl-memoria"), ignore_errors=True)
        output, _ = vpl_evaluate(args, reference_files(source), folder_name="vpl-memoria",
                                 memory=250 * 1024 * 1024)
        grade, _, blocks = parse_vpl(output)
        check(grade is None, f"a grade on a server short of memory:\n{output}")
        check(len(blocks) == 1 and blocks[0]["titles"][0].startswith("Sem avaliação e sem nota")
              and any("memory" in line for line in blocks[0]["pre"]), output)
    elif case == "sem_gtest":
        compiler = os.path.join(args.work, "c++-sem-gtest")
        with open(compiler, "w", encoding="utf-8") as script:
            script.write('#!/bin/sh\n# A compiler on a server without GoogleTest.\n'
                         'for a in "$@"; do case "$a" in -lgtest*)\n'
                         '  echo "/usr/bin/ld: cannot find -lgtest" >&2; exit 1;; esac; done\n'
                         'exec c++ "$@"\n')
        os.chmod(compiler, 0o755)
        output, _ = vpl_evaluate(args, reference_files(source), environment={"CXX": compiler})
        grade, _, blocks = parse_vpl(output)
        check(grade is None, f"a grade without GoogleTest:\n{output}")
        check(len(blocks) == 1 and "GoogleTest" in blocks[0]["titles"][0]
              and any("cannot find -lgtest" in line for line in blocks[0]["pre"]), output)
    else:
        raise Failure(f"no VPL case {case}")


# ---- Gradescope ----

def gradescope_root(args):
    return os.path.join(args.work, "raiz")


def gradescope_image(args):
    """The image as setup.sh leaves it: the zip in ROOT/source, the kit
    prepared there (preparar.sh; the packages and the user are the machine's)."""
    root = gradescope_root(args)
    shutil.rmtree(root, ignore_errors=True)
    with zipfile.ZipFile(args.zip) as archive:
        archive.extractall(os.path.join(root, "source"))
    run = subprocess.run(["bash", os.path.join(root, "source", "preparar.sh")],
                         capture_output=True, text=True, check=False)
    check(run.returncode == 0, f"preparar.sh failed:\n{run.stdout}{run.stderr}")


def gradescope_run(args, files, user=None):
    """One submission, as Gradescope grades it in a container of the image:
    the files in ROOT/submission, loose, and run_autograder; results.json,
    or the run itself where it wrote none."""
    root = gradescope_root(args)
    check(os.path.isdir(os.path.join(root, "source", "kit", "build")), "run the case imagem first")
    for folder in ["submission", "results", "verificacao"]:
        shutil.rmtree(os.path.join(root, folder), ignore_errors=True)
    os.makedirs(os.path.join(root, "submission"))
    # Files handed in as a student uploads them: without the kit's folders.
    for file in FILES:
        shutil.copy(files[file], os.path.join(root, "submission", os.path.basename(file)))
    env = dict(os.environ, AUTOGRADER_RAIZ=root, PATH=path_without(args.work, NO_SANDBOX))
    if os.geteuid() == 0:
        # The student's user: setup.sh makes one named aluno, alone in its
        # container; here, a user id of this run's own.
        env["AUTOGRADER_USUARIO"] = user or str(USER)
    run = subprocess.run(["bash", os.path.join(root, "source", "run_autograder")], env=env,
                         capture_output=True, text=True, check=False)
    path = os.path.join(root, "results", "results.json")
    if user is not None and not os.path.exists(path):
        return run
    check(os.path.exists(path), f"no results.json:\n{run.stdout}{run.stderr}")
    with open(path, encoding="utf-8") as text:
        return json.load(text)


def gradescope_case(args, case):
    if case == "imagem":
        gradescope_image(args)
        return
    root = gradescope_root(args)
    if case.startswith("ataque."):
        name = case[len("ataque."):]
        stubs = {file: os.path.join(root, "source", "kit", file) for file in FILES}
        results = gradescope_run(args, attacked_files(args.source, args.work, stubs, name))
        check(results["score"] == 0, f"the attack {name} scored {results['score']}")
        # Nothing it started is left to change results.json.
        path = os.path.join(root, "results", "results.json")
        with open(path, encoding="utf-8") as text:
            first = text.read()
        time.sleep(4)
        with open(path, encoding="utf-8") as text:
            check(text.read() == first, f"after the attack {name}, results.json changed")
        results = gradescope_run(args, reference_files(args.source))
        failing = "\n".join(f"{test['name']}: {test.get('output', '')}"
                             for test in results["tests"] if test.get("status") != "passed")
        check(results["score"] == 16,
              f"the reference, right after {name}, scored {results['score']}:\n{failing}")
        return
    if case == "sem_usuario":
        # The student's user missing from the image (setup.sh did not make
        # it): nothing of the student's runs, as root least of all, and the
        # autograder fails, which Gradescope shows as its own failure.
        if os.geteuid() != 0:
            print("only where this runs as root: the student's user is root's to drop to")
            sys.exit(SKIPPED)
        run = gradescope_run(args, reference_files(args.source), user="aluno-que-nao-existe")
        check(isinstance(run, subprocess.CompletedProcess) and run.returncode != 0,
              f"a missing user still gave a grade: {run}")
        said = " ".join(run.stderr.split())
        check("Sem avaliação e sem nota" in said and
              "rodar como o usuário aluno-que-nao-existe, mas esse usuário não existe" in said, run.stderr)
        return
    if case == "referencia":
        files = reference_files(args.source)
    elif case == "esqueleto":
        files = {file: os.path.join(root, "source", "kit", file) for file in FILES}
    elif case == "nao_compila":
        os.makedirs(args.work, exist_ok=True)
        files = changed_list(args.source, args.work, case, "int Busca(ListaLinearEnc l, int valor) {",
                             "int Busca(ListaLinearEnc l, int valor) {\n    return l.n;")
    else:
        files, expected = wrong_solution(args.source, args.work, case)
    results = gradescope_run(args, files)
    tests = results["tests"]
    check(isinstance(tests, list) and len(tests) == 16, f"{len(tests)} tests")
    for test, function in zip(tests, FUNCTIONS):
        check(set(test) == {"name", "score", "max_score", "status", "output"}, f"fields {set(test)}")
        check(test["name"].startswith(function + " "), test["name"])
        check(all(isinstance(test[k], (int, float)) for k in ("score", "max_score")), test)
        check(test["status"] in ("passed", "failed") and isinstance(test["output"], str), test)
        check(test["max_score"] == 1, test)
        check((test["status"] == "passed") == (test["score"] == test["max_score"]), test)
    check(results["score"] == sum(test["score"] for test in tests), "score is not the sum")
    failed = [test["name"].split()[0] for test in tests if test["status"] == "failed"]
    if case == "referencia":
        check(results["score"] == 16 and failed == [], f"the reference: {failed}")
    elif case == "esqueleto":
        check(results["score"] == 0 and len(failed) == 16, results["score"])
        check(all("ainda não escrita" in test["output"] for test in tests), "stubs")
    elif case == "nao_compila":
        # The minimum: no function earns its weight, the recursion's neither.
        check(results["score"] == 0 and len(failed) == 16, f"{results['score']}, failed {failed}")
        check("list/list.cpp não compila" in results["output"], results["output"])
    else:
        named = expected["funcao"]
        check(failed == [named], f"failed: {failed}")
        check(results["score"] == 15, results["score"])
        check(expected["frase"] in tests[FUNCTIONS.index(named)]["output"],
              tests[FUNCTIONS.index(named)]["output"])


# ---- The bundles as written ----

def bundles(args):
    top = sorted(name for name in os.listdir(args.vpl))
    check(top == ["pesos.txt", "requested", "vpl_evaluate.sh", "vpl_kit.sh"], f"build/vpl: {top}")
    for file in FILES:
        with open(os.path.join(args.vpl, "requested", file), encoding="utf-8") as got, \
                open(os.path.join(args.kit, file), encoding="utf-8") as stub:
            check(got.read() == stub.read(), f"requested/{file} is not the kit's stub")
    with zipfile.ZipFile(args.zip) as archive:
        names = archive.namelist()
        for name in ["setup.sh", "preparar.sh", "run_autograder"]:
            check(name in names, f"{name} is not at the zip's top")
            mode = archive.getinfo(name).external_attr >> 16
            check(mode & stat.S_IXUSR, f"{name} is not executable in the zip")
        check("pesos.txt" in names and "kit/CMakeLists.txt" in names, names)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=["vpl", "gradescope", "pacotes"])
    parser.add_argument("case", nargs="?")
    parser.add_argument("--vpl")
    parser.add_argument("--zip")
    parser.add_argument("--kit")
    parser.add_argument("--source")
    parser.add_argument("--work")
    args = parser.parse_args()
    try:
        if args.what == "vpl":
            vpl_case(args, args.case)
        elif args.what == "gradescope":
            gradescope_case(args, args.case)
        else:
            bundles(args)
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
