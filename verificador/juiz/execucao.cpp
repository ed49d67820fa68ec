#include "verificador/juiz/execucao.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "verificador/juiz/confinamento.h"
#include "verificador/juiz/manifesto.h"
#include "verificador/juiz/processos.h"
#include "verificador/juiz/texto.h"

namespace juiz {

namespace {

const char* const kVariants[] = {"plain", "san"};
// The wall-clock time the runs of one hand-in may take, all told.
const double kBudgetSeconds = 600;
// The signal a process gets at its limit of CPU time, and the one at its
// hard limit, for a process that catches the first.
#if defined(_WIN32)
const int kCpuLimitSignal = -1;
const int kHardLimitSignal = -1;
#else
const int kCpuLimitSignal = SIGXCPU;
const int kHardLimitSignal = SIGKILL;
#endif
// The time a test program may take to get to its first case: a few
// milliseconds, unless the student's code stops it before its main.
const double kStartSeconds = 10;
const std::string kEndOfCase = "\n===== verificador: fim do caso ";
// After a run was stopped for its number of processes: the seconds during
// which a case refused a process, or refused LeakSanitizer its thread, is
// taken to have met that flood, and the seconds to wait before trying again.
const double kFloodWindow = 10;
const double kFloodCalm = 1;
const int kMostDeferrals = 3;
// What a case not run for the hand-in's budget says.
const std::string kBudgetEvent = "o tempo total da verificação acabou antes deste caso";
// What LeakSanitizer says when it cannot examine the program: it needs a
// thread the system may refuse (the user's count of processes is full), or
// ptrace, which some containers forbid.
const std::string kLeaksNotExamined = "LeakSanitizer has encountered a fatal error";

int Variant(const std::string& name) { return name == "san" ? 1 : 0; }

std::vector<std::string> Rest(const std::vector<std::string>& fields, std::size_t from) {
    return from < fields.size() ? std::vector<std::string>(fields.begin() + from, fields.end())
                                : std::vector<std::string>{};
}

}  // namespace

bool ReadPlan(const std::string& path, Plan& plan, std::string& error) {
    const std::string text = ReadFile(path);
    if (text.empty()) {
        error = path + ": o plano da verificação está vazio ou não pôde ser lido";
        return false;
    }
    int number = 0;
    for (const std::string& line : Split(text, '\n')) {
        number++;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        const std::string& key = f[0];
        const auto need = [&](std::size_t count) {
            if (f.size() < count) {
                error = path + ":" + std::to_string(number) + ": faltam campos em " + key;
                return false;
            }
            return true;
        };
        if (key == "manifesto" && need(2)) {
            plan.manifest = f[1];
        } else if (key == "apagar" && need(2)) {
            plan.removeAfterReading.push_back(f[1]);
        } else if (key == "trabalhos" && need(2)) {
            // 0: as many as the CPUs this process may use, up to 8.
            plan.jobs = std::atoi(f[1].c_str());
            if (plan.jobs <= 0) {
                plan.jobs = std::min(8, UsableCpus());
            }
        } else if (key == "usuario" && need(2)) {
            plan.user = f[1];
        } else if (key == "isolar" && need(2)) {
            plan.sandbox = f[1] == "sim" || f[1] == "se_der";
            plan.sandboxRequired = f[1] == "sim";
        } else if (key == "somente" && need(2)) {
            plan.only = f[1];
        } else if (key == "limite" && need(2)) {
            plan.caseSeconds = std::atof(f[1].c_str());
        } else if (key == "limite_passo" && need(2)) {
            plan.stepSeconds = std::atof(f[1].c_str());
        } else if (key == "memoria" && need(2)) {
            plan.memoryBytes = std::atoll(f[1].c_str()) << 20;
        } else if (key == "arquivo" && need(2)) {
            plan.fileBytes = std::atoll(f[1].c_str()) << 20;
        } else if (key == "processos" && need(2)) {
            plan.processes = std::atoi(f[1].c_str());
        } else if (key == "ambiente" && need(3)) {
            for (int v : {0, 1}) {
                if (f[1] == "todos" || f[1] == kVariants[v]) {
                    plan.environment[v].push_back(f[2]);
                }
            }
        } else if (key == "leitura" && need(2)) {
            plan.readOnly.push_back(f[1]);
        } else if (key == "oculto" && need(2)) {
            plan.hidden.push_back(f[1]);
        } else if (key == "sonda" && need(2)) {
            plan.probe = Rest(f, 1);
        } else if (key == "um_processo_por_caso") {
            plan.perCaseProcesses = true;
        } else if (key == "compilar" && need(5)) {
            plan.compiles.push_back(Plan::Compile{f[1], f[2], Rest(f, 4), f[3]});
        } else if (key == "executavel" && need(7)) {
            plan.executables.push_back(Plan::Executable{
                f[1], f[2], f[3], f[4],
                f[5].empty() ? std::vector<std::string>{} : Split(f[5], ','), Rest(f, 7), f[6]});
        } else if (key == "programa" && need(3)) {
            plan.programs.push_back(Plan::Program{
                f[1], f[2],
                f.size() > 3 && !f[3].empty() ? Split(f[3], ',') : std::vector<std::string>{}});
        } else if (key == "relatorio" && need(2)) {
            plan.report = Rest(f, 1);
        } else if (key == "recusa" && need(2)) {
            plan.refusal = Rest(f, 1);
        } else if (error.empty()) {
            const std::set<std::string> known = {
                "manifesto", "apagar",     "trabalhos", "usuario",
                "isolar",    "somente",    "limite",    "limite_passo",
                "memoria",   "arquivo",    "processos", "ambiente",
                "leitura",   "oculto",     "sonda",     "um_processo_por_caso",
                "compilar",  "executavel", "programa",  "relatorio",
                "recusa"};
            if (known.count(key) == 0) {
                error = path + ":" + std::to_string(number) + ": linha desconhecida: " + key;
            }
        }
        if (!error.empty()) {
            return false;
        }
    }
    if (plan.manifest.empty()) {
        error = path + ": o plano não diz onde está o manifesto";
        return false;
    }
    return true;
}

namespace {

std::string Fill(std::string text, const HandInSource& h) {
    text = ReplaceAll(text, "@ENTREGA@", h.sources);
    text = ReplaceAll(text, "@SAIDA@", h.output);
    text = ReplaceAll(text, "@RESULTADOS@", h.results);
    return ReplaceAll(text, "@NOME@", h.name);
}

std::vector<std::string> Fill(const std::vector<std::string>& texts, const HandInSource& h) {
    std::vector<std::string> filled;
    for (const std::string& text : texts) {
        filled.push_back(Fill(text, h));
    }
    return filled;
}

// A case's output as kept: its first 64 KiB and last 192 KiB.
std::string Capped(const std::string& text) {
    const std::size_t head = 64 << 10;
    const std::size_t tail = 192 << 10;
    if (text.size() <= head + tail) {
        return text;
    }
    return text.substr(0, head) + "\n[... " + std::to_string(text.size() - head - tail) +
           " bytes omitidos ...]\n" + text.substr(text.size() - tail);
}

// Moves a built executable into place, replacing what was there, and makes it
// the runner's: its user, who built it, may no longer change it.
bool Place(const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error) {
        // Another file system: a copy, then.
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing,
                                   error);
        std::filesystem::remove(from);
        if (error) {
            return false;
        }
    }
#if defined(_WIN32)
    return true;
#else
    return chown(to.c_str(), geteuid(), getegid()) == 0 && chmod(to.c_str(), 0755) == 0;
#endif
}

struct Step {
    bool started = false;
    bool done = false;
    std::string outcome = "not_run";  // ok, failed, timeout, server, held, not_run
    std::string detail;
    std::string log;
};

