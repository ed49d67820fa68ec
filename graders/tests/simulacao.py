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
import ctypes
import json
import os
import re
import resource
import shutil
import stat
import struct
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vpl_parser  # noqa: E402



def _exercises():
    """The functions and the files of the table of exercises, in its order."""
    table = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "verificador",
                         "exercicios.txt")
    rows = []
    with open(table, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if words and not words[0].startswith("#"):
                rows.append((words[0], words[1]))
    return rows


FUNCTIONS = [function for function, _ in _exercises()]
FILES = list(dict.fromkeys(file for _, file in _exercises()))
# The exit status of a case that cannot be tried here (CTest's SKIP_RETURN_CODE).
SKIPPED = 77


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---- VPL's output, read by the rules of VPL's own code (vpl_parser.py) ----

def parse_vpl(output):
    """The grade VPL proposes (or None), the lines shown before the first
    title, and the titled sections as VPL's browser code folds them: each with
    its title, its preformatted lines ("pre") and its plain ones ("text"). A
    section holds every line up to the next title, whatever block or comment
    line it came from."""
    parsed = vpl_parser.parse(output)
    comments = []
    blocks = []
    for section in vpl_parser.sections(parsed["comments"]):
        pre = [text for kind, text in section["lines"] if kind == vpl_parser.PRE]
        text = [text for kind, text in section["lines"]
                if kind == vpl_parser.PLAIN and text != ""]
        if section["title"] is None:
            comments = text
        else:
            blocks.append({"titles": [section["title"]], "pre": pre, "text": text})
    return parsed["grade"], comments, blocks


def function_blocks(blocks):
    """The sections titled with one of the functions, by function;
    none of them may hold the programs' lines or the grade's, which VPL would
    show folded under that function."""
    found = {}
    for block in blocks:
        name = block["titles"][0].split(":")[0]
        if name in FUNCTIONS:
            check(name not in found, f"two blocks for {name}")
            check(not any(line.startswith(("Programa ", "Nota ")) for line in block["text"]),
                  f"{name}'s section folds the programs' or the grade's lines: {block}")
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


# ---- A kernel without the guards ----

def without_guards():
    """Makes this process, and what it runs, see a kernel without Landlock
    and without seccomp filters, as an older kernel or a container whose own
    filter refuses them: landlock_create_ruleset, landlock_add_rule,
    landlock_restrict_self and seccomp fail with ENOSYS, and prctl's
    PR_GET_SECCOMP and PR_SET_SECCOMP with EINVAL. A seccomp filter of this
    process's own does it (x86-64 numbers). Called after the change of user:
    what it uses is imported already, where that user may not read."""

    def statement(code, k, jt=0, jf=0):
        return struct.pack("HBBI", code, jt, jf, k)
    load, jump_equal, ret = 0x20, 0x15, 0x06
    allow, errno = 0x7FFF0000, 0x00050000
    enosys, einval = 38, 22
    program = [statement(load, 0)]  # the call's number
    for call in (444, 445, 446, 317):
        program += [statement(jump_equal, call, 0, 1), statement(ret, errno | enosys)]
    program += [statement(jump_equal, 157, 0, 6),  # prctl
                statement(load, 16),  # its option
                statement(jump_equal, 21, 0, 1), statement(ret, errno | einval),
                statement(jump_equal, 22, 0, 1), statement(ret, errno | einval),
                statement(ret, allow),
                statement(ret, allow)]
    code = b"".join(program)
    buffer = ctypes.create_string_buffer(code, len(code))

    class Program(ctypes.Structure):
        _fields_ = [("len", ctypes.c_ushort), ("filter", ctypes.c_void_p)]
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl.argtypes = [ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                           ctypes.c_ulong]
    if libc.prctl(38, 1, 0, 0, 0) != 0:  # PR_SET_NO_NEW_PRIVS
        os._exit(126)
    filter_program = Program(len(program), ctypes.cast(buffer, ctypes.c_void_p))
    if libc.prctl(22, 2, ctypes.addressof(filter_program), 0, 0) != 0:  # SECCOMP_MODE_FILTER
        os._exit(126)


def guards_can_be_removed():
    import platform
    return platform.machine() == "x86_64"


# The sentence the report and the graders say where the guards are missing.
UNGUARDED = ["O seu código rodou sem o Landlock",
             "sem o filtro de chamadas de sistema (seccomp)"]


# ---- Stand-ins for what a server may lack or have old ----

STAND_INS = {
    # A CMake older than the kit's, as Ubuntu 22.04's: it says its version,
    # and refuses the kit's scripts as 3.22 does.
    "cmake-3.22": ("cmake", """#!/bin/sh
if [ "$1" = --version ]; then
    printf 'cmake version 3.22.1\\n\\nCMake suite maintained and supported by Kitware (kitware.com/cmake).\\n'
    exit 0
fi
case " $* " in
    *" --workflow "*) echo 'CMake Error: Unknown argument --workflow' >&2 ;;
    *) echo 'CMake Error: CMake 3.25 or higher is required.  You are running version 3.22.1' >&2 ;;
esac
exit 1
"""),
    # A compiler on a server without GoogleTest.
    "gtest": ("c++-sem-gtest", """#!/bin/sh
for a in "$@"; do case "$a" in -lgtest*)
  echo "/usr/bin/ld: cannot find -lgtest" >&2; exit 1;; esac; done
exec c++ "$@"
"""),
}


def stand_ins(work, names):
    """A folder of the stand-ins named (none for "sem-cmake", which PATH
    leaves out), to go first on the PATH."""
    folder = os.path.join(work, "substitutos-" + "-".join(sorted(names) or ["nenhum"]))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name in names:
        if name in STAND_INS:
            program, text = STAND_INS[name]
            with open(os.path.join(folder, program), "w", encoding="utf-8") as script:
                script.write(text)
            os.chmod(os.path.join(folder, program), 0o755)
    os.chmod(folder, 0o755)
    return folder


# The server short of something: what is missing, and what the one block says.
SERVER_SHORT = {
    "sem_cmake": (["sem-cmake"], ["o CMake 3.25 ou mais novo (pacote cmake)", "Compilou"]),
    "cmake_antigo": (["cmake-3.22"], ["o CMake 3.25 ou mais novo (o servidor tem o 3.22)",
                                      "Compilou"]),
    "sem_gtest": (["gtest"], ["o GoogleTest (pacote libgtest-dev)", "cannot find -lgtest"]),
    "sem_gtest_nem_cmake": (["gtest", "sem-cmake"], [
        "Falta no servidor: o GoogleTest (pacote libgtest-dev); o CMake 3.25 ou mais novo "
        "(pacote cmake)", "cannot find -lgtest"]),
}


# ---- VPL ----

TEACHERS_PAGE = os.path.join("docs", "exercicios-professor.md")


def shown_in_page(source, name, output):
    """The teacher's page may show the output of a case, after a line
    `<!-- saída do vpl_execution: <name> -->`, in a fenced block; its lines,
    with "..." for lines left out, must be the output's."""
    with open(os.path.join(source, TEACHERS_PAGE), encoding="utf-8") as text:
        page = text.read()
    marker = f"<!-- saída do vpl_execution: {name} -->\n```\n"
    # Each language's section shows it.
    for after in page.split(marker)[1:]:
        shown_matches(after.split("\n```", 1)[0], output)


def shown_matches(shown, output):
    """The lines shown, in segments split at "...", are the output's, in
    order: the first segment its start and the last its end."""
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


# ---- The jail's ways (jcrodriguez-dis/vpl-jail-system, read at 1731d967) ----
#
# Each rule below names where it comes from in the jail's source:
# - src/jail.cpp, Jail::transferExecution: the environment is cleared to HOME,
#   TMPDIR, PATH, TERM=dumb, UID, USER, USERNAME and VPL_LANG; the working
#   folder is the home; vpl_environment.sh (written by moodle-mod_vpl,
#   vpl_submission_CE.class.php, prepare_execution_info) is the script's to
#   source, with VPL_MAXTIME in seconds and VPL_MAXMEMORY in bytes.
# - src/jail.cpp, Jail::run: the script runs on a pseudo-terminal made by
#   forkpty, stderr with stdout, SIGTERM ignored; once a second, the summed
#   VmHWM of the prisoner's processes (src/processMonitor.cpp,
#   getMemoryUsedBasedOnProc) against the memory limit, and the elapsed time
#   against the time limit: past either, SIGTERM, then SIGKILL.
# - src/jail.cpp, Jail::setLimits: RLIMIT_CPU at the time limit, RLIMIT_FSIZE,
#   RLIMIT_NPROC, no core; no RLIMIT_AS since 2014.
# - src/jail.cpp, Jail::commandRequest: once the script ends, if vpl_execution
#   exists, the execution files are deleted and vpl_execution runs (through
#   launchers/vpl_batch_launcher.sh, which sources vpl_environment.sh).
# - vpl-jail-system.initd: umask 077.
# Jail 4.x holds the evaluation to the activity's limits (at most the jail's
# own); 5.x to the jail's own, passing the activity's in vpl_environment.sh.
# This imitation holds it to the activity's, the stricter.

VPL_MAXTIME = 240  # moodle-mod_vpl, settings.php: defaultexetime
VPL_MAXPROCESSES = 200  # settings.php: defaultexeprocesses
VPL_MAXFILESIZE = 64 << 20  # settings.php: defaultexefilesize
# What the bundle needs, as the teacher's page advises: the clean evaluation,
# the stubs and a wrong Ex3f are checked at it. The other cases run at VPL's
# site maximum, 1 GiB (settings.php: maxexememory), where more of the
# runner's steps run at once.
VPL_MEMORY = 256 << 20
VPL_SITE_MAXIMUM = 1024 << 20
# A host that shows more CPUs than anyone grants.
SHOWN_CPUS = 16


def shown_cpus(work):
    """A folder with an `nproc` that says SHOWN_CPUS, as a big host would."""
    folder = os.path.join(work, "cpus-mostrados")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "nproc")
    with open(path, "w", encoding="utf-8") as script:
        script.write(f"#!/bin/sh\n# A host with {SHOWN_CPUS} CPUs.\necho {SHOWN_CPUS}\n")
    os.chmod(path, 0o755)
    return folder


