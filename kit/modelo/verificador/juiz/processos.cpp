#include "verificador/juiz/processos.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "verificador/juiz/texto.h"

#if defined(_WIN32)
#include "verificador/juiz/processos_windows.inc"
#else

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>

#if defined(__linux__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

extern char** environ;

namespace juiz {

double Now() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point origin = Clock::now();
    return std::chrono::duration<double>(Clock::now() - origin).count();
}

std::string SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        case SIGKILL:
            return "SIGKILL";
        case SIGXCPU:
            return "SIGXCPU";
        case SIGXFSZ:
            return "SIGXFSZ";
        case SIGTERM:
            return "SIGTERM";
        case SIGPIPE:
            return "SIGPIPE";
        case SIGSYS:
            return "SIGSYS";
        default:
            return "sinal " + std::to_string(signal);
    }
}

namespace {

// One line of /proc/<pid>/stat, as much of it as the runner needs.
struct ProcessInfo {
    long pid = 0;
    long parent = 0;
    long group = 0;
    long long residentPages = 0;
};

#if defined(__linux__)
bool ReadInfo(long pid, ProcessInfo& info) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat", 4096);
    // The command name, in parentheses, may hold spaces and parentheses.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return false;
    }
    const std::vector<std::string> fields = Split(stat.substr(close + 2), ' ');
    // From the state on: state ppid pgrp session tty tpgid flags minflt
    // cminflt majflt cmajflt utime stime cutime cstime priority nice threads
    // itrealvalue starttime vsize rss.
    if (fields.size() < 22) {
        return false;
    }
    info.pid = pid;
    info.parent = std::atol(fields[1].c_str());
    info.group = std::atol(fields[2].c_str());
    info.residentPages = std::atoll(fields[21].c_str());
    return true;
}

std::vector<ProcessInfo> AllProcesses() {
    std::vector<ProcessInfo> all;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return all;
    }
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        ProcessInfo info;
        if (pid > 0 && *end == '\0' && ReadInfo(pid, info)) {
            all.push_back(info);
        }
    }
    closedir(proc);
    return all;
}

// The processes below `root`, by their parents, and those of its process group.
std::vector<ProcessInfo> Tree(long root, const std::vector<ProcessInfo>& all) {
    std::set<long> members{root};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const ProcessInfo& p : all) {
            if (members.count(p.pid) == 0 && (members.count(p.parent) > 0 || p.group == root)) {
                members.insert(p.pid);
                grew = true;
            }
        }
    }
    std::vector<ProcessInfo> tree;
    for (const ProcessInfo& p : all) {
        if (members.count(p.pid) > 0) {
            tree.push_back(p);
        }
    }
    return tree;
}

// Outside a sandbox, the processes and threads a step's user may start
// besides the step's own.
constexpr int kOthersRoom = 512;

// Threads of the processes whose real user is `uid`.
int ThreadsOf(unsigned uid) {
    int threads = 0;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return 0;
    }
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
            continue;
        }
        const std::string status = ReadFile(std::string("/proc/") + entry->d_name + "/status");
        const std::size_t uidAt = status.find("\nUid:");
        const std::size_t threadsAt = status.find("\nThreads:");
        if (uidAt == std::string::npos || threadsAt == std::string::npos) {
            continue;
        }
        if (std::strtoul(status.c_str() + uidAt + 5, nullptr, 10) == uid) {
            threads += std::atoi(status.c_str() + threadsAt + 9);
        }
    }
    closedir(proc);
    return threads;
}

// The ids student code may not signal or trace: this process's, its
// ancestors' and their threads', and their process groups' as negative ids.
std::vector<long> ProtectedIds() {
    std::set<long> ids{-1};
    for (long pid = getpid(); pid > 1;) {
        ProcessInfo info;
        if (!ReadInfo(pid, info)) {
            break;
        }
        ids.insert(pid);
        if (info.group > 1) {
            ids.insert(-info.group);
        }
        if (DIR* tasks = opendir(("/proc/" + std::to_string(pid) + "/task").c_str())) {
            while (dirent* entry = readdir(tasks)) {
                const long tid = std::atol(entry->d_name);
                if (tid > 0) {
                    ids.insert(tid);
                }
            }
            closedir(tasks);
        }
        pid = info.parent;
    }
    return {ids.begin(), ids.end()};
}