struct CaseResult {
    bool done = false;
    bool programFailed = false;  // its test program ended before getting to it
    std::string outcome = "not_run";
    std::string event;
    std::string aspect;
    std::string expected;
    std::string got;
    std::string message;
    std::string notWritten;
    bool allChecked = false;  // each check of the manifest made once, as it should be
    double cpu = 0;
    std::string output;
};

struct Program {
    bool started = false;
    bool done = false;
    std::string outcome = "not_built";  // exit, crashed, timeout, waited, not_run, not_built
    int code = 0;
    std::string detail;
    std::string out;
    std::string err;
};

struct HandIn {
    HandInSource source;
    bool started = false;
    bool finished = false;
    bool reported = false;
    bool written = false;
    int running = 0;
    double startTime = 0;
    std::map<std::string, Step> compiles;  // "file|variant"
    std::map<std::string, Step> links;     // executable
    std::vector<const ManifestCase*> cases;
    std::vector<CaseResult> results[2];
    // Per test program and variant: the cases waiting, whether they were put
    // in line, the programs running, the runs so far, and whether all ended.
    std::map<std::string, std::deque<int>> queue[2];
    std::map<std::string, bool> queued[2];
    std::map<std::string, int> servers[2];
    std::map<std::string, int> attempts[2];
    std::map<std::string, bool> testDone[2];
    std::map<std::string, Program> programs;
    std::string serverFault;
    // The functions with a case that ran out of time: they are not done
    // whatever the rest do, and their cases not yet run are left out.
    std::set<std::string> outOfTime;
    // The cases under the sanitizers run a second time (kLeaksNotExamined).
    std::set<int> examinedAgain;
    // The cases whose test program was refused a process, tried again.
    std::set<int> forkRetried[2];
    // Cases that could not start, or be examined, while another run of the
    // hand-in was stopped for its number of processes: put back in line
    // once that is over, a few times at most, and not charged to their
    // function.
    std::map<std::string, std::deque<int>> deferred[2];
    std::map<int, int> deferrals[2];
    // The functions with a case stopped for its number of processes, whose
    // cases not yet run are left out too.
    std::set<std::string> flooded;
    // Past its budget of time: stopped, and nothing more of it runs.
    bool expired = false;
};

// A run under way: what it is, for whom, and, for a test program, the cases
// it was given and what each has reported.
struct Job {
    enum Kind { Compile, Link, Tests, Probe, Run, Report } kind;
    HandIn* handIn = nullptr;
    std::string key;
    int variant = 0;
    std::vector<int> positions;  // of handIn->cases, in the order it ran them
    int sent = -1;               // the case it was asked to run next
    int current = -1;            // the case it is running
    bool ready = false;
    long server = 0;  // the test program's pid in its namespace, kept between cases
    int finished = 0;
    std::map<int, Observed> observed;
    std::string output;
    std::string error;
    bool leaksOff = false;
    bool again = false;  // the sanitizers' trial run, a second time
    // A link whose executable goes outside the hand-in's folder writes it
    // there first; the runner moves it into place.
    std::string staged;
    std::string destination;
};

class Checker {
public:
    Checker(const Plan& plan, std::vector<HandInSource> sources, std::string csv, std::string self)
        : plan_(plan), runner_(plan.user), csv_(std::move(csv)), self_(std::move(self)) {
        runner_.SetSelf(self_);
        for (HandInSource& source : sources) {
            auto handIn = std::make_unique<HandIn>();
            handIn->source = std::move(source);
            handIns_.push_back(std::move(handIn));
        }
    }

    bool Run(std::string& error);

private:
    Plan plan_;
    Runner runner_;
    std::string csv_;
    std::string self_;
    std::vector<std::unique_ptr<HandIn>> handIns_;
    std::vector<ManifestCase> manifest_;
    std::map<Runner::Id, Job> jobs_;
    // The sanitizers' trial run: not yet, running, ok, no_leaks, failed, none.
    std::string probe_ = "none";
    std::string probeNote_;
    std::size_t nextRow_ = 0;
    double classStart_ = 0;

    const Plan::Executable* Executable(const std::string& role, int variant) const {
        for (const Plan::Executable& e : plan_.executables) {
            if (e.role == role && Variant(e.variant) == variant) {
                return &e;
            }
        }
        return nullptr;
    }

    double Backstop(int variant) const { return 4 * plan_.caseSeconds * (variant + 1) + 2; }

    // A run of the student's code, or of a compiler on it, which reaches what
    // `reach` names and nothing else: a sandbox mounts only that (and the
    // runner, its limiter), and Landlock allows only that, in a sandbox or
    // not. Nothing that holds answers, grades or other hand-ins is ever in it.
    Launch StudentLaunch(const HandIn& h, double cpu, double wall, const Confinement& reach) const {
        Launch launch;
        launch.limits.cpuSeconds = cpu;
        launch.limits.wallSeconds = wall;
        launch.limits.fileBytes = plan_.fileBytes;
        launch.limits.processes = plan_.processes;
        launch.directory = h.source.output;
        launch.confinement = reach;
        if (plan_.sandbox) {
            launch.sandbox.on = true;
            launch.sandbox.readOnly = reach.readable;
            launch.sandbox.readOnly.insert(launch.sandbox.readOnly.end(), reach.runnable.begin(),
                                           reach.runnable.end());
            launch.sandbox.readOnly.push_back(self_);
            launch.sandbox.writable = reach.writable;
            launch.sandbox.hidden = plan_.hidden;
        }
        return launch;
    }

    // A compile or a link reads the kit's headers the plan names, the
    // hand-in's files and, for a link, the objects and libraries its command
    // names; it writes only where the hand-in's products go.
    Confinement BuildReach(const HandIn& h, const std::vector<std::string>& argv,
                           const std::string& directory, bool link) const {
        Confinement reach;
        reach.readable = plan_.readOnly;
        reach.readable.push_back(h.source.sources);
        reach.writable.push_back(h.source.output);
        if (!argv.empty()) {
            const std::string installation = InstallationOf(FindProgram(argv[0]));
            if (!installation.empty()) {
                reach.runnable.push_back(installation);
            }
        }
        for (std::size_t i = 1; link && i < argv.size(); i++) {
            std::string path = argv[i];
            if (StartsWith(path, "-L")) {
                path = path.substr(2);
            } else if (StartsWith(path, "-")) {
                continue;
            }
            std::error_code ignored;
            const std::filesystem::path full =
                std::filesystem::path(directory) / std::filesystem::path(path);
            if (!path.empty() && std::filesystem::exists(full, ignored) &&
                !StartsWith(full.lexically_normal().string() + "/", h.source.output + "/")) {
                reach.readable.push_back(full.lexically_normal().string());
            }
        }
        return reach;
    }

    // A test program or a program runs its own executable and writes in a
    // folder of its own, which is also its working folder and its TMPDIR.
    Confinement RunReach(const std::string& program, const std::string& scratch) const {
        Confinement reach;
        reach.runnable.push_back(program);
        reach.writable.push_back(scratch);
        return reach;
    }

    // That folder, made afresh for the student's user.
    std::string Scratch(const HandIn& h, const std::string& name) const {
        const std::string folder = h.source.output + "/tmp/" + name;
        RemoveTree(folder);
        MakeDirectories(folder);
        runner_.GiveTo(h.source.output + "/tmp");
        runner_.GiveTo(folder);
        return folder;
    }

    void Start(HandIn& h, Job job, Launch launch) {
        job.handIn = &h;
        const Runner::Id id = runner_.Start(launch);
        jobs_[id] = std::move(job);
        h.running++;
    }

    bool SandboxWorks(std::string& why);
    bool StartNext(HandIn& h);
    bool Built(const HandIn& h) const;
    bool Defer(HandIn& h, int v, const std::string& test, int position);
    void Expire(HandIn& h);
    void ExpireRest(HandIn& h);
    bool StartStep(HandIn& h);
    bool Queue(HandIn& h, const std::string& test, int v);
    bool LeaveOut(HandIn& h, int v, int position);
    bool StartTests(HandIn& h);
    void Feed(Runner::Id id, Job& job);
    bool StartPrograms(HandIn& h);
    void StartProbe(HandIn& h, bool leaksOff = false, bool again = false);
    void StartReport(HandIn& h);
    bool AllDone(const HandIn& h) const;