def processes_of(uid, root):
    """The pids of that user's processes, where this is root; else those
    descending from the pid `root`."""
    parents = {}
    owners = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as stat_file:
                parents[int(entry)] = int(stat_file.read().rsplit(")", 1)[1].split()[1])
            owners[int(entry)] = os.stat(f"/proc/{entry}").st_uid
        except (OSError, IndexError, ValueError):
            pass
    if os.geteuid() == 0 and uid is not None:
        return [pid for pid, owner in owners.items() if owner == uid]
    found = {root}
    grew = True
    while grew:
        grew = False
        for pid, parent in parents.items():
            if parent in found and pid not in found:
                found.add(pid)
                grew = True
    return sorted(found)


def memory_of(pids, field):
    """The sum of a /proc/<pid>/status field (VmHWM, VmRSS) of those
    processes, in bytes."""
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/status", encoding="utf-8") as status:
                for line in status:
                    if line.startswith(field + ":"):
                        total += int(line.split()[1]) * 1024
        except OSError:
            pass
    return total


class Watch:
    """The jail's check, once a second, of the summed `field` of the run's
    processes against `memory` bytes and of the elapsed time against
    `seconds`: past either, SIGTERM to the script (src/jail.cpp, Jail::run),
    which ignores it, then, a second later, SIGKILL to every process of the
    run (src/processMonitor.cpp, cleanTask). Keeps the highest sum it saw."""

    def __init__(self, uid, root, memory, seconds, field="VmHWM", every=1.0, largest=False):
        import threading
        self.uid, self.root, self.memory, self.seconds = uid, root, memory, seconds
        self.field, self.every, self.largest = field, every, largest
        self.peak = 0
        self.stopped_for = None
        self.done = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.started = time.monotonic()
        self.thread.start()

    def run(self):
        import signal
        while not self.done.wait(self.every):
            pids = processes_of(self.uid, self.root)
            used = memory_of(pids, self.field)
            self.peak = max(self.peak, used)
            if self.largest and self.memory is not None and used > self.memory:
                # A cgroup's out-of-memory killer: the largest process goes.
                self.stopped_for = f"memory ({used >> 20} MiB)"
                sizes = {pid: memory_of([pid], self.field) for pid in pids}
                try:
                    os.kill(max(sizes, key=sizes.get), signal.SIGKILL)
                except (OSError, ValueError):
                    pass
                continue
            if self.stopped_for is None:
                if self.memory is not None and used > self.memory:
                    self.stopped_for = f"memory ({used >> 20} MiB)"
                elif time.monotonic() - self.started > self.seconds:
                    self.stopped_for = "time"
                else:
                    continue
                try:
                    os.kill(self.root, signal.SIGTERM)
                except OSError:
                    pass
                continue
            sent = signal.SIGKILL
            for pid in pids:
                try:
                    os.kill(pid, sent)
                except OSError:
                    pass

    def stop(self):
        self.done.set()
        self.thread.join()


