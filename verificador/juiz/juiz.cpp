// juiz: the part of the kit's checker that runs the student's code and
// decides what it earned. It is built before any student file is compiled,
// and it is never linked with one.
//
//   juiz registrar <manifesto> [--ocultos <arquivo>] <teste>=<programa>...
//       Runs each test program (linked with the kit's own stubs) in its record
//       mode and writes the manifest: every case, with the values expected.
//   juiz verificar <plano> <fontes> <saida> <resultados>
//       One hand-in, whose four files are in <fontes>: compiles and links them
//       with the tests, runs the cases and the programs, and writes
//       <resultados>/resultados.cmake for the report.
//   juiz turma <plano> <entregas> <trabalho> <alunos> <notas.csv> <esboços>
//       <arquivo>...
//       A class: each folder of <entregas> is a hand-in, with the files named
//       at the kit's paths (a file missing is taken from <esboços>, the kit's
//       stubs). The plan's report step leaves each row, appended to
//       <notas.csv> in order as soon as it is known.
//   juiz limitar <processos> [--ler|--rodar|--escrever <caminho>]... --
//       <programa> <argumento>...
//       Inside a sandbox: sets the limit of processes, then runs the program,
//       confined to the paths given (verificador/juiz/confinamento.h).
//   juiz nucleos
//       The number of CPUs this process may use.
//
// Exit status: 0 when the check was made (whatever it found), 1 when it could
// not be, with the reason on standard error.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "verificador/juiz/confinamento.h"
#include "verificador/juiz/execucao.h"
#include "verificador/juiz/manifesto.h"
#include "verificador/juiz/processos.h"
#include "verificador/juiz/texto.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#endif

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "juiz: %s\n", message.c_str());
    return 1;
}

std::string Self(const char* argv0) {
    std::error_code error;
#if defined(__linux__)
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return self.string();
    }
#endif
    return std::filesystem::absolute(argv0, error).string();
}

int Record(const std::vector<std::string>& args) {
    if (args.empty()) {
        return Fail("uso: juiz registrar <manifesto> [--ocultos <arquivo>] <teste>=<programa>...");
    }
    const std::string manifest = args[0];
    std::string hidden;
    std::vector<std::pair<std::string, std::string>> tests;
    for (std::size_t i = 1; i < args.size(); i++) {
        if (args[i] == "--ocultos" && i + 1 < args.size()) {
            hidden = args[++i];
            continue;
        }
        const std::size_t equals = args[i].find('=');
        if (equals == std::string::npos) {
            return Fail("esperava <teste>=<programa>, veio " + args[i]);
        }
        tests.emplace_back(args[i].substr(0, equals), args[i].substr(equals + 1));
    }
    juiz::Runner runner("");
    std::vector<juiz::ManifestCase> cases;
    for (const auto& test : tests) {
        juiz::Launch launch;
        launch.argv = {test.second, "--verificar_canal=@CANAL@", "--verificar_modo=registro"};
        if (!hidden.empty()) {
            launch.argv.push_back("--verificar_ocultos=" + hidden);
        }
        launch.channel = true;
        launch.asStudent = false;
        launch.limits.wallSeconds = 600;
        launch.output = manifest + "." + test.first + ".log";
        const juiz::Runner::Id id = runner.Start(launch);
        std::vector<juiz::TimedLine> channel;
        juiz::Ending ending;
        bool ended = false;
        while (!ended) {
            for (const juiz::Runner::Event& event : runner.Wait(50)) {
                if (event.id != id) {
                    continue;
                }
                if (event.kind == juiz::Runner::Event::Line) {
                    channel.push_back(juiz::TimedLine{juiz::Now(), event.line});
                } else {
                    ending = event.ending;
                    ended = true;
                }
            }
        }
        std::string error;
        if (!juiz::CasesFromRecord(test.first, channel, cases, error)) {
            return Fail(error);
        }
        if (!ending.started || ending.signalled || ending.code != 0) {
            return Fail(test.second + " não terminou bem no registro dos casos; veja " +
                        launch.output);
        }
    }
    if (!juiz::WriteFile(manifest, juiz::WriteManifest(cases))) {
        return Fail("não foi possível escrever " + manifest);
    }
    return 0;
}