    void OnLine(Runner::Id id, Job& job, const std::string& line);
    void OnEnd(Job& job, const Ending& ending);
    void EndStep(Job& job, const Ending& ending);
    void EndTests(Job& job, const Ending& ending);
    void EndProbe(Job& job, const Ending& ending);
    void EndProgram(Job& job, const Ending& ending);
    void Judge(Job& job, int position, const std::string& how, int code, double cpu);
    void Finish(HandIn& h);
    void WriteResults(HandIn& h);
    void WriteRows();
    void Progress(const HandIn& h);
};

bool Checker::AllDone(const HandIn& h) const {
    if (h.running > 0 || !Built(h)) {
        return false;
    }
    for (int v : {0, 1}) {
        for (const auto& test : h.testDone[v]) {
            if (!test.second) {
                return false;
            }
        }
    }
    for (const auto& program : h.programs) {
        if (!program.second.done) {
            return false;
        }
    }
    return true;
}

// The compile of a file, then the links its executables wait for.
bool Checker::StartStep(HandIn& h) {
    // Compiles: every plain one first, then the sanitizers' for the files
    // whose plain compile went through.
    for (int v : {0, 1}) {
        for (const Plan::Compile& c : plan_.compiles) {
            if (Variant(c.variant) != v) {
                continue;
            }
            Step& step = h.compiles[c.file + "|" + c.variant];
            if (step.started) {
                continue;
            }
            if (v == 1) {
                const Step& plain = h.compiles[c.file + "|plain"];
                if (!plain.done) {
                    continue;
                }
                if (plain.outcome != "ok") {
                    step.started = step.done = true;
                    step.outcome = "held";
                    step.detail = c.file;
                    continue;
                }
            }
            step.started = true;
            step.log = h.source.results + "/passos/compilar-" + ReplaceAll(c.file, "/", "_") + "." +
                       c.variant + ".txt";
            const std::vector<std::string> argv = Fill(c.argv, h.source);
            const std::string directory = Fill(c.directory, h.source);
            Launch launch = StudentLaunch(h, plan_.stepSeconds, 2 * plan_.stepSeconds + 10,
                                          BuildReach(h, argv, directory, false));
            launch.argv = argv;
            launch.directory = directory;
            launch.sandbox.directory = launch.directory;
            launch.environment = {
                "TMPDIR=" +
                Scratch(h, "compilar-" + ReplaceAll(c.file, "/", "_") + "." + c.variant)};
            launch.limits.addressBytes = sizeof(void*) > 4 ? 4LL << 30 : 0;
            launch.limits.residentBytes = plan_.memoryBytes;
            launch.limits.processes = 64;
            launch.limits.fileBytes = 64LL << 20;
            launch.output = step.log;
            Job job;
            job.kind = Job::Compile;
            job.key = c.file + "|" + c.variant;
            Start(h, job, launch);
            return true;
        }
    }
    // Links, once every file an executable needs is compiled in its variant.
    for (const Plan::Executable& e : plan_.executables) {
        Step& step = h.links[e.name];
        if (step.started) {
            continue;
        }
        bool ready = true;
        std::string held;
        for (const std::string& file : e.files) {
            // A file the build tool compiled is not the runner's to wait for.
            const auto found = h.compiles.find(file + "|" + e.variant);
            if (found == h.compiles.end()) {
                continue;
            }
            const Step& compile = found->second;
            if (!compile.done) {
                ready = false;
            } else if (compile.outcome != "ok") {
                held += (held.empty() ? "" : ",") + file;
            }
        }
        if (!held.empty()) {
            step.started = step.done = true;
            step.outcome = "held";
            step.detail = held;
            continue;
        }
        if (!ready) {
            continue;
        }
        if (e.argv.empty()) {
            // Built already, by the build tool.
            step.started = step.done = true;
            step.outcome = FileExists(Fill(e.path, h.source)) ? "ok" : "failed";
            continue;
        }
        step.started = true;
        step.log = h.source.results + "/passos/montar-" + e.name + ".txt";
        const std::vector<std::string> argv = Fill(e.argv, h.source);
        const std::string directory = Fill(e.directory, h.source);
        Launch launch = StudentLaunch(h, plan_.stepSeconds, 2 * plan_.stepSeconds + 10,
                                      BuildReach(h, argv, directory, true));
        launch.argv = argv;
        launch.directory = directory;
        launch.sandbox.directory = launch.directory;
        launch.environment = {"TMPDIR=" + Scratch(h, "montar-" + e.name)};
        Job job;
        // The link writes only in the hand-in's folder, which its user owns;
        // an executable that goes elsewhere is moved there once it is built.
        const std::string path = Fill(e.path, h.source);
        if (std::filesystem::path(path).parent_path() != std::filesystem::path(h.source.output)) {
            job.staged = h.source.output + "/montado-" + e.name;
            job.destination = path;
            for (std::string& argument : launch.argv) {
                if (argument == path) {
                    argument = job.staged;
                }
            }
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        launch.limits.addressBytes = sizeof(void*) > 4 ? 4LL << 30 : 0;
        launch.limits.residentBytes = plan_.memoryBytes;
        launch.limits.processes = 64;
        launch.limits.fileBytes = 64LL << 20;
        launch.output = step.log;
        job.kind = Job::Link;
        job.key = e.name;
        Start(h, job, launch);
        return true;
    }
    return false;
}

void Checker::StartProbe(HandIn& h, bool leaksOff, bool again) {
    probe_ = "running";
    const std::string scratch = Scratch(h, "sonda");
    Launch launch = StudentLaunch(h, 60, 120, RunReach(plan_.probe[0], scratch));
    launch.argv = plan_.probe;
    launch.directory = scratch;
    launch.sandbox.directory = scratch;
    launch.environment = plan_.environment[1];
    launch.environment.push_back("TMPDIR=" + scratch);
    for (std::string& variable : launch.environment) {
        variable = ReplaceAll(variable, "@VAZAMENTOS@", leaksOff ? "0" : "1");
    }
    launch.output = h.source.results + "/sonda.txt";
    launch.limits.residentBytes = plan_.memoryBytes;
    Job job;
    job.kind = Job::Probe;
    job.leaksOff = leaksOff;
    job.again = again;
    Start(h, job, launch);
}

// The cases of one test program, in one variant, in line: the longest in the
// record run first. Under the sanitizers, the cases that ended in the plain
// run, but a stub's own; and only once every plain case of it has ended and
// the sanitizers' trial run has told whether they work.
bool Checker::Queue(HandIn& h, const std::string& test, int v) {
    std::vector<int> positions;
    for (std::size_t i = 0; i < h.cases.size(); i++) {
        if (h.cases[i]->test != test) {
            continue;
        }
        if (v == 1) {
            const CaseResult& plain = h.results[0][i];
            if (!plain.done) {
                return false;
            }
            const std::string stubs = " " + plain.notWritten + " ";
            if (plain.outcome == "timeout" || plain.outcome == "waited" ||
                plain.outcome == "processes" || plain.outcome == "not_run" ||
                plain.outcome == "skipped" || plain.programFailed ||
                (!h.cases[i]->function.empty() &&
                 stubs.find(" " + h.cases[i]->function + " ") != std::string::npos)) {
                h.results[1][i].done = true;
                continue;
            }
        }
        if (LeaveOut(h, v, static_cast<int>(i))) {
            continue;
        }
        positions.push_back(static_cast<int>(i));
    }
    // By tenths of a second, so that the many short ones keep their order.
    std::stable_sort(positions.begin(), positions.end(), [&h](int a, int b) {
        return std::lround(h.cases[a]->seconds * 10) > std::lround(h.cases[b]->seconds * 10);
    });
    h.queue[v][test].assign(positions.begin(), positions.end());
    h.queued[v][test] = true;
    return true;
}

// Whether a case is left out, because its function has already run out of
// time in another case; if so, it is marked so. Under the sanitizers, a case
// that failed in the plain run still runs: what they say of it is the
// evidence its report needs.
bool Checker::LeaveOut(HandIn& h, int v, int position) {
    const std::string& function = h.cases[position]->function;
    const bool late = h.outOfTime.count(function) > 0;
    if (function.empty() || (!late && h.flooded.count(function) == 0)) {
        return false;
    }
    if (v == 1 && h.results[0][position].outcome != "passed") {
        return false;
    }
    CaseResult& r = h.results[v][position];
    r.done = true;
    r.outcome = "skipped";
    r.event = "não foi rodado: outro caso de " + function +
              (late ? " já tinha passado do limite de tempo" : " já tinha criado processos demais");
    return true;
}

// One more test program for a test's cases in line, where there are more
// cases waiting than programs to take them; each asks for the next case as
// it ends one.
bool Checker::StartTests(HandIn& h) {
    for (int v : {0, 1}) {
        for (auto& entry : h.testDone[v]) {
            const std::string& test = entry.first;
            if (entry.second) {
                continue;
            }
            const Plan::Executable* e = Executable(test, v);
            if (e != nullptr && !h.links[e->name].done) {
                continue;
            }
            if (e == nullptr || h.links[e->name].outcome != "ok") {
                entry.second = true;
                const Plan::Executable* plain = Executable(test, 0);
                if (v == 1 && e != nullptr && plain != nullptr &&
                    h.links[plain->name].outcome == "ok") {
                    // The student's files build without the sanitizers but not
                    // with them: a file that does not compile there (it hides
                    // behind __SANITIZE_ADDRESS__, say), or a link that fails
                    // (it defines one of their hooks). The memory of its cases
                    // cannot be checked, so none passes.
                    const Step& link = h.links[e->name];
                    for (std::size_t i = 0; i < h.cases.size(); i++) {
                        if (h.cases[i]->test == test) {
                            h.results[1][i].done = true;
                            h.results[1][i].outcome = "not_built";
                            h.results[1][i].event =
                                link.outcome == "held" ? "compilar:" + link.detail : "montar";
                        }
                    }
                }
                continue;
            }
            if (v == 1) {
                if (probe_ == "none" || probe_ == "failed") {
                    entry.second = true;
                    continue;
                }
                bool plainDone = true;
                for (std::size_t i = 0; i < h.cases.size(); i++) {
                    plainDone = plainDone && (h.cases[i]->test != test || h.results[0][i].done);
                }
                if (!plainDone) {
                    continue;
                }
            }
            if (!h.queued[v][test] && !Queue(h, test, v)) {
                continue;
            }
            std::deque<int>& waiting = h.queue[v][test];
            std::deque<int>& deferred = h.deferred[v][test];
            if (!deferred.empty() && Now() - runner_.LastFlood() > kFloodCalm) {
                waiting.insert(waiting.begin(), deferred.begin(), deferred.end());
                deferred.clear();
            }
            if (waiting.empty()) {
                if (h.servers[v][test] == 0 && deferred.empty()) {
                    entry.second = true;
                }
                continue;
            }
            if (static_cast<std::size_t>(h.servers[v][test]) >= waiting.size()) {
                continue;
            }
            const int attempt = ++h.attempts[v][test];
            const std::string name = test + "." + kVariants[v] + "." + std::to_string(attempt);
            std::string list;
            for (std::size_t i = 0; i < h.cases.size(); i++) {
                const ManifestCase& listed = *h.cases[i];
                if (listed.test != test) {
                    continue;
                }
                list += std::to_string(i + 1) + "\t" + listed.name;
                if (!listed.input.empty()) {
                    list += "\t" + listed.input;
                }
                list += "\n";
            }
            // Where the test program can read it: its own folder.
            const std::string program = Fill(e->path, h.source);
            const std::string scratch = Scratch(h, name);
            const std::string cases = scratch + "/casos.txt";
            WriteFile(cases, list);
            const double seconds = plan_.caseSeconds * (v + 1);
            Launch launch = StudentLaunch(h, seconds * static_cast<double>(waiting.size() + 2),
                                          kStartSeconds, RunReach(program, scratch));
            launch.argv = {
                program, "--verificar_canal=@CANAL@", "--verificar_modo=execucao",
                "--verificar_casos=" + cases,
                "--verificar_limite=" + std::to_string(static_cast<int>(std::ceil(seconds)))};
            launch.directory = scratch;
            launch.sandbox.directory = scratch;
            launch.environment = plan_.environment[v];
            launch.environment.push_back("TMPDIR=" + scratch);
            for (std::string& variable : launch.environment) {
                variable = ReplaceAll(variable, "@VAZAMENTOS@", probe_ == "no_leaks" ? "0" : "1");
            }
            launch.channel = true;
            launch.output = h.source.results + "/execucao/" + name + ".txt";
            if (v == 0) {
                launch.limits.addressBytes = sizeof(void*) > 4 ? plan_.memoryBytes : 0;
            } else {
                launch.limits.residentBytes = plan_.memoryBytes;
            }
            Job job;
            job.kind = Job::Tests;
            job.key = test;
            job.variant = v;
            job.output = launch.output;
            if (plan_.perCaseProcesses) {
                // No fork where this runs: a process for each case.
                job.current = waiting.front();
                waiting.pop_front();
                job.positions.push_back(job.current);
                job.ready = true;
                launch.argv.push_back("--verificar_caso=" + std::to_string(job.current + 1));
            } else {
                launch.input = true;
            }
            h.servers[v][test]++;
            Start(h, job, launch);
            return true;
        }
    }
    return false;
}

// The whole programs, once every plain case has ended: a function that
// crashed or never ended in its cases is not run again in a program.
bool Checker::StartPrograms(HandIn& h) {
    for (const auto& test : h.testDone[0]) {
        if (!test.second) {
            return false;
        }
    }
    std::set<std::string> stuck;
    for (std::size_t i = 0; i < h.cases.size(); i++) {
        const std::string& outcome = h.results[0][i].outcome;
        if (outcome == "crashed" || outcome == "timeout" || outcome == "waited" ||
            outcome == "memory" || outcome == "processes") {
            stuck.insert(h.cases[i]->function);
        }
    }
    for (const Plan::Program& p : plan_.programs) {
        Program& program = h.programs[p.name];
        if (program.started) {
            continue;
        }
        program.started = true;
        const Plan::Executable* e = nullptr;
        for (const Plan::Executable& candidate : plan_.executables) {
            if (candidate.name == p.executable) {
                e = &candidate;
            }
        }
        if (e != nullptr && !h.links[e->name].done) {
            program.started = false;
            continue;
        }
        if (e == nullptr || h.links[e->name].outcome != "ok") {
            program.done = true;
            continue;
        }
        for (const std::string& function : p.functions) {
            if (stuck.count(function) > 0) {
                program.detail += (program.detail.empty() ? "" : ";") + function;
            }
        }
        if (!program.detail.empty()) {
            program.done = true;
            program.outcome = "not_run";
            continue;
        }
        const std::string scratch = Scratch(h, "programa-" + p.name);
        Launch launch = StudentLaunch(h, plan_.caseSeconds, Backstop(0),
                                      RunReach(Fill(e->path, h.source), scratch));
        launch.argv = {Fill(e->path, h.source)};
        launch.directory = scratch;
        launch.sandbox.directory = scratch;
        launch.environment = {"TMPDIR=" + scratch};
        launch.output = h.source.results + "/programas/" + p.name + ".saida";
        launch.error = h.source.results + "/programas/" + p.name + ".erro";
        launch.limits.addressBytes = sizeof(void*) > 4 ? plan_.memoryBytes : 0;
        program.out = launch.output;
        program.err = launch.error;
        Job job;
        job.kind = Job::Run;
        job.key = p.name;
        Start(h, job, launch);
        return true;
    }
    return false;
}

void Checker::StartReport(HandIn& h) {
    Launch launch;
    launch.argv = Fill(plan_.report, h.source);
    launch.asStudent = false;
    launch.output = h.source.results + "/relatorio.log";
    Job job;
    job.kind = Job::Report;
    Start(h, job, launch);
}

bool Checker::StartNext(HandIn& h) {
    if (!h.started) {
        h.started = true;
        h.startTime = Now();
        MakeDirectories(h.source.output);
        runner_.GiveTo(h.source.output);
        for (const char* folder : {"", "/passos", "/execucao", "/casos", "/programas"}) {
            MakeDirectories(h.source.results + folder);
        }
        for (const ManifestCase& listed : manifest_) {
            if (plan_.only.empty() || listed.function == plan_.only) {
                h.cases.push_back(&listed);
            }
        }
        for (int v : {0, 1}) {
            h.results[v].resize(h.cases.size());
            for (const ManifestCase* listed : h.cases) {
                h.testDone[v][listed->test] = false;
            }
        }
        for (const Plan::Compile& c : plan_.compiles) {
            h.compiles[c.file + "|" + c.variant];
        }
        for (const Plan::Executable& e : plan_.executables) {
            h.links[e.name];
        }
        for (const Plan::Program& p : plan_.programs) {
            h.programs[p.name];
        }
    }
    if (h.finished) {
        return false;
    }
    // The sanitizers' trial runs first, alone: once a hand-in's code runs,
    // its processes could make the trial fail, which would turn leak
    // checking off for every case.
    if (probe_ == "not yet") {
        StartProbe(h);
        return true;
    }
    if (probe_ == "running") {
        return false;
    }
    if (h.expired) {
        ExpireRest(h);
        return false;
    }
    // Outside a sandbox, the user's count of processes is shared by every run
    // of the hand-in: no case runs (and perhaps forks without end) while a
    // file of it compiles or links, which a process refused would fail.
    return StartStep(h) || ((plan_.sandbox || Built(h)) && (StartTests(h) || StartPrograms(h)));
}

// Puts a case aside, to be tried again once no run of the hand-in floods,
// where one did just now; false where none did, or the case was put aside
// often enough already.
bool Checker::Defer(HandIn& h, int v, const std::string& test, int position) {
    if (Now() - runner_.LastFlood() > kFloodWindow || ++h.deferrals[v][position] > kMostDeferrals) {
        return false;
    }
    h.deferred[v][test].push_back(position);
    return true;
}

bool Checker::Built(const HandIn& h) const {
    for (const auto& step : h.compiles) {
        if (!step.second.done) {
            return false;
        }
    }
    for (const auto& step : h.links) {
        if (!step.second.done) {
            return false;
        }
    }
    return true;
}

// A hand-in past its budget of time: every run of it stopped now, what was
// still to run marked so, and nothing more started.
void Checker::Expire(HandIn& h) {
    h.expired = true;
    for (auto& entry : jobs_) {
        if (entry.second.handIn == &h && entry.second.kind != Job::Report) {
            runner_.Stop(entry.first);
        }
    }
}

void Checker::ExpireRest(HandIn& h) {
    for (auto* steps : {&h.compiles, &h.links}) {
        for (auto& step : *steps) {
            if (!step.second.started) {
                step.second.started = step.second.done = true;
                step.second.outcome = "timeout";
            }
        }
    }
    for (int v : {0, 1}) {
        for (auto& test : h.testDone[v]) {
            if (test.second || h.servers[v][test.first] > 0) {
                continue;
            }
            test.second = true;
            for (std::size_t i = 0; i < h.cases.size(); i++) {
                CaseResult& r = h.results[v][i];
                if (h.cases[i]->test == test.first && !r.done) {
                    r.done = true;
                    r.outcome = v == 0 ? "crashed" : "expired";
                    r.event = kBudgetEvent;
                    r.programFailed = true;
                }
            }
            h.queue[v][test.first].clear();
        }
    }
    for (auto& program : h.programs) {
        if (!program.second.started) {
            program.second.started = program.second.done = true;
            program.second.outcome = "expired";
        }
    }
}

// ---- Ends ----------------------------------------------------------------

// The next case in line for a test program, or the end of its input.
void Checker::Feed(Runner::Id id, Job& job) {
    std::deque<int>& waiting = job.handIn->queue[job.variant][job.key];
    if (waiting.empty()) {
        job.sent = -1;
        runner_.CloseInput(id);
        return;
    }
    job.sent = waiting.front();
    waiting.pop_front();
    runner_.Send(id, std::to_string(job.sent + 1) + "\n");
}

void Checker::OnLine(Runner::Id id, Job& job, const std::string& line) {
    if (job.kind != Job::Tests) {
        return;
    }
    const std::vector<std::string> fields = Fields(line);
    const std::string& kind = fields[0];
    if (kind == "pronto" && !job.ready) {
        job.ready = true;
        job.server = fields.size() > 1 ? std::atol(fields[1].c_str()) : 0;
        // What the student's code started before the tests did (from a
        // static object's constructor) goes before the first case.
        if (job.server > 0) {
            runner_.KillAllBut(id, job.server);
        }
        if (!plan_.perCaseProcesses) {
            Feed(id, job);
        }
    } else if (kind == "inicio" && fields.size() == 3 && job.current < 0) {
        // Only between cases: during one, a line that looks like the start of
        // another is the case's own output, and the case stays the one asked
        // for, to be judged when it reports or ends.
        job.current = std::atoi(fields[1].c_str()) - 1;
        if (job.current != job.sent) {
            // Not the case it was asked for: that one is not run.
            job.current = -1;
            return;
        }
        job.sent = -1;
        job.positions.push_back(job.current);
        job.observed[job.current] = Observed{};
        runner_.SetDeadline(id, Backstop(job.variant));
    } else if (kind == "estado" && fields.size() == 6) {
        const int position = std::atoi(fields[1].c_str()) - 1;
        if (position == job.current) {
            // Nothing the case started outlives it: the next case starts
            // with the test program alone.
            if (job.server > 0) {
                runner_.KillAllBut(id, job.server);
            }
            HandIn& h = *job.handIn;
            if (fields[2] == "falhou" && fields[3] == "fork" &&
                Defer(h, job.variant, job.key, position)) {
                job.observed.erase(position);
                job.positions.pop_back();
            } else if (fields[2] == "falhou" && fields[3] == "fork" &&
                       h.forkRetried[job.variant].insert(position).second) {
                // Refused a process, most likely for a moment while another
                // run of this hand-in had too many: once more, later.
                h.queue[job.variant][job.key].push_back(position);
                job.observed.erase(position);
                job.positions.pop_back();
            } else {
                Judge(job, position, fields[2], std::atoi(fields[3].c_str()),
                      std::atof(fields[4].c_str()) / 1e6);
            }
            job.current = -1;
            if (!plan_.perCaseProcesses) {
                Feed(id, job);
            }
        }
    } else if (job.current >= 0) {
        Observe(job.observed[job.current], fields);
    }
}

// The verdict on one case, from what it reported and how its process ended:
// it passed if it ended well, reported each check of the manifest once, and
// each value matched the one the manifest holds.
void Checker::Judge(Job& job, int position, const std::string& how, int code, double cpu) {
    HandIn& h = *job.handIn;
    if (position < 0 || position >= static_cast<int>(h.cases.size())) {
        return;
    }
    const ManifestCase& listed = *h.cases[position];
    CaseResult& r = h.results[job.variant][position];
    if (r.done) {
        return;
    }
    r.done = true;
    job.finished++;
    r.cpu = cpu;
    const Observed& seen = job.observed[position];
    const auto notWritten = seen.facts.find("not_written");
    r.notWritten = notWritten == seen.facts.end() ? "" : notWritten->second;

    const double limit = plan_.caseSeconds * (job.variant + 1);
    r.outcome = "";
    if (how == "espera") {
        r.outcome = "waited";
        r.event = "espera";
    } else if (how == "memoria") {
        r.outcome = "memory";
        r.event = "memória esgotada";
    } else if (how == "processos") {
        r.outcome = "processes";
        r.event = "processos demais";
    } else if (how == "tempo_total") {
        r.outcome = job.variant == 0 ? "crashed" : "expired";
        r.event = kBudgetEvent;
        r.programFailed = true;
    } else if ((how == "sinal" && code == kCpuLimitSignal) ||
               ((how == "sinal" || (how == "saiu" && code != 0)) && cpu >= limit - 0.2)) {
        // Ended at its limit of CPU time: SIGXCPU, or the kill a second after.
        r.outcome = "timeout";
        r.event = "tempo";
    } else if (how == "sinal") {
        r.outcome = "crashed";
        r.event = SignalName(code);
    } else if (how == "falhou") {
        r.outcome = "crashed";
        r.event = "o caso não pôde ser iniciado";
    } else if (code != 0) {
        r.outcome = "crashed";
        r.event = "status " + std::to_string(code);
    }

    // The checks, in the manifest's order: the first that differs is the one
    // the report explains.
    std::map<std::string, const std::vector<std::string>*> reported;
    bool repeated = false;
    for (const std::vector<std::string>& check : seen.checks) {
        repeated = !reported.emplace(check[1], &check).second || repeated;
    }
    bool missing = false;
    bool mismatch = false;
    for (const Check& check : listed.checks) {
        const auto found = reported.find(check.key);
        if (found == reported.end()) {
            missing = true;
            continue;
        }
        const std::vector<std::string>& got = *found->second;
        if (!Matches(check.compare, check.expected, got[6])) {
            mismatch = true;
            r.aspect = check.aspect;
            r.expected = check.expectedShown;
            r.got = got[7];
            break;
        }
    }
    const bool named =
        seen.started.size() == 1 && seen.started[0] == listed.name &&
        std::find(seen.ended.begin(), seen.ended.end(), listed.name) != seen.ended.end();
    r.allChecked = !missing && !mismatch && !repeated && named;
    if (listed.function.empty() && mismatch) {
        // A test of no one function: its facts go to the report as a message.
        r.message = r.got + " (esperado: " + r.expected + ")";
        r.aspect.clear();
    }
    const bool stuck = ((r.outcome == "timeout" || r.outcome == "waited") &&
                        h.outOfTime.insert(listed.function).second) ||
                       (r.outcome == "processes" && h.flooded.insert(listed.function).second);
    if (stuck && !listed.function.empty()) {
        // The function's cases still in line, in both variants, are left out.
        for (int v : {0, 1}) {
            for (auto& entry : h.queue[v]) {
                std::deque<int>& waiting = entry.second;
                waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                             [&](int p) { return LeaveOut(h, v, p); }),
                              waiting.end());
            }
        }
    }
    if (!r.outcome.empty()) {
        return;
    }
    if (mismatch) {
        r.outcome = "failed";
    } else if (missing || repeated || !named) {
        r.outcome = "failed";
        r.message = repeated ? "o caso fez a mesma verificação mais de uma vez"
                             : "o caso terminou sem fazer todas as verificações: um exit, um "
                               "return ou um teste pulado no meio dele?";
    } else {
        r.outcome = "passed";
    }
}