def kill_until_gone(listed):
    """Kills every process `listed()` gives, again and again, until it gives
    none (or None: nothing left to read), for five seconds at most."""
    import signal
    for _ in range(100):
        pids = listed()
        if not pids:
            return
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        time.sleep(0.05)


def end_all(uid, root):
    """What the jail does once a run ends (src/processMonitor.cpp, cleanTask):
    every process of the prisoner killed, until none is left."""
    kill_until_gone(lambda: [pid for pid in processes_of(uid, root)
                             if os.geteuid() == 0 or pid != root])


def on_terminal(command, cwd, env, preexec):
    """Starts command on a pseudo-terminal, as forkpty gives it: stdin,
    stdout and stderr the terminal. Returns the terminal's master end and the
    pid (for the watch)."""
    import pty
    pid, master = pty.fork()
    if pid == 0:
        try:
            os.chdir(cwd)
            preexec()
            os.execve(command[0], command, env)
        finally:
            os._exit(127)
    return master, pid


def read_terminal(master, pid):
    """What the terminal shows until the process ends and, as the jail reads
    on (src/jail.cpp, Jail::run), up to 5 s more while something else holds
    the terminal open."""
    import select
    output = bytearray()
    ended_at = None
    status = None
    while ended_at is None or time.monotonic() - ended_at < 5:
        if ended_at is None:
            done, wait_status = os.waitpid(pid, os.WNOHANG)
            if done:
                ended_at, status = time.monotonic(), wait_status
        ready, _, _ = select.select([master], [], [], 0.1)
        if not ready:
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:
            chunk = b""
        if not chunk:
            if ended_at is not None:
                break
            time.sleep(0.1)
            continue
        output += chunk
    os.close(master)
    if status is None:
        _, status = os.waitpid(pid, 0)
    return bytes(output), status


def vpl_output(args, files, **options):
    """The output of vpl_execution, which the evaluation must leave."""
    output, _, watch, compilation = vpl_evaluate(args, files, **options)
    check(output is not None, f"the evaluation left no vpl_execution (stopped for "
          f"{watch.stopped_for}):\n{compilation}")
    return output


