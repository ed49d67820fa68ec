// A check of hand-ins: for each, its files compiled and linked with the
// kit's tests, its cases run and judged against the manifest, its programs
// run, and the facts written for the report (resultados.cmake). One hand-in
// for a student's own check, a folder of them for a class; both cores busy
// across hand-ins, and a class's rows written in order as they are known.
#ifndef JUIZ_EXECUCAO_H
#define JUIZ_EXECUCAO_H

#include <string>
#include <vector>

namespace juiz {

// What the build script asks for, read from a plan file: one line per item,
// the fields separated by tabs (escaped as on the channel). In commands and
// paths, @ENTREGA@ stands for the hand-in's sources, @SAIDA@ for where its
// objects and programs go, @RESULTADOS@ for where its facts go and @NOME@ for
// its name.
struct Plan {
    std::string manifest;
    std::vector<std::string> removeAfterReading;  // secrets, gone before any student step
    int jobs = 1;
    std::string user;              // where the runner is root
    bool sandbox = false;          // "isolar sim" or "se_der": bubblewrap...
    bool sandboxRequired = false;  // ..."sim": never without it
    std::string only;              // one function
    double caseSeconds = 3;
    double stepSeconds = 30;
    long long memoryBytes = 2LL << 30;
    long long fileBytes = 16LL << 20;
    int processes = 64;                       // more than the user had when each step started
    std::vector<std::string> environment[2];  // plain, sanitizers
    std::vector<std::string> readOnly;        // seen by every sandbox
    std::vector<std::string> hidden;          // hidden from every sandbox
    std::vector<std::string> probe;           // the sanitizers' trial run; empty: none
    bool perCaseProcesses = false;            // no fork: a process per case

    struct Compile {
        std::string file;
        std::string variant;  // plain or san
        std::vector<std::string> argv;
        std::string directory;
    };
    std::vector<Compile> compiles;

    struct Executable {
        std::string name;     // testes_lista, testes_lista_san, listdrill
        std::string variant;  // plain or san
        std::string role;     // the test program's name, or the program's
        std::string path;
        std::vector<std::string> files;
        std::vector<std::string> argv;  // the link; empty when built already
        std::string directory;
    };
    std::vector<Executable> executables;

    struct Program {
        std::string name;
        std::string executable;
        std::vector<std::string> functions;  // those it calls
    };
    std::vector<Program> programs;

    std::vector<std::string> report;  // run after each hand-in, trusted
    // Run instead, where the runner refuses before anything of the student's
    // runs; @MOTIVO@ stands for its reason.
    std::vector<std::string> refusal;
};

bool ReadPlan(const std::string& path, Plan& plan, std::string& error);

struct HandInSource {
    std::string name;
    std::string sources;               // @ENTREGA@
    std::string output;                // @SAIDA@
    std::string results;               // @RESULTADOS@
    std::vector<std::string> missing;  // files not handed in
};

// Runs the plan for each hand-in. With a CSV path, each hand-in's report
// step is to leave a row in @RESULTADOS@/linha.csv, which is appended to the
// CSV in the hand-ins' order as soon as it and those before it are known.
// Returns false where the check itself could not be made.
bool CheckHandIns(const Plan& plan, const std::vector<HandInSource>& handIns,
                  const std::string& csv, const std::string& self, std::string& error);

}  // namespace juiz

#endif
