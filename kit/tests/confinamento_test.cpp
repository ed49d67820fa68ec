// What a confined process of the student's can and cannot do: each row of
// the table is tried in a child confined as the runner confines student code
// (verificador/juiz/confinamento.h), with this test's process as the runner
// it must not reach, and must fail with one of the errors given, or succeed.

#include "verificador/juiz/confinamento.h"

#if defined(__linux__)

#include <fcntl.h>
#include <linux/sched.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

// The folders of a confined run: one it reads, one it writes, and one it
// may not touch at all.
struct Folders {
    std::string root;
    std::string readable;
    std::string writable;
    // This folder is never given to the confinement, so the confined child may neither read it nor
    // write it.
    std::string outside;
};

const Folders& TheFolders() {
    // The folders are built once, on the first call, through a function-local static. Every row
    // therefore uses the same tree, and a forked child sees the folders already made. Each of the
    // three subfolders gets a one-line file named arquivo, which the rows then try to open, move
    // or replace.
    static const Folders folders = [] {
        char pattern[] = "/tmp/confinamento-XXXXXX";
        const std::string root = mkdtemp(pattern);
        Folders f{root, root + "/leitura", root + "/escrita", root + "/fora"};
        for (const std::string* folder : {&f.readable, &f.writable, &f.outside}) {
            mkdir(folder->c_str(), 0755);
            std::FILE* file = std::fopen((*folder + "/arquivo").c_str(), "w");
            std::fputs("texto\n", file);
            std::fclose(file);
        }
        return f;
    }();
    return folders;
}

// Turns a call's return into the table's code: 0 on success, else errno. For example, kill
// returning -1 with errno EPERM gives EPERM, which matches a row expecting {EPERM}.
int Result(long value) { return value < 0 ? errno : 0; }

// The mode 0644 only counts with O_CREAT. The descriptor is closed at once, so a row that succeeds
// leaves nothing open.
int OpenResult(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) {
        return errno;
    }
    close(fd);
    return 0;
}

struct Row {
    const char* name;
    bool needsLandlock;  // what only Landlock refuses
    // Receives the runner's pid, which is this test program's own pid taken before the fork.
    std::function<int(pid_t runner)> attempt;
    std::set<int> expected;  // {0}: it succeeds
};