void Checker::EndTests(Job& job, const Ending& ending) {
    HandIn& h = *job.handIn;
    const int v = job.variant;
    // A case under way when the run ended ends with it.
    if (job.current >= 0) {
        if (h.expired && ending.stoppedByRunner) {
            Judge(job, job.current, "tempo_total", 0, 0);
        } else if (ending.stoppedForTime) {
            Judge(job, job.current, "espera", 0, 0);
        } else if (ending.stoppedForMemory) {
            Judge(job, job.current, "memoria", 0, 0);
        } else if (ending.stoppedForProcesses) {
            Judge(job, job.current, "processos", 0, 0);
        } else if (!ending.started) {
            Judge(job, job.current, "falhou", 0, 0);
        } else {
            Judge(job, job.current, ending.signalled ? "sinal" : "saiu", ending.code,
                  ending.cpuSeconds);
        }
    }
    // Each case's own output, told apart by the lines its main writes.
    const std::string output = ReadFile(job.output, 64 << 20);
    std::size_t from = 0;
    for (int position : job.positions) {
        const std::string marker = kEndOfCase + std::to_string(position + 1) + " =====\n";
        const std::size_t at = output.find(marker, from);
        CaseResult& r = h.results[v][position];
        if (at == std::string::npos) {
            r.output = Capped(output.substr(std::min(from, output.size())));
            break;
        }
        r.output = Capped(output.substr(from, at - from));
        from = at + marker.size();
    }
    std::deque<int>& waiting = h.queue[v][job.key];
    for (int position : job.positions) {
        // A case that made all its checks and then could not be examined by
        // LeakSanitizer, with no sanitizer reporting anything, says nothing of
        // the student's code: it runs once more, and a second time is
        // "unexamined".
        CaseResult& r = h.results[v][position];
        if (v == 1 && r.done && r.outcome == "crashed" && r.allChecked &&
            r.output.find(kLeaksNotExamined) != std::string::npos &&
            r.output.find("ERROR: AddressSanitizer") == std::string::npos &&
            r.output.find("runtime error:") == std::string::npos) {
            if (Defer(h, v, job.key, position)) {
                r = CaseResult();
            } else if (h.examinedAgain.insert(position).second) {
                r = CaseResult();
                waiting.push_back(position);
            } else {
                r.outcome = "unexamined";
            }
        }
    }
    if (job.sent >= 0) {
        // Asked for, never started: back in line.
        waiting.push_front(job.sent);
    }
    h.servers[v][job.key]--;
    // A test program that ended before its first case, or before any case it
    // was given, ends the cases in line too: starting it again would do the
    // same.
    if (!job.ready || (job.finished == 0 && !plan_.perCaseProcesses) ||
        Now() - h.startTime > kBudgetSeconds) {
        const bool budget = Now() - h.startTime > kBudgetSeconds;
        const std::string event = budget ? kBudgetEvent
                                  : !job.ready && ending.stoppedForTime
                                      ? "o programa de testes ficou parado antes do primeiro caso"
                                  : !job.ready
                                      ? "o programa de testes terminou antes do primeiro caso"
                                      : "o programa de testes terminou antes deste caso";
        for (int position : waiting) {
            CaseResult& r = h.results[v][position];
            r.done = true;
            r.outcome = budget && v == 1 ? "expired" : "crashed";
            r.event = event;
            r.programFailed = true;
        }
        waiting.clear();
    }
}