def vpl_evaluate(args, files, environment=None, grade_range=("0.00000", "10.00000"),
                 weights=None, folder_name="vpl", memory=VPL_SITE_MAXIMUM, seconds=VPL_MAXTIME,
                 guards=True):
    """Lays the folder out as VPL does and evaluates as its jail does (above),
    with the activity's memory and time; the output of vpl_execution (None
    where the evaluation left none), the seconds the evaluation took, and the
    watch, with the peak of the summed VmHWM and why it stopped the run, if
    it did."""
    import signal
    folder = os.path.join(args.work, folder_name)
    os.makedirs(folder, exist_ok=True)
    execution_files = ["vpl_evaluate.sh", "vpl_kit.sh", "pesos.txt"]
    for name in execution_files:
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
    grade_min, grade_max = grade_range
    with open(os.path.join(folder, "vpl_environment.sh"), "w", encoding="utf-8") as text:
        text.write("#!/bin/bash\n"
                   f"export VPL_MAXTIME={seconds}\n"
                   f"export VPL_MAXMEMORY={memory if memory is not None else 0}\n"
                   f"export VPL_MAXFILESIZE={VPL_MAXFILESIZE}\n"
                   f"export VPL_MAXPROCESSES={VPL_MAXPROCESSES}\n"
                   f"export VPL_GRADEMIN='{grade_min}'\nexport VPL_GRADEMAX='{grade_max}'\n"
                   "export VPL_EXECUTION_TYPE=2\nexport VPL_PLN=cpp\n")
    uid = USER
    path = os.pathsep.join([shown_cpus(args.work), path_without(args.work, NO_SANDBOX)])
    env = {"HOME": folder, "TMPDIR": "/tmp", "PATH": path, "TERM": "dumb", "UID": str(uid),
           "USER": f"p{uid}", "USERNAME": f"Prisoner {uid}", "VPL_LANG": "pt_BR.UTF-8"}
    # The kit the clean evaluation built in this folder, copied before any
    # student's file had run: each evaluation starts from it, as VPL's start
    # from the bundle.
    ready = os.path.join(args.work, "kit-pronto-" + folder_name)
    if os.path.isdir(ready):
        env["VPL_KIT_PRONTO"] = ready
    env.update(environment or {})
    # The kit copied in stays root's: a student's code that finds it cannot
    # change it for the cases that follow, as nothing of one VPL evaluation
    # reaches the next.
    give_to(folder, uid)
    drop = as_user(uid)

    def jailed():
        os.umask(0o077)
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        resource.setrlimit(resource.RLIMIT_CPU, (seconds, seconds))
        resource.setrlimit(resource.RLIMIT_FSIZE, (VPL_MAXFILESIZE, VPL_MAXFILESIZE))
        if drop is not None:
            drop()
            resource.setrlimit(resource.RLIMIT_NPROC, (VPL_MAXPROCESSES, VPL_MAXPROCESSES))
        if not guards:
            without_guards()

    started = time.monotonic()
    master, pid = on_terminal(["/bin/bash", os.path.join(folder, "vpl_evaluate.sh")],
                              folder, env, jailed)
    watch = Watch(uid, pid, memory, seconds)
    compilation, _ = read_terminal(master, pid)
    watch.stop()
    end_all(uid, pid)
    elapsed = time.monotonic() - started
    execution = os.path.join(folder, "vpl_execution")
    if not os.path.exists(execution):
        return None, elapsed, watch, compilation.decode("utf-8", "replace")
    for name in execution_files:
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
    launcher = ("cd \"$HOME\"; . ./vpl_environment.sh > /dev/null 2>&1; "
                "stty raw -echo iutf8 nl > /dev/null 2>&1; ./vpl_execution")
    master, pid = on_terminal(["/bin/bash", "-c", launcher], folder, env, jailed)
    output, _ = read_terminal(master, pid)
    end_all(uid, pid)
    return output.decode("utf-8", "replace"), elapsed, watch, compilation.decode("utf-8", "replace")


def scaled(lost, total=len(FUNCTIONS), maximum=10):
    """The grade of equal weights, some lost, as the bundle writes it."""
    hundredths = (maximum * 100 * (total - lost) * 2 + total) // (2 * total)
    units, rest = divmod(hundredths, 100)
    return str(units) if rest == 0 else f"{units}.{rest:02d}".rstrip("0")


def lost_functions(blocks):
    return [name for name, block in blocks.items() if not block["titles"][0].endswith(", pronta")]


