// The main of the kit's test programs.
//
// Run by a person, it is GoogleTest's own main:
//     testes_lista --gtest_filter=Cases/RemoveTest.UnlinksAndFreesTheFirstOccurrenceOnly/Front
// repeats a case and shows GoogleTest's messages.
//
// Run by the checker (verificador/juiz), it reports on a channel what each
// case observed (testing/observations.h), and the checker decides:
// - --verificar_modo=registro: every case, in this process, reporting the
//   values expected. The checker does this once, with the kit's own stubs,
//   before any student file is compiled. --verificar_ocultos=<file> adds a
//   teacher's hidden cases (testing/hidden_cases.h).
// - --verificar_modo=execucao --verificar_casos=<file>: the cases the file
//   lists, one a line, "<n>\t<name>" or, for a hidden case,
//   "<n>\t<name>\t<function and input>". On a POSIX system, the checker
//   writes on standard input the number of each case to run, one a line, as
//   the one before ends; each runs in a child process of its own, forked after
//   GoogleTest has registered its tests, with at most --verificar_limite=<s>
//   seconds of CPU time. Elsewhere, --verificar_caso=<n> runs case n alone,
//   in this process.
// The channel is --verificar_canal=<file descriptor> on a POSIX system, and
// --verificar_canal=<file> elsewhere.
//
// What this main writes on the channel, beside what the cases write:
//     pronto  <pid>                          the tests are registered; this
//                                            process's id, which the checker
//                                            keeps alive between cases
//     inicio  <n>  <name>                    case n starts
//     estado  <n>  saiu|sinal  <status or signal>  <CPU µs>  <maximum RSS KiB>
// and after each case, on standard output, before its `estado`, a line
//     ===== verificador: fim do caso <n> =====
// that tells the cases' outputs apart. Nothing here is trusted by the
// checker beyond what it can check: it compares what the cases observed with
// the values it holds, and limits this process from outside.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/hidden_cases.h"
#include "testing/observations.h"

#if defined(__unix__) || defined(__APPLE__)
#define VERIFICADOR_POSIX 1
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#else
#include <fcntl.h>
#include <io.h>
#endif

#if defined(VERIFICAR_SANITIZADO)
// The sanitizers' hooks, defined here with their usual answers, so that a
// student's file that defines one of them (to turn leak checking off, say)
// fails to link, as any redefinition of the tests' code does. The options
// come from the environment the checker sets.
extern "C" int __lsan_is_turned_off() { return 0; }
extern "C" const char* __asan_default_options() { return ""; }
extern "C" const char* __lsan_default_options() { return ""; }
extern "C" const char* __lsan_default_suppressions() { return ""; }
extern "C" const char* __ubsan_default_options() { return ""; }
#endif

namespace {

// Takes the checker's options out of argv, before GoogleTest reads it.
const char* TakeOption(int& argc, char** argv, const char* prefix) {
    const std::size_t length = std::strlen(prefix);
    for (int i = 1; i < argc; i++) {
        if (std::strncmp(argv[i], prefix, length) == 0) {
            const char* const value = argv[i] + length;
            for (int j = i; j < argc; j++) {
                argv[j] = argv[j + 1];
            }
            argc--;
            return value;
        }
    }
    return nullptr;
}

struct Case {
    std::string number;
    std::string name;
};

// The cases file: "<n>\t<name>[\t<function and input>]" a line. A hidden
// case's input is registered, so that GoogleTest knows its test.
std::vector<Case> ReadCases(const char* file) {
    std::vector<Case> cases;
    std::vector<HiddenCase> hidden;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t first = line.find('\t');
        if (first == std::string::npos) {
            continue;
        }
        const std::size_t second = line.find('\t', first + 1);
        Case c{line.substr(0, first), line.substr(first + 1, second - first - 1)};
        if (second != std::string::npos) {
            const std::size_t slash = c.name.rfind('/');
            HiddenCase h;
            if (ParseHiddenInput(c.name.substr(slash + 1), line.substr(second + 1), h)) {
                hidden.push_back(h);
            }
        }
        cases.push_back(c);
    }
    SetHiddenCases(hidden);
    return cases;
}

// Each case's start and end, on the channel.
class Markers : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override {
        Report({"caso", std::string(test.test_suite_name()) + "." + test.name()});
    }
    void OnTestEnd(const testing::TestInfo& test) override {
        Report({"fim", std::string(test.test_suite_name()) + "." + test.name()});
    }
};