void Checker::EndProbe(Job& job, const Ending& ending) {
    const std::string output = ReadFile(job.handIn->source.results + "/sonda.txt", 1 << 20);
    const bool ok = ending.started && !ending.signalled && ending.code == 0;
    if (ok) {
        probe_ = job.leaksOff ? "no_leaks" : "ok";
        return;
    }
    if (!job.leaksOff && output.find("LeakSanitizer") != std::string::npos) {
        // Once more, for a thread refused for a moment; then without leaks,
        // for a container that forbids ptrace.
        StartProbe(*job.handIn, job.again, true);
        return;
    }
    probe_ = "failed";
    const std::string first = Split(Trim(output), '\n')[0];
    probeNote_ = !ending.started ? ending.whyNot : first;
}

void Checker::EndProgram(Job& job, const Ending& ending) {
    Program& program = job.handIn->programs[job.key];
    program.done = true;
    program.code = ending.code;
    if (!ending.started) {
        program.outcome = "crashed";
        program.detail = ending.whyNot;
    } else if (ending.stoppedForTime) {
        program.outcome = "waited";
    } else if (ending.signalled &&
               (ending.code == kCpuLimitSignal || ending.cpuSeconds >= plan_.caseSeconds - 0.2)) {
        program.outcome = "timeout";
    } else if (ending.stoppedForMemory) {
        program.outcome = "crashed";
        program.detail = "memória esgotada";
    } else if (ending.stoppedForProcesses) {
        program.outcome = "crashed";
        program.detail = "processos demais";
    } else if (ending.signalled) {
        program.outcome = "crashed";
        program.detail = SignalName(ending.code);
    } else {
        program.outcome = "exit";
    }
}

