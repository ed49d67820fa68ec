// What a process of the student's may do once it is confined, for good,
// before it runs: the files it may reach (Landlock) and the system calls it
// may make (a seccomp allow list). The kernel enforces both, on the process
// and on everything it starts, whatever user it runs as; nothing it does can
// lift them.
//
// The allow list holds what a compiler, a linker and a test program (with the
// sanitizers and their symbolizer) need, and nothing that signals, traces,
// limits or reads another process but the student's own: the calls that name
// a process are refused (EPERM) for the runner, its ancestors and their
// process groups, and Landlock keeps ptrace and /proc/<pid>/mem within the
// student's own processes, and from its ABI 6 signals too. A call that is not
// on the list fails with ENOSYS, as on a kernel that lacks it.
#ifndef JUIZ_CONFINAMENTO_H
#define JUIZ_CONFINAMENTO_H

#include <string>
#include <vector>

namespace juiz {

struct Confinement {
    std::vector<std::string> readable;  // files and folders read below each
    std::vector<std::string> runnable;  // programs run (and read) below each
    std::vector<std::string> writable;  // read, written, created and removed below each
    // Never signalled, traced or limited: process and thread ids and, as
    // negative numbers, process groups; -1 (every process) always.
    std::vector<long> protectedIds;
};

// What this kernel offers an unprivileged process.
struct Guards {
    int landlock = 0;      // Landlock's ABI version; 0 where there is none
    bool seccomp = false;  // a seccomp filter for this architecture
};

// Asked of the kernel, once, before anything runs.
Guards AvailableGuards();

// The folders any confined process reads and runs programs from: the
// system's, and the one a program named by an absolute path lives in, where
// it lies outside them (a compiler installed in a home folder).
std::vector<std::string> SystemFolders();
std::string InstallationOf(const std::string& program);
// A program's path: as given where it holds a "/", else the first match on PATH.
std::string FindProgram(const std::string& name);

// A confinement as the sandbox's limiter takes it on its command line
// (--ler, --rodar, --escrever and a path each), and read back from there.
std::vector<std::string> ConfinementArguments(const Confinement& confinement);
bool ReadConfinementArgument(const std::vector<std::string>& args, std::size_t& i,
                             Confinement& confinement);

// One instruction of a seccomp filter, laid out as the kernel's sock_filter.
struct FilterInstruction {
    unsigned short code;
    unsigned char jt;
    unsigned char jf;
    unsigned int k;
};

// A confinement made ready before a fork, so that the child only makes system
// calls: the filter assembled and the rules listed.
class PreparedConfinement {
public:
    PreparedConfinement() = default;
    PreparedConfinement(const Confinement& confinement, const Guards& guards);

    // In the child, after any change of user and just before exec: Landlock,
    // then the filter. False, with errno set, where a guard this kernel offers
    // could not be set: the child must not run the program then.
    bool Apply() const;

private:
    struct Rule {
        std::string path;
        unsigned long long access = 0;
    };
    int abi_ = 0;
    std::vector<Rule> rules_;
    std::vector<FilterInstruction> filter_;
};

}  // namespace juiz

#endif