void RunOnly(const std::string& name) { ::testing::GTEST_FLAG(filter) = name; }

#if defined(VERIFICADOR_POSIX)

void EndOfCase(const Case& c) {
    const std::string marker = "\n===== verificador: fim do caso " + c.number + " =====\n";
    if (write(STDOUT_FILENO, marker.data(), marker.size()) < 0) {
        return;
    }
}

// Runs each case the checker asks for in a child of its own, until its
// standard input ends.
int Serve(const std::vector<Case>& cases, rlim_t seconds) {
    Report({"pronto", std::to_string(getpid())});
    std::string number;
    while (std::getline(std::cin, number)) {
        const Case* found = nullptr;
        for (const Case& c : cases) {
            if (c.number == number) {
                found = &c;
            }
        }
        if (found == nullptr) {
            Report({"estado", number, "falhou", "desconhecido", "0", "0"});
            continue;
        }
        const Case& c = *found;
        Report({"inicio", c.number, c.name});
        std::fflush(nullptr);
        // A fork refused for the number of processes may be another
        // program's moment (the same user's compilers, a class graded
        // beside): tried again for a second before the case is lost.
        pid_t child = fork();
        for (int tries = 0; child < 0 && errno == EAGAIN && tries < 20; tries++) {
            usleep(50000);
            child = fork();
        }
        if (child < 0) {
            Report({"estado", c.number, "falhou", "fork", "0", "0"});
            continue;
        }
        if (child == 0) {
            setpgid(0, 0);
#if defined(__linux__)
            prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
            rlimit cpu{};
            if (seconds > 0 && getrlimit(RLIMIT_CPU, &cpu) == 0) {
                cpu.rlim_cur = seconds;
                if (cpu.rlim_max == RLIM_INFINITY || cpu.rlim_max > seconds + 1) {
                    cpu.rlim_max = seconds + 1;
                }
                setrlimit(RLIMIT_CPU, &cpu);
            }
            RunOnly(c.name);
            std::exit(RUN_ALL_TESTS());
        }
        int status = 0;
        rusage usage{};
        while (wait4(child, &status, 0, &usage) < 0) {
        }
        // Whatever the case left running goes with it.
        kill(-child, SIGKILL);
        const long long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
                              usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
        const bool signalled = WIFSIGNALED(status);
        EndOfCase(c);
        Report({"estado", c.number, signalled ? "sinal" : "saiu",
                std::to_string(signalled ? WTERMSIG(status) : WEXITSTATUS(status)),
                std::to_string(cpu), std::to_string(usage.ru_maxrss)});
    }
    return 0;
}

#endif

}  // namespace

int main(int argc, char** argv) {
    const char* const channel = TakeOption(argc, argv, "--verificar_canal=");
    const char* const mode = TakeOption(argc, argv, "--verificar_modo=");
    const char* const casesFile = TakeOption(argc, argv, "--verificar_casos=");
    const char* const only = TakeOption(argc, argv, "--verificar_caso=");
    const char* const limit = TakeOption(argc, argv, "--verificar_limite=");
    const char* const hiddenFile = TakeOption(argc, argv, "--verificar_ocultos=");

    if (channel == nullptr || mode == nullptr) {
        testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
#if defined(VERIFICADOR_POSIX)
    const int fd = std::atoi(channel);
#else
    const int fd = _open(channel, _O_WRONLY | _O_APPEND | _O_BINARY);
#endif
    const bool recording = std::strcmp(mode, "registro") == 0;
    OpenChannel(fd, recording ? ChannelMode::Record : ChannelMode::Run);

    std::vector<Case> cases;
    if (recording && hiddenFile != nullptr) {
        std::vector<HiddenCase> hidden;
        std::string error;
        if (!ReadHiddenCases(hiddenFile, hidden, error)) {
            Report({"erro", error});
            return 2;
        }
        SetHiddenCases(hidden);
    } else if (!recording && casesFile != nullptr) {
        cases = ReadCases(casesFile);
    }

    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new Markers);
    if (recording) {
        return RUN_ALL_TESTS();
    }
    if (only != nullptr) {
        for (const Case& c : cases) {
            if (c.number == only) {
                RunOnly(c.name);
                return RUN_ALL_TESTS();
            }
        }
        return 2;
    }
#if defined(VERIFICADOR_POSIX)
    const rlim_t seconds = limit == nullptr ? 0 : std::strtoul(limit, nullptr, 10);
    return Serve(cases, seconds);
#else
    static_cast<void>(limit);
    return 2;
#endif
}