// A seccomp filter that refuses (EPERM) to signal, trace or read the memory
// of the protected ids, so that student code can neither kill the runner and
// what started it (kill(-1), kill(getppid())) nor change them. Empty where
// the architecture is not one it knows.
std::vector<sock_filter> GuardFilter(const std::vector<long>& ids) {
#if defined(__x86_64__)
    const __u32 arch = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
    const __u32 arch = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
    const __u32 arch = AUDIT_ARCH_AARCH64;
#elif defined(__arm__)
    const __u32 arch = AUDIT_ARCH_ARM;
#elif defined(__riscv) && __riscv_xlen == 64
    const __u32 arch = AUDIT_ARCH_RISCV64;
#else
    return {};
#endif
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    return {};
#endif
    // Each guarded call and the argument that names the target.
    std::vector<std::pair<long, int> > calls = {
        {SYS_kill, 0},
        {SYS_tkill, 0},
        {SYS_tgkill, 0},
        {SYS_rt_sigqueueinfo, 0},
        {SYS_rt_tgsigqueueinfo, 0},
        {SYS_ptrace, 1},
        {SYS_process_vm_readv, 0},
        {SYS_process_vm_writev, 0},
    };
#if defined(SYS_pidfd_open)
    calls.push_back({SYS_pidfd_open, 0});
#endif
    const __u32 deny = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);
    const auto n = static_cast<unsigned>(ids.size());
    // A block per call: load its argument, compare it with each id.
    const unsigned blockSize = 1 + n + 2;

    std::vector<sock_filter> filter;
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, deny));
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
#if defined(__x86_64__)
    // The x32 calls, numbered from 0x40000000: none is needed.
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, deny));
#endif
    const auto count = static_cast<unsigned>(calls.size());
    for (unsigned i = 0; i < count; i++) {
        // From this jump to block i: the jumps left, the allow, the blocks before.
        const unsigned offset = (count - i - 1) + 1 + i * blockSize;
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(calls[i].first),
                                  static_cast<__u8>(offset), 0));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    for (const auto& call : calls) {
        filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                                  static_cast<__u32>(offsetof(seccomp_data, args) +
                                                     8 * static_cast<unsigned>(call.second))));
        for (unsigned j = 0; j < n; j++) {
            filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(ids[j]),
                                      static_cast<__u8>(n - j), 0));
        }
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, deny));
    }
    // Every jump fits in the 8 bits a jump has.
    if (count + (count - 1) * blockSize > 255) {
        return {};
    }
    return filter;
}
#endif

void SetLimit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
}

// Writes errno on the pipe and ends: the child could not become the program.
[[noreturn]] void Fail(int fd) {
    const int error = errno;
    if (write(fd, &error, sizeof error) < 0) {
        _exit(127);
    }
    _exit(127);
}

void CloseFrom(int first) {
#if defined(SYS_close_range)
    if (syscall(SYS_close_range, first, ~0u, 0) == 0) {
        return;
    }
#endif
    for (int fd = first; fd < 1024; fd++) {
        close(fd);
    }
}