// A compile or a link, judged from what the runner saw alone, never from
// what the compiler printed, which the student's file can make it print
// (#warning): the server's fault only where the step could not start, or
// where the kernel killed a process for want of memory while it ran (its
// count of such kills went up); the student's where it took too long, passed
// the step's memory (a file that includes itself) or failed otherwise, the
// compiler crashing on the file included.
void Checker::EndStep(Job& job, const Ending& ending) {
    HandIn& h = *job.handIn;
    Step& step = job.kind == Job::Compile ? h.compiles[job.key] : h.links[job.key];
    step.done = true;
    if (!ending.started) {
        step.outcome = "server";
        step.detail = ending.whyNot;
    } else if (h.expired && ending.stoppedByRunner) {
        step.outcome = "timeout";
    } else if (ending.stoppedForTime || ending.cpuSeconds >= plan_.stepSeconds - 0.5 ||
               (ending.signalled && ending.code == kCpuLimitSignal) ||
               // Clang catches SIGXCPU and dies by the SIGKILL at the hard
               // limit; the CPU time its rusage shows is then a tenth or so
               // short of the limit (18.4 s at a limit of 21 s, measured).
               // GCC's compiler proper dies by SIGXCPU, and its driver's
               // rusage, which counts it, reaches the limit.
               (ending.signalled && ending.code == kHardLimitSignal &&
                ending.cpuSeconds >= 0.75 * plan_.stepSeconds)) {
        step.outcome = "timeout";
    } else if (ending.stoppedForMemory) {
        step.outcome = "memory";
    } else if (!ending.signalled && ending.code == 0) {
        step.outcome = "ok";
    } else if (ending.outOfMemoryKills > 0 && !ending.stoppedByRunner &&
               (ending.signalled || ending.code == 4)) {
        // Killed, or a program of its own killed (GCC's status 4), while the
        // kernel was killing for want of memory.
        step.outcome = "server";
        step.detail = "falta de memória";
    } else {
        step.outcome = "failed";
        if (ending.signalled) {
            step.detail = SignalName(ending.code);
        }
    }
    if (step.outcome == "ok" && !job.staged.empty() && !Place(job.staged, job.destination)) {
        step.outcome = "server";
        step.detail = "não foi possível pôr " + job.destination + " no lugar";
    }
    if (step.outcome == "server" && h.serverFault.empty()) {
        h.serverFault = (job.kind == Job::Compile ? "a compilação de " : "a montagem de ") +
                        Split(job.key, '|')[0] + " foi interrompida pelo sistema (" + step.detail +
                        ")";
    }
}