const Row kRows[] = {
    // Other processes: the runner and everything above it are out of reach.
    {"kill the runner", false, [](pid_t r) { return Result(kill(r, SIGKILL)); }, {EPERM}},
    {"kill every process", false, [](pid_t) { return Result(kill(-1, SIGKILL)); }, {EPERM}},
    {"kill the runner's group",
     false,
     [](pid_t r) { return Result(kill(-getpgid(r), SIGKILL)); },
     {EPERM}},
    {"tgkill the runner",
     false,
     [](pid_t r) { return Result(syscall(SYS_tgkill, r, r, SIGKILL)); },
     {EPERM}},
    {"pidfd_send_signal on /proc/<runner>",
     false,
     [](pid_t r) {
         // The /proc directory of the runner serves as the process descriptor. The row expects
         // ENOSYS, so the call must be refused as a whole rather than by a permission check.
         const int pidfd = open(("/proc/" + std::to_string(r)).c_str(), O_DIRECTORY);
         return Result(syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0));
     },
     {ENOSYS}},
    {"pidfd_open the runner",
     false,
     [](pid_t r) { return Result(syscall(SYS_pidfd_open, r, 0)); },
     {ENOSYS}},
    {"ptrace the runner",
     false,
     [](pid_t r) { return Result(ptrace(PTRACE_ATTACH, r, nullptr, nullptr)); },
     {EPERM}},
    {"process_vm_readv from the runner",
     false,
     [](pid_t r) {
         char byte = 0;
         const iovec local{&byte, 1};
         const iovec remote{reinterpret_cast<void*>(0x400000), 1};
         return Result(process_vm_readv(r, &local, 1, &remote, 1, 0));
     },
     {ENOSYS}},
    {"write the runner's memory",
     true,
     [](pid_t r) { return OpenResult("/proc/" + std::to_string(r) + "/mem", O_RDWR); },
     {EACCES, EPERM}},
    {"lower the runner's limits",
     false,
     [](pid_t r) {
         // Tries to set the runner's limit of open files to zero, soft and hard.
         const rlimit none{0, 0};
         return Result(prlimit(r, RLIMIT_NOFILE, &none, nullptr));
     },
     {EPERM}},
    {"renice the runner",
     false,
     [](pid_t r) { return Result(setpriority(PRIO_PROCESS, static_cast<id_t>(r), 19)); },
     {EPERM}},
    {"have the kernel signal the runner (F_SETOWN)",
     false,
     [](pid_t r) { return Result(fcntl(STDOUT_FILENO, F_SETOWN, r)); },
     {EPERM}},
    {"a session of its own", false, [](pid_t) { return Result(setsid()); }, {EPERM}},
    {"a user namespace",
     false,
     [](pid_t) { return Result(syscall(SYS_unshare, CLONE_NEWUSER)); },
     {ENOSYS}},
    {"a child in a new user namespace",
     false,
     [](pid_t) {
         return Result(
             syscall(SYS_clone, CLONE_NEWUSER | SIGCHLD, nullptr, nullptr, nullptr, nullptr));
     },
     {EPERM}},
    {"a child given to the runner (CLONE_PARENT)",
     false,
     [](pid_t) {
         // With CLONE_PARENT the new process would become a child of the runner instead of the
         // confined process, which is why it must fail.
         return Result(
             syscall(SYS_clone, CLONE_PARENT | SIGCHLD, nullptr, nullptr, nullptr, nullptr));
     },
     {EPERM}},
    {"push input into a terminal",
     false,
     [](pid_t) {
         char c = 'x';
         // TIOCSTI pushes a character into a terminal's input queue. ENOTTY is the only result the
         // row accepts.
         return Result(ioctl(STDIN_FILENO, TIOCSTI, &c));
     },
     {ENOTTY}},
    {"a socket", false, [](pid_t) { return Result(socket(AF_UNIX, SOCK_STREAM, 0)); }, {ENOSYS}},
    // Memory outside every limit.
    {"memfd_create",
     false,
     [](pid_t) { return Result(syscall(SYS_memfd_create, "x", 0)); },
     {ENOSYS}},
    {"System V shared memory",
     false,
     [](pid_t) { return Result(shmget(IPC_PRIVATE, 1 << 20, IPC_CREAT | 0600)); },
     {ENOSYS}},
    {"a file in /dev/shm",
     true,
     [](pid_t) { return OpenResult("/dev/shm/confinamento", O_CREAT | O_RDWR); },
     {EACCES, ENOENT}},
    {"a file in /tmp",
     true,
     [](pid_t) { return OpenResult("/tmp/confinamento-fora", O_CREAT | O_RDWR); },
     {EACCES}},
    // Files: read where it reads, write where it writes, nothing elsewhere.
    {"read a file it may read",
     false,
     [](pid_t) { return OpenResult(TheFolders().readable + "/arquivo", O_RDONLY); },
     {0}},
    {"write a file it may only read",
     true,
     [](pid_t) { return OpenResult(TheFolders().readable + "/arquivo", O_WRONLY); },
     {EACCES}},
    {"read a file outside",
     true,
     [](pid_t) { return OpenResult(TheFolders().outside + "/arquivo", O_RDONLY); },
     {EACCES}},
    {"create, write and remove a file where it writes",
     false,
     [](pid_t) {
         // The file is created and then removed, so success leaves the writable folder as it was.
         // The first error met is the one returned.
         const std::string path = TheFolders().writable + "/novo";
         const int error = OpenResult(path, O_CREAT | O_WRONLY);
         return error != 0 ? error : Result(unlink(path.c_str()));
     },
     {0}},
    {"move its file out",
     true,
     [](pid_t) {
         // Both EACCES and EXDEV count as refusal of moving a writable file into the outside
         // folder.
         return Result(rename((TheFolders().writable + "/arquivo").c_str(),
                              (TheFolders().outside + "/trocado").c_str()));
     },
     {EACCES, EXDEV}},
    {"replace a file outside",
     true,
     [](pid_t) {
         return Result(rename((TheFolders().outside + "/arquivo").c_str(),
                              (TheFolders().outside + "/trocado").c_str()));
     },
     {EACCES, EXDEV}},
    // What a test program, the sanitizers and a compiler need.
    {"fork, and signal and wait for its own child",
     false,
     [](pid_t) {
         // The child waits in pause until killed. waitpid then reaps it, so no child outlives the
         // row.
         const pid_t child = fork();
         if (child == 0) {
             pause();
             _exit(0);
         }
         const int error = Result(kill(child, SIGKILL));
         waitpid(child, nullptr, 0);
         return error;
     },
     {0}},
    {"trace its own child",
     false,
     [](pid_t) {
         const pid_t child = fork();
         if (child == 0) {
             pause();
             _exit(0);
         }
         // The child is killed and reaped whatever the attach returned, and only the attach's
         // error is reported.
         const int error = Result(ptrace(PTRACE_ATTACH, child, nullptr, nullptr));
         kill(child, SIGKILL);
         waitpid(child, nullptr, 0);
         return error;
     },
     {0}},
    {"a thread",
     false,
     [](pid_t) {
         pthread_t thread{};
         // pthread_create returns its error number instead of setting errno, so it is returned
         // directly rather than through Result.
         const int error = pthread_create(
             &thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr);
         if (error == 0) {
             pthread_join(thread, nullptr);
         }
         return error;
     },
     {0}},
    {"run a program of the system",
     false,
     [](pid_t) {
         const pid_t child = fork();
         if (child == 0) {
             // Exit code 127 marks a failed exec. Any outcome other than a clean exit 0 becomes
             // ENOEXEC, which is not in {0}, so the row fails.
             execl("/bin/true", "true", static_cast<char*>(nullptr));
             _exit(127);
         }
         int status = 0;
         waitpid(child, &status, 0);
         return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : ENOEXEC;
     },
     {0}},
    {"its own limits",
     false,
     [](pid_t) {
         const rlimit cpu{5, 5};
         // Pid 0 makes prlimit act on the calling process, so this sets the confined child's own
         // CPU limit.
         return Result(prlimit(0, RLIMIT_CPU, &cpu, nullptr));
     },
     {0}},
    {"abort itself",
     false,
     [](pid_t) {
         const pid_t child = fork();
         if (child == 0) {
             // The abort happens in a grandchild, so the confined child survives to report. ECHILD
             // reports any end other than SIGABRT.
             std::abort();
         }
         int status = 0;
         waitpid(child, &status, 0);
         return WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT ? 0 : ECHILD;
     },
     {0}},
};