// The bwrap command line for a sandboxed run: the system's folders read-only,
// the paths asked for, /tmp private, no network, its own PID namespace.
std::vector<std::string> SandboxArguments(const Sandbox& sandbox) {
    std::vector<std::string> args = {
        "bwrap", "--unshare-all", "--die-with-parent", "--new-session", "--proc", "/proc",
        "--dev", "/dev",          "--tmpfs",           "/tmp"};
    for (const char* path :
         {"/usr", "/etc", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/opt"}) {
        char target[4096];
        const ssize_t length = readlink(path, target, sizeof target - 1);
        if (length > 0) {
            args.insert(args.end(), {"--symlink", std::string(target, length), path});
        } else if (FileExists(path)) {
            args.insert(args.end(), {"--ro-bind", path, path});
        }
    }
    // Each path asked for, in order of depth, so that one inside another is
    // mounted over it: a hand-in's own folder stays visible inside a hidden
    // folder of the class (whose other hand-ins it must not see).
    struct Mount {
        std::string path;
        int kind;  // 0 read-only, 1 writable, 2 hidden
    };
    std::vector<Mount> mounts;
    for (const std::string& path : sandbox.readOnly) {
        mounts.push_back({path, 0});
    }
    for (const std::string& path : sandbox.writable) {
        mounts.push_back({path, 1});
    }
    for (const std::string& path : sandbox.hidden) {
        mounts.push_back({path, 2});
    }
    std::stable_sort(mounts.begin(), mounts.end(), [](const Mount& a, const Mount& b) {
        return std::count(a.path.begin(), a.path.end(), '/') <
               std::count(b.path.begin(), b.path.end(), '/');
    });
    for (const Mount& m : mounts) {
        struct stat info {};
        if (m.kind == 0) {
            args.insert(args.end(), {"--ro-bind", m.path, m.path});
        } else if (m.kind == 1) {
            args.insert(args.end(), {"--bind", m.path, m.path});
        } else if (stat(m.path.c_str(), &info) == 0) {
            // A folder hidden is an empty one; a file, an empty file.
            args.insert(args.end(),
                        S_ISDIR(info.st_mode)
                            ? std::initializer_list<std::string>{"--tmpfs", m.path}
                            : std::initializer_list<std::string>{"--ro-bind", "/dev/null", m.path});
        }
    }
    args.insert(args.end(), {"--chdir", sandbox.directory.empty() ? "/tmp" : sandbox.directory});
    return args;
}

}  // namespace

struct Runner::Child {
    Id id = 0;
    pid_t pid = -1;
    int channel = -1;
    int input = -1;
    int sandboxStatus = -1;  // what the limiter inside a sandbox says of the run
    std::string pending;
    double start = 0;
    double deadline = 0;
    long long resident = 0;
    bool reaped = false;
    int status = 0;
    double cpu = 0;
    Ending ending;
};

Runner::Runner(const std::string& user) {
    signal(SIGPIPE, SIG_IGN);
#if defined(__linux__)
    // Whatever a run leaves behind, detached or not, comes back here, to be
    // stopped; and nothing student code runs can look into this process.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    prctl(PR_SET_DUMPABLE, 0);
    protectedIds_ = ProtectedIds();
#endif
    if (geteuid() == 0) {
        root_ = true;
        userName_ = user.empty() ? "nobody" : user;
        char* end = nullptr;
        const unsigned long number = std::strtoul(userName_.c_str(), &end, 10);
        if (const passwd* entry = getpwnam(userName_.c_str())) {
            uid_ = entry->pw_uid;
            gid_ = entry->pw_gid;
            known_ = true;
        } else if (!userName_.empty() && *end == '\0') {
            // A user id with no name, as a container may run: its own group.
            uid_ = static_cast<unsigned>(number);
            gid_ = uid_;
            known_ = true;
        }
        drop_ = uid_ != 0;
    }
}

Runner::~Runner() { StopAll(); }

bool Runner::DropsPrivileges() const { return drop_; }

void Runner::GiveTo(const std::string& path) const {
    if (drop_ && chown(path.c_str(), uid_, gid_) != 0) {
        return;
    }
}

int Runner::Running() const { return static_cast<int>(children_.size()); }

Runner::Id Runner::Start(const Launch& launch) {
    auto* child = new Child;
    child->id = next_++;
    child->start = Now();
    child->deadline = launch.limits.wallSeconds > 0 ? child->start + launch.limits.wallSeconds : 0;
    child->resident = launch.limits.residentBytes;
    children_.push_back(child);

    std::vector<std::string> argv = launch.argv;
    for (std::string& arg : argv) {
        arg = ReplaceAll(arg, "@CANAL@", "3");
    }
    const bool asStudent = launch.asStudent;
    if (launch.sandbox.on) {
        std::vector<std::string> wrapped = SandboxArguments(launch.sandbox);
        wrapped.insert(wrapped.end(),
                       {"--", self_, "limitar", std::to_string(launch.limits.processes), "--"});
        wrapped.insert(wrapped.end(), argv.begin(), argv.end());
        argv = wrapped;
    }
    std::vector<char*> args;
    for (std::string& arg : argv) {
        args.push_back(&arg[0]);
    }
    args.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; variable++) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& mine : launch.environment) {
            replaced = replaced || mine.substr(0, mine.find('=')) == name;
        }
        if (!replaced) {
            environment.push_back(entry);
        }
    }
    environment.insert(environment.end(), launch.environment.begin(), launch.environment.end());
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(&entry[0]);
    }
    envp.push_back(nullptr);

    int processes = 0;
