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
    long session = 0;
    long threads = 0;
    long long residentPages = 0;
    bool zombie = false;
};

#if defined(__linux__)
// What /proc/<pid>/stat says of a process. Read thousands of times a minute,
// for every process there is: a plain read into a buffer, parsed in place.
bool ReadInfo(long pid, ProcessInfo& info) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char stat[1024];
    const ssize_t got = read(fd, stat, sizeof stat - 1);
    close(fd);
    if (got <= 0) {
        return false;
    }
    stat[got] = '\0';
    // The command name, in parentheses, may hold spaces and parentheses.
    const char* p = std::strrchr(stat, ')');
    if (p == nullptr || p[1] != ' ') {
        return false;
    }
    p += 2;
    // From the state on: state ppid pgrp session tty tpgid flags minflt
    // cminflt majflt cmajflt utime stime cutime cstime priority nice threads
    // itrealvalue starttime vsize rss.
    long long fields[22] = {};
    const char state = *p;
    for (int i = 1; i < 22; i++) {
        p = std::strchr(p, ' ');
        if (p == nullptr) {
            return false;
        }
        fields[i] = std::strtoll(++p, nullptr, 10);
    }
    info.pid = pid;
    info.zombie = state == 'Z';
    info.parent = static_cast<long>(fields[1]);
    info.group = static_cast<long>(fields[2]);
    info.session = static_cast<long>(fields[3]);
    info.threads = static_cast<long>(fields[17]);
    info.residentPages = fields[21];
    return true;
}

// The pid a process has in its own PID namespace: the last of NSpid.
long InnerPid(long pid) {
    const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status", 4096);
    const std::size_t at = status.find("\nNSpid:");
    if (at == std::string::npos) {
        return pid;
    }
    const std::size_t end = status.find('\n', at + 1);
    const std::vector<std::string> ids = Split(Trim(status.substr(at + 7, end - at - 7)), '\t');
    return ids.empty() ? pid : std::atol(ids.back().c_str());
}