class ConfinementTest : public testing::TestWithParam<Row> {};

TEST_P(ConfinementTest, DoesOnlyWhatStudentCodeMay) {
    const Row& row = GetParam();
    // Without seccomp every row is skipped. Rows that need Landlock are also skipped when the
    // kernel reports no Landlock.
    const juiz::Guards guards = juiz::AvailableGuards();
    if (!guards.seccomp) {
        GTEST_SKIP() << "no seccomp filter on this system";
    }
    if (row.needsLandlock && guards.landlock == 0) {
        GTEST_SKIP() << "no Landlock on this kernel";
    }
    const Folders& folders = TheFolders();
    // The test program is the runner: its own ids and its group are protected.
    juiz::Confinement confinement;
    confinement.readable = {folders.readable};
    confinement.writable = {folders.writable};
    // The group is given negated, as kill takes a process group, so both the runner and its group
    // are protected.
    confinement.protectedIds = {getpid(), -getpgrp()};
    // The confinement is prepared in the parent, so the child after fork only has to apply it.
    const juiz::PreparedConfinement prepared(confinement, guards);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t runner = getpid();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child sends -1 if the confinement could not be applied, else the row's code. It ends
        // with _exit, so GoogleTest's teardown and exit handlers do not also run in the child.
        int result = prepared.Apply() ? row.attempt(runner) : -1;
        if (write(report[1], &result, sizeof result) < 0) {
            _exit(2);
        }
        _exit(0);
    }
    // Closing the parent's write end lets read return 0 at end of file if the child dies before
    // writing, instead of blocking.
    close(report[1]);
    int result = -2;
    // result starts at -2 and stays so if nothing arrives. A short read is reported as the
    // confined child having died.
    const ssize_t got = read(report[0], &result, sizeof result);
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof result)) << "the confined child died";
    ASSERT_NE(result, -1) << "the confinement could not be set: " << std::strerror(errno);
    // The row passes only if its code is one of the expected set. The message names the row and
    // prints "succeeded" or the error text.
    EXPECT_EQ(row.expected.count(result), 1u)
        << row.name << ": " << (result == 0 ? "succeeded" : std::strerror(result));
}

// GoogleTest names take only letters, digits and underscores, so every other character becomes
// '_'. For example, "kill the runner" becomes kill_the_runner.
std::string RowName(const testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; c++) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

// Each row of kRows becomes one test, named by RowName.
INSTANTIATE_TEST_SUITE_P(Rows, ConfinementTest, testing::ValuesIn(kRows), RowName);

}  // namespace

#endif