#if defined(__linux__)
    if (launch.limits.processes > 0 && !launch.sandbox.on) {
        // Outside a sandbox the count is the whole user's: what the user had
        // when the step started, what the step may add, and room for what the
        // user's other programs start meanwhile, or a desktop that opens a
        // window would make a correct case fail.
        const bool ownUser = !(drop_ && asStudent);
        const int used = ThreadsOf(ownUser ? getuid() : uid_);
        processes = used + launch.limits.processes + kOthersRoom;
        // Where the runner's own user is already bounded (a VPL jail gives
        // every process of the check 200), the step gets at most half of what
        // is left: a program that fills its count leaves room for the steps
        // beside it, or a link that cannot fork would read as the server's
        // failure.
        rlimit own{};
        if (ownUser && getrlimit(RLIMIT_NPROC, &own) == 0 && own.rlim_cur != RLIM_INFINITY &&
            own.rlim_cur > static_cast<rlim_t>(used)) {
            const rlim_t half =
                static_cast<rlim_t>(used) + (own.rlim_cur - static_cast<rlim_t>(used)) / 2;
            processes = static_cast<int>(std::min(static_cast<rlim_t>(processes), half));
        }
    }
    std::vector<sock_filter> filter;
    if (asStudent && !launch.sandbox.on) {
        filter = GuardFilter(protectedIds_);
    }
#else
    if (launch.limits.processes > 0) {
        processes = launch.limits.processes + 64;
    }