void Checker::OnEnd(Job& job, const Ending& ending) {
    job.handIn->running--;
    switch (job.kind) {
        case Job::Compile:
        case Job::Link:
            EndStep(job, ending);
            break;
        case Job::Tests:
            EndTests(job, ending);
            break;
        case Job::Probe:
            EndProbe(job, ending);
            break;
        case Job::Run:
            EndProgram(job, ending);
            break;
        case Job::Report:
            job.handIn->reported = true;
            break;
    }
}

// ---- Results ---------------------------------------------------------------

void Checker::WriteResults(HandIn& h) {
    std::string text =
        "# What the checker's runner found for this hand-in. Written by verificador/juiz.\n";
    const auto set = [&text](const std::string& name, const std::string& value) {
        text += "set(" + name + " " + Bracket(value) + ")\n";
    };
    set("juiz_nome", h.source.name);
    set("juiz_fontes", h.source.sources);
    set("juiz_saida", h.source.output);
    std::string missing;
    for (const std::string& file : h.source.missing) {
        missing += (missing.empty() ? "" : ";") + file;
    }
    set("juiz_faltando", missing);
    set("juiz_falha_do_servidor", h.serverFault);
    set("juiz_sonda", probe_ == "running" || probe_ == "not yet" ? "none" : probe_);
#if defined(__linux__)
    // What kept the student's code from the rest of the system.
    set("juiz_landlock", std::to_string(runner_.Available().landlock));
    set("juiz_seccomp", runner_.Available().seccomp ? "1" : "0");
    set("juiz_isolado", plan_.sandbox ? "1" : "0");
#endif
    set("juiz_sonda_nota", probeNote_);
    for (const auto& entry : h.compiles) {
        const std::vector<std::string> key = Split(entry.first, '|');
        const std::string name = "juiz_compilar_" + key[0] + "_" + key[1];
        set(name, entry.second.outcome);
        set(name + "_detalhe", entry.second.detail);
        set(name + "_saida", entry.second.log.empty() ? "" : ReadFile(entry.second.log, 1 << 20));
    }
    for (const auto& entry : h.links) {
        const std::string name = "juiz_montar_" + entry.first;
        set(name, entry.second.outcome);
        set(name + "_detalhe", entry.second.detail);
        set(name + "_saida", entry.second.log.empty() ? "" : ReadFile(entry.second.log, 1 << 20));
    }
    set("juiz_casos", std::to_string(h.cases.size()));
    for (std::size_t i = 0; i < h.cases.size(); i++) {
        const ManifestCase& listed = *h.cases[i];
        const std::string c = "c" + std::to_string(i + 1) + "_";
        set(c + "test", listed.test);
        set(c + "name", listed.name);
        set(c + "function", listed.function);
        set(c + "call", listed.call);
        set(c + "before", listed.before);
        for (int v : {0, 1}) {
            const CaseResult& r = h.results[v][i];
            const std::string p = c + kVariants[v] + "_";
            set(p + "outcome", r.done ? r.outcome : "not_run");
            set(p + "event", r.event);
            set(p + "aspect", r.aspect);
            set(p + "expected", r.expected);
            set(p + "got", r.got);
            set(p + "message", r.message);
            set(p + "not_written", r.notWritten);
            set(p + "cpu", FormatSeconds(r.cpu));
            const std::string path =
                h.source.results + "/casos/" + std::to_string(i + 1) + "." + kVariants[v] + ".txt";
            WriteFile(path, r.output);
            set(p + "output", path);
        }
    }
    for (const auto& entry : h.programs) {
        const Program& p = entry.second;
        const std::string name = "juiz_programa_" + entry.first;
        set(name, p.outcome);
        set(name + "_status", std::to_string(p.code));
        set(name + "_detalhe", p.detail);
        set(name + "_saida", p.out);
        set(name + "_erro", p.err);
    }
    WriteFile(h.source.results + "/resultados.cmake", text);
}

void Checker::Progress(const HandIn& h) {
    std::size_t done = 0;
    for (const auto& other : handIns_) {
        done += other->reported || (other->finished && plan_.report.empty()) ? 1 : 0;
    }
    const std::string summary = Trim(ReadFile(h.source.results + "/resumo.txt", 4096));
    std::string line = "Entrega " + std::to_string(done) + " de " +
                       std::to_string(handIns_.size()) + " (" + h.source.name + ")";
    if (!summary.empty()) {
        line += ": " + summary;
    }
    const double elapsed = Now() - classStart_;
    const std::size_t left = handIns_.size() - done;
    if (left > 0 && done > 0) {
        const double seconds = elapsed / static_cast<double>(done) * static_cast<double>(left);
        line +=
            seconds < 90
                ? "; faltam uns " + std::to_string(static_cast<int>(seconds + 0.5)) + " segundos"
                : "; faltam uns " + std::to_string(static_cast<int>(seconds / 60 + 0.5)) +
                      " minutos";
    }
    std::fprintf(stderr, "%s.\n", line.c_str());
}