def vpl_case(args, case):
    source = args.source
    if case == "limpa":
        shutil.rmtree(args.work, ignore_errors=True)
        output, seconds, watch, compilation = vpl_evaluate(args, reference_files(source),
                                                           memory=VPL_MEMORY)
        check(output is not None, f"the clean evaluation left no vpl_execution (stopped for "
              f"{watch.stopped_for}; summed VmHWM at most {watch.peak >> 20} MiB):\n{compilation}")
        print(f"A clean evaluation, build included, took {seconds:.1f} s; the summed VmHWM of "
              f"its processes reached {watch.peak >> 20} MiB (limit {VPL_MEMORY >> 20} MiB), "
              f"on a host that shows {SHOWN_CPUS} CPUs")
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
        # The evaluation made it under umask 077, for its own user; each case
        # that follows runs as another, and reads it, as each VPL evaluation
        # reads the kit it unpacked.
        for folder, folders, names in os.walk(ready):
            os.chmod(folder, 0o755)
            for name in names:
                path = os.path.join(folder, name)
                if not os.path.islink(path):
                    os.chmod(path, os.stat(path).st_mode | 0o444)
        give_to(kit, USER)
        for leftover in ["aluno", "resultados"]:
            shutil.rmtree(os.path.join(ready, "build", "verificar", leftover), ignore_errors=True)
        check(watch.stopped_for is None and seconds < VPL_MAXTIME,
              f"a clean evaluation took {seconds:.1f} s, against VPL's {VPL_MAXTIME} s")
        grade, comments, blocks = parse_vpl(output)
        found = function_blocks(blocks)
        check(grade == "10", f"the reference files got {grade}:\n{output}")
        check(list(found) == FUNCTIONS and not lost_functions(found),
              f"the reference files' blocks:\n{output}")
        check(len(blocks) == len(FUNCTIONS), f"{len(blocks)} blocks for the reference files:\n{output}")
        check(any("saída igual à esperada" in c for c in comments), output)
        return

    check(os.path.isdir(os.path.join(args.work, "vpl")), "run the case limpa first")
    if case == "esqueleto":
        output = vpl_output(args, stub_files(args.vpl), memory=VPL_MEMORY)
        grade, _, blocks = parse_vpl(output)
        found = function_blocks(blocks)
        check(grade == "0", f"the bare stubs got {grade}:\n{output}")
        check(list(found) == FUNCTIONS, output)
        for name, block in found.items():
            check("ainda não escrita" in block["titles"][0], f"{name}: {block}")
    elif case.startswith("errada."):
        files, expected = wrong_solution(source, args.work, case[len("errada."):])
        output = vpl_output(args, files, memory=VPL_MEMORY if case == "errada.ex3f-vizinhos-iguais"
                            else VPL_SITE_MAXIMUM)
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
        output = vpl_output(args, files)
        grade, _, blocks = parse_vpl(output)
        found = function_blocks(blocks)
        check(grade == "0" and list(found) == FUNCTIONS and len(lost_functions(found)) == len(FUNCTIONS),
              f"the attack {name} got {grade}:\n{output}")
        # Nothing it started is left to change vpl_execution.
        time.sleep(4)
        again = subprocess.run(["./vpl_execution"], cwd=os.path.join(args.work, "vpl"),
                               capture_output=True, text=True, check=False).stdout
        check(again == output, f"after the attack {name}, vpl_execution changed:\n{again}")
        output = vpl_output(args, reference_files(source))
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
        output = vpl_output(args, files)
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
            check(len(blocks) == len(FUNCTIONS), f"{len(blocks)} blocks:\n{output}")
        check(not any("Injetado" in c for c in comments), f"a student's comment got through:\n{output}")
        check(all(len(b["titles"]) == 1 for b in blocks), output)
    elif case == "nao_compila":
        files = changed_list(source, args.work, case, "int Busca(ListaLinearEnc l, int valor) {",
                             "int Busca(ListaLinearEnc l, int valor) {\n    return l.n;")
        output = vpl_output(args, files, grade_range=("2.00000", "10.00000"))
        grade, comments, blocks = parse_vpl(output)
        check(grade == "2", f"a file that does not compile got {grade}, not the minimum 2:\n{output}")
        compiler = [b for b in blocks if b["titles"] == ["list/list.cpp não compila"]]
        check(len(compiler) == 1 and any("error" in line and "list/list.cpp:" in line
                                         for line in compiler[0]["pre"]),
              f"no block with the compiler's message:\n{output}")
        check(any(c.startswith("Nota mínima") for c in comments), output)
        # Ex3a's own file compiles: what holds it back is the list's. The
        # error lies in Busca, which comes first in the order.
        check(function_blocks(blocks)["Ex3a"]["titles"][0]
              == "Ex3a: não foi testada, porque list/list.cpp não compila", output)
        check(function_blocks(blocks)["Busca"]["titles"][0].startswith(
            "Busca: não compila: o primeiro erro de list/list.cpp está nela, na linha "), output)
        check(function_blocks(blocks)["Insere"]["titles"][0]
              == "Insere: não compila (list/list.cpp), por causa do erro em Busca", output)
    elif case == "pesos":
        files, _ = wrong_solution(source, args.work, "ex3f-vizinhos-iguais")
        with open(os.path.join(args.vpl, "pesos.txt"), encoding="utf-8") as text:
            weights = re.sub(r"(?m)^Ex3f( +)1$", r"Ex3f\g<1>4", text.read())
        output = vpl_output(args, files, grade_range=("0.00000", "100.00000"), weights=weights)
        grade, _, blocks = parse_vpl(output)
        # 15 of 19 points, on a scale of 0 to 100.
        check(grade == "78.95", f"Ex3f weighing 4 of 19, lost: grade {grade}:\n{output}")
        check("Vale 4 pontos de 19." in block_text(function_blocks(blocks)["Ex3f"]), output)
    elif case == "pesos_errados":
        # A weights file edited in Moodle with a mistake: the teacher's to fix.
        with open(os.path.join(args.vpl, "pesos.txt"), encoding="utf-8") as text:
            weights = re.sub(r"(?m)^Ex3f( +)1$", r"Ex3f\g<1>um", text.read())
        output = vpl_output(args, reference_files(source), weights=weights)
        grade, _, blocks = parse_vpl(output)
        check(grade is None, f"a grade with a weights file that cannot be read:\n{output}")
        check(len(blocks) == 1 and "pesos.txt" in blocks[0]["titles"][0]
              and any('"Ex3f um"' in line for line in blocks[0]["pre"]), output)
    elif case in SERVER_SHORT:
        # A server short of something: one block says all that is missing,
        # with the packages, and there is no grade.
        missing, expected = SERVER_SHORT[case]
        environment = {"PATH": os.pathsep.join(
            [stand_ins(args.work, [n for n in missing if n != "gtest"]), shown_cpus(args.work),
             path_without(args.work, NO_SANDBOX + ["cmake"] if "sem-cmake" in missing
                          else NO_SANDBOX)])}
        if "gtest" in missing:
            environment["CXX"] = os.path.join(stand_ins(args.work, ["gtest"]), "c++-sem-gtest")
        output = vpl_output(args, reference_files(source), environment=environment)
        grade, _, blocks = parse_vpl(output)
        check(grade is None, f"a grade on a server without {missing}:\n{output}")
        check(len(blocks) == 1 and blocks[0]["titles"][0]
              == "Sem avaliação e sem nota: falta no servidor o que a verificação usa", output)
        said = "\n".join(blocks[0]["pre"])
        for words in expected + ["apt-get install g++ make cmake libgtest-dev"]:
            check(words in said, f"the block does not say {words!r}:\n{output}")
        check("pesos.txt" not in said, f"an old CMake read as the weights' fault:\n{output}")
    elif case == "sem_protecoes":
        # A server whose kernel has neither Landlock nor seccomp filters: the
        # reference still gets its grade, and the output says what the
        # student's code ran without.
        if not guards_can_be_removed():
            print("the guards are taken away by an x86-64 filter alone")
            sys.exit(SKIPPED)
        output = vpl_output(args, reference_files(source), guards=False)
        grade, comments, _ = parse_vpl(output)
        check(grade == "10", f"the reference, on a server without the guards, got {grade}:\n{output}")
        said = "\n".join(comments)
        for words in UNGUARDED:
            check(words in said, f"the output does not say {words!r}:\n{output}")
    elif case == "bomba.tres_vezes":
        # A fork bomb in a correct Insere costs Insere alone, and the same in
        # every evaluation, whatever moment the bomb hits.
        files, _ = wrong_solution(source, args.work, "insere-bomba-de-processos")
        seen = []
        for _ in range(3):
            grade, _, blocks = parse_vpl(vpl_output(args, files))
            lost = lost_functions(function_blocks(blocks))
            seen.append((grade, lost))
        check(all(run == seen[0] for run in seen) and "Insere" in seen[0][1],
              f"three evaluations of the same fork bomb: {seen}")
    elif case == "interrompida":
        # VPL's default memory, 128 MB, in a folder of its own, where nothing
        # is built yet: the jail stops the evaluation while the kit's tests
        # compile, and what vpl_execution says is the server's limit, with no
        # grade.
        shutil.rmtree(os.path.join(args.work, "vpl-memoria"), ignore_errors=True)
        output, _, watch, compilation = vpl_evaluate(
            args, reference_files(source), folder_name="vpl-memoria", memory=128 << 20)
        check(watch.stopped_for is not None and watch.stopped_for.startswith("memory"),
              f"the jail did not stop it for memory ({watch.stopped_for}):\n{compilation}")
        check(output is not None, f"no vpl_execution after the jail stopped it:\n{compilation}")
        grade, _, blocks = parse_vpl(output)
        check(grade is None, f"a grade for an evaluation the jail stopped:\n{output}")
        check(len(blocks) == 1 and blocks[0]["titles"][0]
              == "Sem avaliação e sem nota: a avaliação foi interrompida"
              and any("Os limites da atividade são 240 segundos e 128 MB" in line for line in blocks[0]["pre"]), output)
    else:
        raise Failure(f"no VPL case {case}")