// Processes the kernel has killed for want of memory since it started.
long long OutOfMemoryKills() {
    const std::string vmstat = ReadFile("/proc/vmstat", 1 << 16);
    const std::size_t at = vmstat.find("\noom_kill ");
    return at == std::string::npos ? 0 : std::atoll(vmstat.c_str() + at + 10);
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

// The processes below `root`, by their parents, and those of its process group
// and of its session: a run's first process leads a session of its own, which
// student code cannot leave (setsid is refused), so that nothing it starts
// escapes the run's tree by leaving its parent or its group.
std::vector<ProcessInfo> Tree(long root, const std::vector<ProcessInfo>& all) {
    std::set<long> members{root};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const ProcessInfo& p : all) {
            if (members.count(p.pid) == 0 &&
                (members.count(p.parent) > 0 || p.group == root || p.session == root)) {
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
// besides the step's own: a desktop's, or those of other programs that run
// as nobody.
constexpr int kOthersRoom = 512;

// Tasks a test program never reaches (it has one thread, and the sanitizers
// add a tracer or a symbolizer for a moment), and how near its user's count
// a user counts as full: forks fail there, and processes come and go.
constexpr long kMoreThanATestNeeds = 8;
constexpr int kUserSlack = 4;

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

// Whether this bwrap sizes a tmpfs (--size, from bubblewrap 0.7): asked once.
bool SandboxSizesTmpfs() {
    static const bool sizes = [] {
        std::FILE* help = popen("bwrap --help 2>&1", "r");
        if (help == nullptr) {
            return false;
        }
        std::string text;
        char block[4096];
        for (std::size_t got; (got = std::fread(block, 1, sizeof block, help)) > 0;) {
            text.append(block, got);
        }
        pclose(help);
        return text.find("--size") != std::string::npos;
    }();
    return sizes;
}

// The bwrap command line for a sandboxed run: the system's folders read-only,
// the paths asked for, /tmp private, no network, its own PID namespace.
std::vector<std::string> SandboxArguments(const Sandbox& sandbox) {
    std::vector<std::string> args = {
        "bwrap", "--unshare-all", "--die-with-parent", "--new-session", "--proc", "/proc",
        "--dev", "/dev",          "--remount-ro",      "/dev"};
    if (SandboxSizesTmpfs()) {
        args.insert(args.end(), {"--size", "16777216"});
    }
    args.insert(args.end(), {"--tmpfs", "/tmp"});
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
            // A path that is not there is not there inside either.
            args.insert(args.end(), {"--ro-bind-try", m.path, m.path});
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
    int ended = -1;          // a pidfd, readable once the process has ended (-1: none)
    bool sandboxed = false;  // in a PID namespace of its own
    std::string pending;
    double start = 0;
    double deadline = 0;
    long long resident = 0;
    int processes = 0;               // of its tree, watched (0: not watched)
    int userProcesses = 0;           // its user's whole count, set outside a sandbox (0: none)
    unsigned user = 0;               // whose count that is
    long long outOfMemoryKills = 0;  // the system's count when it started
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
    guards_ = AvailableGuards();
    if (geteuid() == 0) {
        root_ = true;
        // Ahead of the student's processes, which may be many, at the CPUs
        // they share: the watches that stop them must run.
        setpriority(PRIO_PROCESS, 0, -5);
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

std::vector<std::string> Runner::Unreadable(const std::vector<std::string>& paths) const {
    std::vector<std::string> unreadable;
    if (!drop_) {
        return unreadable;
    }
    int report[2];
    if (pipe(report) != 0) {
        return unreadable;
    }
    // What is there, and which is a folder, as this user sees it.
    std::vector<int> kinds;
    for (const std::string& path : paths) {
        struct stat info {};
        kinds.push_back(stat(path.c_str(), &info) != 0 ? 0 : S_ISDIR(info.st_mode) ? 2 : 1);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        if (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0) {
            _exit(1);
        }
        for (std::size_t i = 0; i < paths.size(); i++) {
            if (kinds[i] != 0 &&
                access(paths[i].c_str(), kinds[i] == 2 ? R_OK | X_OK : R_OK) != 0) {
                const std::string line = std::to_string(i) + "\n";
                if (write(report[1], line.data(), line.size()) < 0) {
                    _exit(1);
                }
            }
        }
        _exit(0);
    }
    close(report[1]);
    std::string said;
    char block[4096];
    for (ssize_t got; (got = read(report[0], block, sizeof block)) > 0;) {
        said.append(block, static_cast<std::size_t>(got));
    }
    close(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    for (const std::string& line : Split(said, '\n')) {
        if (!line.empty()) {
            unreadable.push_back(paths[static_cast<std::size_t>(std::atoi(line.c_str()))]);
        }
    }
    return unreadable;
}

int Runner::Running() const { return static_cast<int>(children_.size()); }

Runner::Id Runner::Start(const Launch& launch) {
    auto* child = new Child;
    child->id = next_++;
    child->start = Now();
    child->deadline = launch.limits.wallSeconds > 0 ? child->start + launch.limits.wallSeconds : 0;
    child->resident = launch.limits.residentBytes;
    child->processes = launch.limits.processes;
    child->sandboxed = launch.sandbox.on;
#if defined(__linux__)
    child->outOfMemoryKills = OutOfMemoryKills();
#endif
    children_.push_back(child);

    std::vector<std::string> argv = launch.argv;
    for (std::string& arg : argv) {
        arg = ReplaceAll(arg, "@CANAL@", "3");
    }
    const bool asStudent = launch.asStudent;
    if (launch.sandbox.on) {
        std::vector<std::string> wrapped = SandboxArguments(launch.sandbox);
        wrapped.insert(wrapped.end(),
                       {"--", self_, "limitar", std::to_string(launch.limits.processes)});
        if (asStudent) {
            const std::vector<std::string> confined = ConfinementArguments(launch.confinement);
            wrapped.insert(wrapped.end(), confined.begin(), confined.end());
        }
        wrapped.push_back("--");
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
        child->userProcesses = processes;
        child->user = ownUser ? getuid() : uid_;
    }
    // Inside a sandbox, its limiter confines the program.
    const bool confine = asStudent && !launch.sandbox.on;
    PreparedConfinement confinement;
    if (confine) {
        Confinement c = launch.confinement;
        c.protectedIds = protectedIds_;
        confinement = PreparedConfinement(c, guards_);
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
        // Not the runner's own priority.
        if (root_) {
            setpriority(PRIO_PROCESS, 0, 0);
        }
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
        if (confine && !confinement.Apply()) {
            Fail(4);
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
#if defined(SYS_pidfd_open)
    // Waited on beside the channels, so that an end is seen at once.
    child->ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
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
    // A whole process group goes at once, which a fork bomb cannot outrun.
    const long own = getpgrp();
    for (int round = 0; round < 50; round++) {
        const std::vector<ProcessInfo> tree = Tree(child->pid, AllProcesses());
        bool alive = false;
        std::set<long> groups;
        for (const ProcessInfo& p : tree) {
            if (!p.zombie && p.group > 1 && p.group != own && groups.insert(p.group).second) {
                kill(static_cast<pid_t>(-p.group), SIGKILL);
            }
        }
        for (const ProcessInfo& p : tree) {
            if (p.pid != child->pid || !child->reaped) {
                kill(static_cast<pid_t>(p.pid), SIGKILL);
                alive = alive || (p.pid != child->pid && !p.zombie);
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

void Runner::KillAllBut(Id id, long kept) {
#if defined(__linux__)
    Child* child = nullptr;
    for (Child* c : children_) {
        if (c->id == id && !c->reaped) {
            child = c;
        }
    }
    if (child == nullptr) {
        return;
    }
    for (int round = 0; round < 50; round++) {
        const std::vector<ProcessInfo> tree = Tree(child->pid, AllProcesses());
        // The kept one, found by its pid inside the run's namespace, and
        // those above it up to the run's first.
        std::map<long, long> parents;
        long found = 0;
        for (const ProcessInfo& p : tree) {
            parents[p.pid] = p.parent;
            if (found == 0 && !p.zombie && InnerPid(p.pid) == kept) {
                found = p.pid;
            }
        }
        if (found == 0) {
            return;
        }
        std::set<long> chain;
        for (long p = found; p > 0 && parents.count(p) > 0; p = parents[p]) {
            chain.insert(p);
            if (p == child->pid) {
                break;
            }
        }
        // Whole process groups first, but those of the kept ones.
        std::set<long> kept;
        for (const ProcessInfo& p : tree) {
            if (chain.count(p.pid) > 0) {
                kept.insert(p.group);
            }
        }
        bool alive = false;
        std::set<long> groups;
        for (const ProcessInfo& p : tree) {
            if (chain.count(p.pid) == 0 && !p.zombie) {
                if (p.group > 1 && kept.count(p.group) == 0 && groups.insert(p.group).second) {
                    kill(static_cast<pid_t>(-p.group), SIGKILL);
                }
                kill(static_cast<pid_t>(p.pid), SIGKILL);
                alive = true;
            }
        }
        if (!alive) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
#else
    static_cast<void>(id);
    static_cast<void>(kept);
#endif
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
        if (child->ended >= 0) {
            close(child->ended);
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
    // A run with as many processes and threads as it may have (a sandbox
    // around it counts them there, and stops it at that number): it is
    // stopped now, before it leaves the other runs of the same user none to
    // start theirs. A test program with the sanitizers has a handful.
    std::map<unsigned, int> userThreads;
    for (Child* child : children_) {
        if (child->reaped || child->processes <= 0) {
            continue;
        }
        long tasks = 0;
        for (const ProcessInfo& p : Tree(child->pid, all)) {
            tasks += p.zombie ? 1 : p.threads;
        }
        // Outside a sandbox the count that stops a fork is the user's, shared
        // by the runs beside this one: several floods at once fill it before
        // any tree reaches its own number. A tree that holds more than a test
        // ever needs while its user is at the count it was given is a flood.
        bool userFull = false;
        if (child->userProcesses > 0 && tasks >= kMoreThanATestNeeds) {
            auto counted = userThreads.find(child->user);
            if (counted == userThreads.end()) {
                counted = userThreads.emplace(child->user, ThreadsOf(child->user)).first;
            }
            userFull = counted->second + kUserSlack >= child->userProcesses;
        }
        if (tasks >= child->processes || userFull) {
            child->ending.stoppedForProcesses = true;
            KillTree(child);
            lastFlood_ = Now();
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
    if (child->ended >= 0) {
        close(child->ended);
        child->ended = -1;
    }
    child->status = status;
    child->cpu = cpu;
    // What it left behind goes now, so that its channel ends. A sandbox's
    // first process ends only after its PID namespace's first one, whose end
    // the kernel holds until every process of the namespace is gone: nothing
    // of a sandboxed run is left.
    if (!child->sandboxed) {
        KillTree(child);
    }
    Ending& ending = child->ending;
    ending.wallSeconds = Now() - child->start;
    ending.cpuSeconds = cpu;
#if defined(__linux__)
    ending.outOfMemoryKills = OutOfMemoryKills() - child->outOfMemoryKills;
#endif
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
    // Each run's channel and its end; a run whose end cannot be waited on
    // (no pidfd, before Linux 5.3) is looked at again after `milliseconds`.
    bool anyReaped = false;
    for (Child* child : children_) {
        anyReaped = anyReaped || child->reaped;
        if (child->channel >= 0) {
            polled.push_back(pollfd{child->channel, POLLIN, 0});
        }
        if (child->ended >= 0 && !child->reaped) {
            polled.push_back(pollfd{child->ended, POLLIN, 0});
        }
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