// The rows known so far, in the hand-ins' order.
void Checker::WriteRows() {
    while (nextRow_ < handIns_.size() && handIns_[nextRow_]->reported) {
        HandIn& h = *handIns_[nextRow_];
        if (!csv_.empty()) {
            std::string row = ReadFile(h.source.results + "/linha.csv", 1 << 20);
            if (row.empty()) {
                row = EmptyRow(
                    ReadFile(csv_, 1 << 16), h.source.name,
                    "a verificação não terminou: veja " + h.source.results + "/relatorio.log");
            }
            AppendFile(csv_, row);
        }
        nextRow_++;
    }
}

void Checker::Finish(HandIn& h) {
    h.finished = true;
    // Nothing the hand-in started is left when its results are written.
    runner_.KillLeftBehind();
    WriteResults(h);
    if (plan_.report.empty()) {
        h.reported = true;
    } else {
        StartReport(h);
    }
}

// Whether bubblewrap runs here, for the user student code runs as: a sandbox
// with nothing in it, which runs `true`.
bool Checker::SandboxWorks(std::string& why) {
    Launch launch;
    launch.argv = {"true"};
    launch.sandbox.on = true;
    launch.sandbox.readOnly = {self_};
    launch.limits.wallSeconds = 60;
    const std::string output = (std::filesystem::temp_directory_path() / "juiz-bwrap.txt").string();
    launch.output = output;
    const Runner::Id id = runner_.Start(launch);
    while (true) {
        for (const Runner::Event& event : runner_.Wait(50)) {
            if (event.id == id && event.kind == Runner::Event::End) {
                const Ending& ending = event.ending;
                why = !ending.started ? ending.whyNot
                                      : Trim(Split(Trim(ReadFile(output, 4096)), '\n')[0]);
                RemoveTree(output);
                return ending.started && !ending.signalled && ending.code == 0;
            }
        }
    }
}

bool Checker::Run(std::string& error) {
    classStart_ = Now();
    if (runner_.UserMissing()) {
        const std::string& user = runner_.UserName();
        const std::string where =
            " (no Gradescope, em AUTOGRADER_USUARIO; no verificar.cmake, "
            "em -D USUARIO=...)";
        error = runner_.UserKnown()
                    ? "o código do aluno deveria rodar como o usuário " + user +
                          ", mas ele é o root, e o código do aluno nunca roda como root: indique "
                          "outro usuário" +
                          where + " / " + user + " is root, which student code never runs as."
                    : "o código do aluno deveria rodar como o usuário " + user +
                          ", mas esse usuário não existe neste sistema: crie-o sem privilégios "
                          "(useradd --system --no-create-home " +
                          user +
                          "; no Gradescope, o setup.sh cria o usuário aluno: confira se "
                          "a imagem foi gerada com ele) ou indique outro" +
                          where + " / the user " + user + " does not exist on this system.";
        return false;
    }
    // As another user, student code must reach what its steps read: a kit
    // inside a folder only root may open would make every file of the
    // student's look as if it did not compile. Refused now, and said why.
    if (runner_.DropsPrivileges()) {
        std::vector<std::string> needed = plan_.readOnly;
        needed.push_back(self_);
        if (!plan_.probe.empty()) {
            needed.push_back(plan_.probe[0]);
        }
        for (const Plan::Executable& e : plan_.executables) {
            for (const auto& h : handIns_) {
                needed.push_back(
                    std::filesystem::path(Fill(e.path, h->source)).parent_path().string());
            }
        }
        for (const auto& h : handIns_) {
            needed.push_back(h->source.sources);
            std::filesystem::path folder = h->source.output;
            std::error_code ignored;
            while (!folder.empty() && folder != folder.parent_path() &&
                   !std::filesystem::exists(folder, ignored)) {
                folder = folder.parent_path();
            }
            needed.push_back(folder.string());
        }
        const std::vector<std::string> unreadable = runner_.Unreadable(needed);
        if (!unreadable.empty()) {
            const std::string& user = runner_.UserName();
            error = "o código do aluno roda como o usuário " + user + ", que não consegue ler " +
                    unreadable[0] +
                    ": esse caminho fica dentro de uma pasta que só o root pode abrir (como /root, "
                    "ou uma pasta criada com mktemp -d). Ponha o kit numa pasta que todos os "
                    "usuários possam ler, como /srv ou /opt, e as entregas também, ou rode a "
                    "verificação como um usuário comum (sem sudo); "
                    "nada foi verificado / student code runs as " +
                    user + ", who cannot read " + unreadable[0] +
                    ": put the kit and the hand-ins in a folder every user may read, or run the "
                    "check as an ordinary user; nothing was checked.";
            return false;
        }
    }
    // Tried only once the user can read what it must: a sandbox cannot bind
    // what its user cannot reach, and would be blamed for it.
    if (plan_.sandbox) {
        std::string why;
        if (!SandboxWorks(why)) {
            if (plan_.sandboxRequired) {
                error =
                    "o bubblewrap (bwrap) não funciona aqui, e sem ele nada é corrigido: " + why +
                    ". Num contêiner, use -D ISOLAMENTO=conteiner, com um contêiner para "
                    "cada entrega / bubblewrap does not work here, and nothing is graded "
                    "without it.";
                return false;
            }
            plan_.sandbox = false;
        }
    }
    const std::string manifest = ReadFile(plan_.manifest);
    if (!ReadManifest(manifest, manifest_)) {
        error = plan_.manifest + ": o manifesto dos casos está vazio ou estragado";
        return false;
    }
    // What holds a hidden case's answers goes before any student file is read.
    for (const std::string& path : plan_.removeAfterReading) {
        RemoveTree(path);
    }
    if (!plan_.probe.empty()) {
        probe_ = "not yet";
    }
    const int jobs = plan_.jobs;
    while (true) {
        // Fill the free places, the earliest hand-ins first; no more than a few
        // hand-ins under way, so that rows come in order and as they are known.
        int inFlight = 0;
        for (const auto& h : handIns_) {
            if (h->started && !h->reported) {
                inFlight++;
            }
        }
        // A hand-in's budget of time holds while it runs, over all its runs.
        for (const auto& h : handIns_) {
            if (h->started && !h->finished && !h->expired &&
                Now() - h->startTime > kBudgetSeconds) {
                Expire(*h);
            }
        }
        for (const auto& h : handIns_) {
            if (runner_.Running() >= jobs) {
                break;
            }
            if (h->reported) {
                continue;
            }
            if (!h->started && inFlight > jobs) {
                break;
            }
            if (!h->started) {
                inFlight++;
            }
            while (runner_.Running() < jobs && StartNext(*h)) {
            }
            if (!h->finished && AllDone(*h) && h->started) {
                Finish(*h);
            }
        }
        bool everything = true;
        for (const auto& h : handIns_) {
            everything = everything && h->reported;
        }
        WriteRows();
        if (everything) {
            break;
        }
        for (const Runner::Event& event : runner_.Wait(20)) {
            auto found = jobs_.find(event.id);
            if (found == jobs_.end()) {
                continue;
            }
            if (event.kind == Runner::Event::Line) {
                OnLine(event.id, found->second, event.line);
            } else {
                Job job = std::move(found->second);
                jobs_.erase(found);
                OnEnd(job, event.ending);
                if (job.kind == Job::Report && !plan_.report.empty()) {
                    Progress(*job.handIn);
                }
            }
        }
    }
    return true;
}

}  // namespace

bool CheckHandIns(const Plan& plan, const std::vector<HandInSource>& handIns,
                  const std::string& csv, const std::string& self, std::string& error) {
    Checker checker(plan, handIns, csv, self);
    return checker.Run(error);
}

}  // namespace juiz