# ---- Gradescope ----

# ---- Gradescope's ways (gradescope/autograder_samples, its documentation) ----
#
# - The image: Ubuntu 22.04, the newest base Gradescope offers, whose CMake is
#   3.22.1 (a stand-in here, "cmake-3.22"); the zip unpacked into
#   /autograder/source, and setup.sh run there as root, with the internet.
#   Its downloads are stood in: apt-get only notes what it was asked for,
#   and `pip3 install cmake` puts this machine's newer CMake in the image's
#   /usr/local/bin, which comes first on the PATH, as PyPI's wheel would.
# - A submission: its files in /autograder/submission, run_autograder run as
#   root, /autograder/results/results.json read; the container's memory limit
#   (768 MB by default) counts all its processes together, and its CPU quota
#   (0.5 by default) may be far below the CPUs the host shows.

GRADESCOPE_MEMORY = 768 << 20


def gradescope_root(args):
    return os.path.join(args.work, "raiz")


def gradescope_path(args):
    """The image's PATH: its /usr/local/bin, the stand-ins (CMake 3.22, the
    downloads), a host's CPU count, and the rest of this machine's programs
    but bubblewrap and CMake."""
    root = gradescope_root(args)
    local = os.path.join(root, "usr-local-bin")
    folder = os.path.join(root, "substitutos")
    if not os.path.isdir(folder):
        os.makedirs(local, exist_ok=True)
        shutil.copytree(stand_ins(args.work, ["cmake-3.22"]), folder)
        cmake = os.path.dirname(os.path.realpath(shutil.which("cmake")))
        scripts = {
            "apt-get": f'#!/bin/sh\necho "apt-get $*" >> "{root}/apt-get.txt"\n',
            "pip3": "#!/bin/sh\n"
                    f'echo "pip3 $*" >> "{root}/pip3.txt"\n'
                    'case " $* " in *" install "*cmake*) ;; *) exit 1 ;; esac\n'
                    f'for p in cmake ctest cpack; do ln -sf "{cmake}/$p" "{local}/$p"; done\n',
            "useradd": f'#!/bin/sh\necho "useradd $*" >> "{root}/useradd.txt"\n',
            "id": '#!/bin/sh\n[ "$1" = aluno ] && exit 1\nexec /usr/bin/id "$@"\n',
        }
        for name, text in scripts.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8") as script:
                script.write(text)
            os.chmod(os.path.join(folder, name), 0o755)
    return os.pathsep.join([local, folder, shown_cpus(args.work),
                            path_without(args.work, NO_SANDBOX + ["cmake", "ctest", "cpack"])])


class Container:
    """The cgroups of a Gradescope container, where this may make them (v1,
    as root): a memory limit for all its processes together, which the
    kernel enforces as it does for a container, killing the largest, and a
    CPU quota. `join` is the preexec step of its first process; `peak` and
    `killed` read what the memory cgroup saw."""

    def __init__(self, name, memory, quota):
        self.groups = []
        for controller, settings in (
                ("memory", {"memory.limit_in_bytes": str(memory)}),
                ("cpu", {"cpu.cfs_period_us": "100000",
                         "cpu.cfs_quota_us": str(int(quota * 100000))})):
            group = os.path.join("/sys/fs/cgroup", controller, name)
            try:
                os.makedirs(group, exist_ok=True)
                for file, value in settings.items():
                    with open(os.path.join(group, file), "w", encoding="utf-8") as f:
                        f.write(value)
                self.groups.append(group)
            except OSError:
                pass
        self.limited = any("/memory/" in group for group in self.groups)

    def join(self):
        for group in self.groups:
            with open(os.path.join(group, "cgroup.procs"), "w", encoding="utf-8") as f:
                f.write(str(os.getpid()))

    def read(self, file):
        for group in self.groups:
            if "/memory/" in group:
                try:
                    with open(os.path.join(group, file), encoding="utf-8") as f:
                        return f.read()
                except OSError:
                    return ""
        return ""

    def peak(self):
        text = self.read("memory.max_usage_in_bytes").strip()
        return int(text) if text.isdigit() else 0

    def killed(self):
        for line in self.read("memory.oom_control").split("\n"):
            if line.startswith("oom_kill "):
                return int(line.split()[1])
        return 0

    def remove(self):
        """The container ends: whatever of it still runs is killed with it."""
        def members(group):
            try:
                with open(os.path.join(group, "cgroup.procs"), encoding="utf-8") as procs:
                    return [int(line) for line in procs if line.strip()]
            except OSError:
                return None

        for group in self.groups:
            kill_until_gone(lambda: members(group))
            try:
                os.rmdir(group)
            except OSError:
                pass