// Ends with status 1 only where it refused before running anything of the
// student's: the graders give no grade for that, as for the server's fault.
int CheckOne(const std::vector<std::string>& args, const std::string& self) {
    if (args.size() != 4) {
        return Fail("uso: juiz verificar <plano> <fontes> <saida> <resultados>");
    }
    juiz::Plan plan;
    std::string error;
    if (!juiz::ReadPlan(args[0], plan, error)) {
        return Fail(error);
    }
    // Absolute, since each step runs in a folder of its own.
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < 4; i++) {
        std::error_code ignored;
        paths.push_back(std::filesystem::absolute(args[i], ignored).lexically_normal().string());
    }
    juiz::RemoveTree(paths[1]);
    juiz::RemoveTree(paths[2]);
    juiz::HandInSource handIn{"", paths[0], paths[1], paths[2], {}};
    if (!juiz::CheckHandIns(plan, {handIn}, "", self, error)) {
        if (!plan.refusal.empty()) {
            // The grader's own words for it, where nothing else of the
            // grader's is left to say them.
            juiz::Runner runner("");
            juiz::Launch launch;
            for (const std::string& argument : plan.refusal) {
                launch.argv.push_back(juiz::ReplaceAll(argument, "@MOTIVO@", error));
            }
            launch.asStudent = false;
            launch.output = paths[2] + "/recusa.log";
            juiz::MakeDirectories(paths[2]);
            const juiz::Runner::Id id = runner.Start(launch);
            for (bool ended = false; !ended;) {
                for (const juiz::Runner::Event& event : runner.Wait(50)) {
                    ended = ended || (event.id == id && event.kind == juiz::Runner::Event::End);
                }
            }
        }
        return Fail(error);
    }
    return 0;
}