#endif

    unlink(launch.output.c_str());
    const int output =
        open(launch.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    int errors = output;
    if (!launch.error.empty() && output >= 0) {
        unlink(launch.error.c_str());
        errors =
            open(launch.error.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    }
    int channel[2] = {-1, -1};
    int input[2] = {-1, -1};
    int failure[2] = {-1, -1};
    int status[2] = {-1, -1};
    if (output < 0 || errors < 0 || (launch.channel && pipe(channel) != 0) ||
        (launch.input && pipe(input) != 0) || (launch.sandbox.on && pipe(status) != 0) ||
        pipe(failure) != 0) {
        child->ending.whyNot =
            std::string("não foi possível preparar a execução: ") + std::strerror(errno);
        child->reaped = true;
        for (int fd :
             {output, channel[0], channel[1], input[0], input[1], failure[0], failure[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        if (errors >= 0 && errors != output) {
            close(errors);
        }
        return child->id;
    }
    for (int fd : {channel[0], channel[1], input[0], input[1], failure[0], failure[1], status[0],
                   status[1]}) {
        if (fd >= 0) {
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    const pid_t runner = getpid();

    const pid_t pid = fork();
    if (pid == 0) {
        // The child: descriptors 0 to 4 set, every other one closed.
        setsid();
        const int devnull = launch.input ? input[0] : open("/dev/null", O_RDONLY);
        const int high[] = {fcntl(devnull, F_DUPFD_CLOEXEC, 100),
                            fcntl(output, F_DUPFD_CLOEXEC, 100),
                            launch.channel ? fcntl(channel[1], F_DUPFD_CLOEXEC, 100) : -1,
                            fcntl(failure[1], F_DUPFD_CLOEXEC, 100),
                            fcntl(errors, F_DUPFD_CLOEXEC, 100),
                            launch.sandbox.on ? fcntl(status[1], F_DUPFD_CLOEXEC, 100) : -1};
        dup2(high[0], 0);
        dup2(high[1], 1);
        dup2(high[4], 2);
        if (high[2] >= 0) {
            dup2(high[2], 3);
        }
        dup2(high[3], 4);
        fcntl(4, F_SETFD, FD_CLOEXEC);
        if (high[5] >= 0) {
            // For the limiter inside the sandbox: kept open through bwrap.
            dup2(high[5], 5);
        }
        CloseFrom(high[5] >= 0 ? 6 : 5);
        if (high[2] < 0) {
            close(3);
        }
        if (!launch.directory.empty() && chdir(launch.directory.c_str()) != 0) {
            Fail(4);
        }
        SetLimit(RLIMIT_CORE, 0);
        if (launch.limits.cpuSeconds > 0) {
            // SIGXCPU at the limit, and SIGKILL a second later for a program
            // that ignores it: the same second for both would kill first.
            const auto seconds = static_cast<rlim_t>(std::ceil(launch.limits.cpuSeconds));
            const rlimit cpu{seconds, seconds + 1};
            setrlimit(RLIMIT_CPU, &cpu);
        }
        if (launch.limits.addressBytes > 0) {
            SetLimit(RLIMIT_AS, static_cast<rlim_t>(launch.limits.addressBytes));
        }
        if (launch.limits.fileBytes > 0) {
            SetLimit(RLIMIT_FSIZE, static_cast<rlim_t>(launch.limits.fileBytes));
        }
        if (drop_ && asStudent) {
            if (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0) {
                Fail(4);
            }
        }
        if (processes > 0) {
            SetLimit(RLIMIT_NPROC, static_cast<rlim_t>(processes));
        }
        for (int number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) {
            signal(number, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
#if defined(__linux__)
        // Set after the change of user, which clears it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != runner) {
            _exit(127);
        }
        if (!filter.empty()) {
            sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
            prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
            prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
        }
#else
        static_cast<void>(runner);
#endif
        environ = envp.data();
        execvp(args[0], args.data());
        Fail(4);
    }

    close(output);
    if (errors != output) {
        close(errors);
    }
    close(failure[1]);
    if (launch.channel) {
        close(channel[1]);
        child->channel = channel[0];
        fcntl(child->channel, F_SETFL, O_NONBLOCK);
    }
    if (launch.input) {
        close(input[0]);
        child->input = input[1];
    }
    if (launch.sandbox.on) {
        close(status[1]);
        child->sandboxStatus = status[0];
    }
    if (pid < 0) {
        child->ending.whyNot = std::string("fork: ") + std::strerror(errno);
        child->reaped = true;
        close(failure[0]);
        return child->id;
    }
    child->pid = pid;
    int error = 0;
    ssize_t got = 0;
    while ((got = read(failure[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(failure[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        child->ending.whyNot = argv[0] + ": " + std::strerror(error);
    } else {
        child->ending.started = true;
    }
    return child->id;
}

void Runner::KillTree(Child* child) {
    if (child->pid <= 0) {
        return;
    }
#if defined(__linux__)
    // Until nothing is left: a process may fork while the tree is being killed.
    for (int round = 0; round < 50; round++) {
        const std::vector<ProcessInfo> tree = Tree(child->pid, AllProcesses());
        bool alive = false;
        for (const ProcessInfo& p : tree) {
            if (p.pid != child->pid || !child->reaped) {
                kill(static_cast<pid_t>(p.pid), SIGKILL);
                alive = alive || p.pid != child->pid;
            }
        }
        if (!child->reaped) {
            kill(child->pid, SIGKILL);
        }
        kill(-child->pid, SIGKILL);
        if (!alive) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
#else
    kill(-child->pid, SIGKILL);
    if (!child->reaped) {
        kill(child->pid, SIGKILL);
    }
#endif
}

void Runner::Stop(Id id) {
    for (Child* child : children_) {
        if (child->id == id && !child->reaped) {
            child->ending.stoppedByRunner = true;
            KillTree(child);
        }
    }
}

void Runner::Send(Id id, const std::string& text) {
    for (Child* child : children_) {
        if (child->id == id && child->input >= 0) {
            const char* data = text.data();
            std::size_t left = text.size();
            while (left > 0) {
                const ssize_t written = write(child->input, data, left);
                if (written < 0 && errno == EINTR) {
                    continue;
                }
                if (written <= 0) {
                    break;
                }
                data += written;
                left -= static_cast<std::size_t>(written);
            }
        }
    }
}

void Runner::CloseInput(Id id) {
    for (Child* child : children_) {
        if (child->id == id && child->input >= 0) {
            close(child->input);
            child->input = -1;
        }
    }
}

void Runner::SetDeadline(Id id, double seconds) {
    for (Child* child : children_) {
        if (child->id == id) {
            child->deadline = Now() + seconds;
        }
    }
}

void Runner::StopAll() {
    for (Child* child : children_) {
        if (!child->reaped) {
            KillTree(child);
        }
    }
    KillLeftBehind();
    for (Child* child : children_) {
        if (!child->reaped && child->pid > 0) {
            int status = 0;
            waitpid(child->pid, &status, 0);
        }
        if (child->channel >= 0) {
            close(child->channel);
        }
        if (child->input >= 0) {
            close(child->input);
        }
        if (child->sandboxStatus >= 0) {
            close(child->sandboxStatus);
        }
        delete child;
    }
    children_.clear();
}

void Runner::KillLeftBehind() {
#if defined(__linux__)
    const long self = getpid();
    for (int round = 0; round < 500; round++) {
        std::set<long> known;
        for (Child* child : children_) {
            known.insert(child->pid);
        }
        std::vector<pid_t> killed;
        for (const ProcessInfo& p : AllProcesses()) {
            if (p.parent == self && known.count(p.pid) == 0) {
                kill(static_cast<pid_t>(p.pid), SIGKILL);
                killed.push_back(static_cast<pid_t>(p.pid));
            }
        }
        if (killed.empty()) {
            return;
        }
        for (pid_t pid : killed) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
#endif
}

// The watches done now and then: deadlines, resident memory, and processes
// left behind and brought back here.
void Runner::Watch(std::vector<Event>& /*events*/) {
    const double now = Now();
    for (Child* child : children_) {
        if (!child->reaped && child->deadline > 0 && now > child->deadline) {
            child->ending.stoppedForTime = true;
            child->deadline = 0;
            KillTree(child);
        }
    }
#if defined(__linux__)
    if (now - lastScan_ < 0.1) {
        return;
    }
    lastScan_ = now;
    const std::vector<ProcessInfo> all = AllProcesses();
    const long pageBytes = sysconf(_SC_PAGESIZE);
    std::set<long> known;
    for (Child* child : children_) {
        known.insert(child->pid);
        if (child->reaped || child->resident <= 0) {
            continue;
        }
        long long pages = 0;
        for (const ProcessInfo& p : Tree(child->pid, all)) {
            pages += p.residentPages;
        }
        if (pages * pageBytes > child->resident) {
            child->ending.stoppedForMemory = true;
            KillTree(child);
        }
    }
    const long self = getpid();
    for (const ProcessInfo& p : all) {
        if (p.parent == self && known.count(p.pid) == 0) {
            kill(static_cast<pid_t>(p.pid), SIGKILL);
        }
    }
#endif
}

void Runner::Finish(Child* child, int status, double cpu, std::vector<Event>& events) {
    child->reaped = true;
    child->status = status;
    child->cpu = cpu;
    // What it left behind goes now, so that its channel ends.
    KillTree(child);
    Ending& ending = child->ending;
    ending.wallSeconds = Now() - child->start;
    ending.cpuSeconds = cpu;
    ending.signalled = WIFSIGNALED(status);
    ending.code = ending.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
    if (child->sandboxStatus >= 0) {
        // In a sandbox, the limiter inside knows how the program ended and
        // the CPU time it used: "sinal 24 3000000" or "saiu 0 1200".
        char text[128] = {};
        const ssize_t got = read(child->sandboxStatus, text, sizeof text - 1);
        close(child->sandboxStatus);
        child->sandboxStatus = -1;
        char how[16] = {};
        int code = 0;
        long long microseconds = 0;
        if (got > 0 && std::sscanf(text, "%15s %d %lld", how, &code, &microseconds) == 3) {
            ending.signalled = std::strcmp(how, "sinal") == 0;
            ending.code = code;
            ending.cpuSeconds = static_cast<double>(microseconds) / 1e6;
        }
    }
    static_cast<void>(events);
}

std::vector<Runner::Event> Runner::Wait(int milliseconds) {
    std::vector<Event> events;
    std::vector<pollfd> polled;
    for (Child* child : children_) {
        if (child->channel >= 0) {
            polled.push_back(pollfd{child->channel, POLLIN, 0});
        }
    }
    bool anyReaped = false;
    for (Child* child : children_) {
        anyReaped = anyReaped || child->reaped;
    }
    if (!polled.empty()) {
        poll(polled.data(), polled.size(), anyReaped ? 0 : milliseconds);
    } else if (!anyReaped) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    // The channels, a line at a time.
    for (Child* child : children_) {
        if (child->channel < 0) {
            continue;
        }
        char block[65536];
        while (true) {
            const ssize_t got = read(child->channel, block, sizeof block);
            if (got > 0) {
                child->pending.append(block, static_cast<std::size_t>(got));
                continue;
            }
            if (got == 0) {
                close(child->channel);
                child->channel = -1;
            }
            break;
        }
        std::size_t start = 0;
        for (std::size_t end; (end = child->pending.find('\n', start)) != std::string::npos;
             start = end + 1) {
            events.push_back(
                Event{Event::Line, child->id, child->pending.substr(start, end - start), Ending{}});
        }
        child->pending.erase(0, start);
    }

    // Ends.
    while (true) {
        int status = 0;
        rusage usage{};
        const pid_t pid = wait4(-1, &status, WNOHANG, &usage);
        if (pid <= 0) {
            break;
        }
        const double cpu =
            static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        for (Child* child : children_) {
            if (child->pid == pid && !child->reaped) {
                Finish(child, status, cpu, events);
            }
        }
    }
    Watch(events);

    // A run ends once its channel has ended too; a channel still held open by
    // nothing alive is given a moment.
    for (auto it = children_.begin(); it != children_.end();) {
        Child* child = *it;
        if (child->reaped && child->channel >= 0 && Now() - child->start > 0 &&
            child->ending.wallSeconds + child->start + 1.0 < Now()) {
            close(child->channel);
            child->channel = -1;
        }
        if (child->reaped && child->channel < 0) {
            if (!child->pending.empty()) {
                events.push_back(Event{Event::Line, child->id, child->pending, Ending{}});
            }
            events.push_back(Event{Event::End, child->id, "", child->ending});
            if (child->input >= 0) {
                close(child->input);
            }
            if (child->sandboxStatus >= 0) {
                close(child->sandboxStatus);
            }
            delete child;
            it = children_.erase(it);
        } else {
            ++it;
        }
    }
    return events;
}

int UsableCpus() {
    int cpus = 1;
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        cpus = std::max(1, CPU_COUNT(&set));
    }
    // A cgroup's quota: cgroup v2's cpu.max ("max 100000" or "50000 100000"),
    // or v1's cpu.cfs_quota_us over cpu.cfs_period_us.
    const std::string groups = ReadFile("/proc/self/cgroup", 65536);
    for (const std::string& line : Split(groups, '\n')) {
        const std::vector<std::string> parts = Split(line, ':');
        if (parts.size() < 3) {
            continue;
        }
        double quota = -1;
        double period = 0;
        if (parts[0] == "0" && parts[1].empty()) {
            const std::vector<std::string> max =
                Split(Trim(ReadFile("/sys/fs/cgroup" + parts[2] + "/cpu.max", 256)), ' ');
            if (max.size() == 2 && max[0] != "max") {
                quota = std::atof(max[0].c_str());
                period = std::atof(max[1].c_str());
            }
        } else if (parts[1].find("cpu") != std::string::npos) {
            for (const char* mount : {"/sys/fs/cgroup/cpu,cpuacct", "/sys/fs/cgroup/cpu"}) {
                const std::string base = std::string(mount) + parts[2];
                const std::string q = Trim(ReadFile(base + "/cpu.cfs_quota_us", 64));
                if (!q.empty()) {
                    quota = std::atof(q.c_str());
                    period = std::atof(Trim(ReadFile(base + "/cpu.cfs_period_us", 64)).c_str());
                    break;
                }
            }
        }
        if (quota > 0 && period > 0) {
            cpus = std::min(cpus, std::max(1, static_cast<int>(std::ceil(quota / period))));
        }
    }
#else
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    cpus = online > 0 ? static_cast<int>(online) : 1;
#endif
    return cpus;
}

}  // namespace juiz

#endif