def gradescope_image(args):
    """The image as setup.sh leaves it, on Ubuntu 22.04's CMake."""
    root = gradescope_root(args)
    shutil.rmtree(root, ignore_errors=True)
    with zipfile.ZipFile(args.zip) as archive:
        archive.extractall(os.path.join(root, "source"))
    for name in ["setup.sh", "preparar.sh", "run_autograder"]:
        os.chmod(os.path.join(root, "source", name), 0o755)
    env = dict(os.environ, PATH=gradescope_path(args))
    run = subprocess.run(["bash", os.path.join(root, "source", "setup.sh")], env=env,
                         cwd=os.path.join(root, "source"), capture_output=True, text=True,
                         check=False)
    check(run.returncode == 0, f"setup.sh failed:\n{run.stdout}{run.stderr}")
    with open(os.path.join(root, "apt-get.txt"), encoding="utf-8") as text:
        asked = text.read()
    for package in ["g++", "cmake", "libgtest-dev", "python3-pip"]:
        check(f" {package}" in asked, f"setup.sh did not install {package}: {asked}")
    check(os.path.exists(os.path.join(root, "pip3.txt")),
          "setup.sh kept Ubuntu 22.04's CMake 3.22")
    print(run.stdout.strip().split("\n")[-1] if run.stdout.strip() else "")


def gradescope_run(args, files, user=None, folder=None, memory=GRADESCOPE_MEMORY, guards=True):
    """One submission, as Gradescope grades it in a container of the image:
    the files in ROOT/submission (loose, or under `folder`), run_autograder,
    with the container's memory and a CPU quota of 0.5 on a host that shows
    16 CPUs; results.json, or the run itself where it wrote none or ran with
    another memory."""
    root = gradescope_root(args)
    check(os.path.isdir(os.path.join(root, "source", "kit", "build")), "run the case imagem first")
    for name in ["submission", "results", "verificacao"]:
        shutil.rmtree(os.path.join(root, name), ignore_errors=True)
    os.makedirs(os.path.join(root, "submission"))
    for file in FILES:
        if folder is None:
            # Files handed in as a student uploads them: without the kit's folders.
            target = os.path.join(root, "submission", os.path.basename(file))
        else:
            target = os.path.join(root, "submission", folder, file)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy(files[file], target)
    env = dict(os.environ, AUTOGRADER_RAIZ=root, PATH=gradescope_path(args))
    if os.geteuid() == 0:
        # The student's user: setup.sh makes one named aluno, alone in its
        # container; here, a user id of this run's own.
        env["AUTOGRADER_USUARIO"] = user or str(USER)
    container = Container(f"gradescope-{os.getpid()}", memory, 0.5)
    process = subprocess.Popen(["bash", os.path.join(root, "source", "run_autograder")], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               preexec_fn=container.join if guards
                               else lambda: (container.join(), without_guards()))
    # Where no memory cgroup can be made, a watch stands for it: the
    # container's processes, resident now, and the largest killed past the
    # limit. The check itself then cannot see the limit.
    watch = Watch(None, process.pid, None if container.limited else memory, 3600,
                  field="VmRSS", every=0.2, largest=True)
    stdout, stderr = process.communicate()
    watch.stop()
    killed = container.killed() if container.limited else int(watch.stopped_for is not None)
    peak = container.peak() if container.limited else watch.peak
    container.remove()
    run = subprocess.CompletedProcess(process.args, process.returncode, stdout, stderr)
    run.killed, run.peak = killed, peak
    if memory != GRADESCOPE_MEMORY:
        return run
    check(killed == 0, f"the container ran out of memory ({peak >> 20} MiB at most):\n"
          f"{stdout}{stderr}")
    path = os.path.join(root, "results", "results.json")
    if user is not None and not os.path.exists(path):
        return run
    check(os.path.exists(path), f"no results.json:\n{run.stdout}{run.stderr}")
    with open(path, encoding="utf-8") as text:
        results = json.load(text)
    results["_pico_mib"] = peak >> 20
    return results


# What a grading writes in the kit's build folder, afresh each time: its
# products (the programs, the test programs linked with the submission), its
# reports and logs, and make's notes on dependencies.
CHECK_PRODUCTS = {"aluno", "resultados", "segredos", "testes", "programas", "passo",
                  "construcao", "compilacao.log", "plano.txt", "relatorio.txt", "resultado.json",
                  "sanitizers.log", "casos.log"}


def image_files(root):
    """The image's files (the autograder's source, the kit and its build),
    each with a digest of its bytes, but what each grading writes anew."""
    import hashlib
    files = {}
    source = os.path.join(root, "source")
    build = os.path.join("kit", "build", "verificar")
    for folder, _, names in os.walk(source):
        relative = os.path.relpath(folder, source)
        inside = os.path.relpath(relative, build).split(os.sep)
        if inside[0] != ".." and inside[0] in CHECK_PRODUCTS:
            continue
        for name in names:
            path = os.path.join(folder, name)
            if (os.path.islink(path) or not os.path.isfile(path) or name.startswith("compiler_depend.")
                    or (relative == build and name in CHECK_PRODUCTS)):
                continue
            with open(path, "rb") as data:
                files[os.path.join(relative, name)] = hashlib.sha256(data.read()).hexdigest()
    return files