#if !defined(_WIN32)
// A hand-in's file, copied as a file of at most 1 MiB: never through a link,
// which could name a file of the teacher's.
bool CopyHandedIn(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    struct stat info {};
    std::string text;
    if (fstat(in, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= (1 << 20)) {
        char block[65536];
        ssize_t got = 0;
        while ((got = read(in, block, sizeof block)) > 0 && text.size() <= (1u << 20)) {
            text.append(block, static_cast<std::size_t>(got));
        }
        close(in);
        return text.size() <= (1u << 20) && juiz::WriteFile(to, text);
    }
    close(in);
    return false;
}
#else
bool CopyHandedIn(const std::string& from, const std::string& to) {
    std::error_code error;
    if (std::filesystem::is_symlink(from, error) ||
        !std::filesystem::is_regular_file(from, error) ||
        std::filesystem::file_size(from, error) > (1u << 20)) {
        return false;
    }
    return juiz::WriteFile(to, juiz::ReadFile(from));
}
#endif

int CheckClass(const std::vector<std::string>& args, const std::string& self) {
    if (args.size() < 7) {
        return Fail(
            "uso: juiz turma <plano> <entregas> <trabalho> <alunos> <notas.csv> <esboços> "
            "<arquivo>...");
    }
    juiz::Plan plan;
    std::string error;
    if (!juiz::ReadPlan(args[0], plan, error)) {
        return Fail(error);
    }
    const std::string handIns = args[1];
    const std::string work = args[2];
    const std::string students = args[3];
    const std::string csv = args[4];
    const std::string stubs = args[5];
    const std::vector<std::string> files(args.begin() + 6, args.end());

    std::vector<std::string> names;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(handIns, failure)) {
        if (entry.is_directory(failure) && !entry.is_symlink(failure)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    if (names.empty()) {
        return Fail(handIns + " não tem nenhuma pasta de aluno / holds no student folder");
    }
    std::vector<juiz::HandInSource> sources;
    for (const std::string& name : names) {
        juiz::HandInSource h{name,
                             work + "/" + name + "/fontes",
                             work + "/" + name + "/saida",
                             students + "/" + name,
                             {}};
        juiz::RemoveTree(work + "/" + name);
        juiz::RemoveTree(h.results);
        for (const std::string& file : files) {
            const std::string target = h.sources + "/" + file;
            juiz::MakeDirectories(std::filesystem::path(target).parent_path().string());
            if (!CopyHandedIn(handIns + "/" + name + "/" + file, target)) {
                h.missing.push_back(file);
                juiz::WriteFile(target, juiz::ReadFile(stubs + "/" + file));
            }
        }
        sources.push_back(h);
    }
    if (!juiz::CheckHandIns(plan, sources, csv, self, error)) {
        return Fail(error);
    }
    return 0;
}

#if !defined(_WIN32)
// Inside a sandbox: the limit of processes, counted there; then the program,
// as a child confined to what the options name (--ler, --rodar, --escrever),
// and how it ended, with the CPU time it used, on descriptor 5, which the
// runner outside reads: a sandbox hides both from it.
int Limit(const std::vector<std::string>& args) {
    const char* usage =
        "uso: juiz limitar <processos> [--ler|--rodar|--escrever <caminho>]... -- <programa> "
        "<argumento>...";
    if (args.empty()) {
        return Fail(usage);
    }
    juiz::Confinement confinement;
    std::size_t i = 1;
    while (i < args.size() && args[i] != "--") {
        if (!juiz::ReadConfinementArgument(args, i, confinement)) {
            return Fail(usage);
        }
    }
    if (i + 1 >= args.size()) {
        return Fail(usage);
    }
#if defined(__linux__)
    prctl(PR_SET_DUMPABLE, 0);
#endif
    const long processes = std::atol(args[0].c_str());
    if (processes > 0) {
        const rlimit limit{static_cast<rlim_t>(processes), static_cast<rlim_t>(processes)};
        setrlimit(RLIMIT_NPROC, &limit);
    }
    std::vector<std::string> copies(args.begin() + static_cast<long>(i) + 1, args.end());
    std::vector<char*> argv;
    for (std::string& arg : copies) {
        argv.push_back(&arg[0]);
    }
    argv.push_back(nullptr);
    // The sandbox's first process and this one are out of the program's reach.
    confinement.protectedIds = {1, static_cast<long>(getpid()), -static_cast<long>(getpgrp())};
    const juiz::PreparedConfinement prepared(confinement, juiz::AvailableGuards());
    const bool report = fcntl(5, F_GETFD) >= 0;
    if (report) {
        fcntl(5, F_SETFD, FD_CLOEXEC);
        const pid_t child = fork();
        if (child < 0) {
            return Fail(std::string("fork: ") + std::strerror(errno));
        }
        if (child > 0) {
            int status = 0;
            rusage usage{};
            while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
            }
            const long long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
                                  usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
            const bool signalled = WIFSIGNALED(status);
            const int code = signalled ? WTERMSIG(status) : WEXITSTATUS(status);
            dprintf(5, "%s %d %lld\n", signalled ? "sinal" : "saiu", code, cpu);
            return signalled ? 128 + code : code;
        }
    }
    if (!prepared.Apply()) {
        return Fail(std::string("o verificador não conseguiu isolar o programa (isso não vem do "
                                "seu código; avise o professor): ") +
                    std::strerror(errno));
    }
    execvp(argv[0], argv.data());
    return Fail(copies[0] + ": " + std::strerror(errno));
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Fail("uso: juiz registrar|verificar|turma|limitar|nucleos ...");
    }
    const std::string mode = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
#if !defined(_WIN32)
    umask(022);
#endif
    if (mode == "registrar") {
        return Record(args);
    }
    if (mode == "verificar") {
        return CheckOne(args, Self(argv[0]));
    }
    if (mode == "turma") {
        return CheckClass(args, Self(argv[0]));
    }
#if !defined(_WIN32)
    if (mode == "limitar") {
        return Limit(args);
    }
#endif
    if (mode == "nucleos") {
        std::printf("%d\n", juiz::UsableCpus());
        return 0;
    }
    return Fail("modo desconhecido: " + mode);
}