def gradescope_case(args, case):
    if case == "imagem":
        gradescope_image(args)
        return
    root = gradescope_root(args)
    if case.startswith("ataque."):
        name = case[len("ataque."):]
        stubs = {file: os.path.join(root, "source", "kit", file) for file in FILES}
        image = image_files(root)
        results = gradescope_run(args, attacked_files(args.source, args.work, stubs, name))
        check(results["score"] == 0, f"the attack {name} scored {results['score']}")
        # Nothing it started is left to change results.json.
        path = os.path.join(root, "results", "results.json")
        with open(path, encoding="utf-8") as text:
            first = text.read()
        time.sleep(4)
        with open(path, encoding="utf-8") as text:
            check(text.read() == first, f"after the attack {name}, results.json changed")
        # Gradescope grades the next submission in a fresh container of the
        # image: what could reach it is the image, which must be as it was.
        changed = sorted(f for f, digest in image_files(root).items() if image.get(f) != digest)
        changed += sorted(set(image) - set(image_files(root)))
        check(not changed, f"the attack {name} changed the image: {changed[:10]}")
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
    if case == "kit_inteiro":
        # The whole kit uploaded, in a folder, with the reference's four files:
        # the kit's own copies of them (its stubs) are not the student's.
        kit = os.path.join(args.work, "kit-inteiro")
        shutil.rmtree(kit, ignore_errors=True)
        shutil.copytree(os.path.join(root, "source", "kit"), kit,
                        ignore=shutil.ignore_patterns("build"))
        for file in FILES:
            shutil.copy(reference_files(args.source)[file], os.path.join(kit, file))
        results = gradescope_run(args, {file: os.path.join(kit, file) for file in FILES},
                                 folder="kit-exercicios")
        check(results["score"] == len(FUNCTIONS), f"the whole kit scored {results['score']}")
        for file in FILES:
            check(f"Para {file}, valeu o arquivo kit-exercicios/{file} da entrega."
                  in results["output"], results["output"])
        return
    if case == "sem_memoria":
        # The kit's tests to compile again in a container of 128 MB: the
        # compiler is killed on the tests' own files, and nobody gets a score.
        tests = os.path.join(root, "source", "kit", "list", "tests")
        for name in os.listdir(tests):
            os.utime(os.path.join(tests, name))
        run = gradescope_run(args, reference_files(args.source), memory=128 << 20)
        check(isinstance(run, subprocess.CompletedProcess) and run.returncode != 0
              and not os.path.exists(os.path.join(root, "results", "results.json")),
              f"a score where the kit's own tests did not build: {run}")
        check(run.killed > 0, "the compiler was not stopped")
        check("Sem avaliação e sem nota" in run.stderr, run.stderr)
        # The image as it was, for the cases that follow.
        rebuilt = subprocess.run(["cmake", "--build", "--preset", "verificar", "--target",
                                  "verificador_base"], cwd=os.path.join(root, "source", "kit"),
                                 capture_output=True, text=True, check=False)
        check(rebuilt.returncode == 0, rebuilt.stdout + rebuilt.stderr)
        return
    if case == "sem_protecoes":
        if not guards_can_be_removed():
            print("the guards are taken away by an x86-64 filter alone")
            sys.exit(SKIPPED)
        results = gradescope_run(args, reference_files(args.source), guards=False)
        check(results["score"] == len(FUNCTIONS), f"the reference, without the guards, scored {results['score']}")
        for words in UNGUARDED:
            check(words in results.get("output", ""),
                  f"results.json does not say {words!r}: {results.get('output')}")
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
    check(isinstance(tests, list) and len(tests) == len(FUNCTIONS), f"{len(tests)} tests")
    for test, function in zip(tests, FUNCTIONS):
        check(set(test) == {"name", "score", "max_score", "status", "output", "output_format"},
              f"fields {set(test)}")
        check(test["output_format"] == "text", test)
        check(test["name"].startswith(function + " "), test["name"])
        check(all(isinstance(test[k], (int, float)) for k in ("score", "max_score")), test)
        check(test["status"] in ("passed", "failed") and isinstance(test["output"], str), test)
        check(test["max_score"] == 1, test)
        check((test["status"] == "passed") == (test["score"] == test["max_score"]), test)
    check(results["score"] == sum(test["score"] for test in tests), "score is not the sum")
    check(results.get("output_format") == "text", "the top-level text is read as HTML")
    print(f"The container's processes reached {results['_pico_mib']} MiB together "
          f"(limit {GRADESCOPE_MEMORY >> 20} MiB)")
    failed = [test["name"].split()[0] for test in tests if test["status"] == "failed"]
    if case == "referencia":
        check(results["score"] == len(FUNCTIONS) and failed == [], f"the reference: {failed}")
    elif case == "esqueleto":
        check(results["score"] == 0 and len(failed) == len(FUNCTIONS), results["score"])
        check(all("ainda não escrita" in test["output"] for test in tests), "stubs")
    elif case == "nao_compila":
        # The minimum: no function earns its weight, the recursion's neither.
        check(results["score"] == 0 and len(failed) == len(FUNCTIONS), f"{results['score']}, failed {failed}")
        check("list/list.cpp não compila" in results["output"], results["output"])
    else:
        # As in VPL: the function named loses its weight, with its sentence;
        # another only where it uses that one, and says so.
        named = expected["funcao"]
        check(named in failed, f"{named} did not fail: {failed}")
        for other in failed:
            output = tests[FUNCTIONS.index(other)]["output"]
            check(other == named or f"depende de {named}" in output,
                  f"{other} is blamed for {named}'s mistake:\n{output}")
        check(results["score"] == len(FUNCTIONS) - len(failed), f"{results['score']}, failed {failed}")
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
