/*
 * Builds the confinement a checked program runs under on Linux, and applies it to the calling
 * process: a Landlock ruleset over the file system and a seccomp filter over system calls.
 * ConfinementArguments turns the readable, runnable and writable path lists into command-line
 * pairs, and ReadConfinementArgument reads them back one pair at a time. AvailableGuards reports
 * which of the two mechanisms the kernel offers. PreparedConfinement turns a Confinement and those
 * guards into Landlock rules and a BPF program, and Apply installs them. On other systems nothing
 * is confined, and Apply reports success.
 */
#include "verificador/juiz/confinamento.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <utility>

#include "verificador/juiz/texto.h"

#if defined(__linux__)
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#endif

namespace juiz {

// Emits every path as a flag and path pair: readable paths first, then runnable, then writable.
// Readable {"/a"} and writable {"/w"} give "--ler", "/a", "--escrever", "/w", which
// ReadConfinementArgument reads back.
std::vector<std::string> ConfinementArguments(const Confinement& c) {
    std::vector<std::string> args;
    for (const auto& group :
         {std::make_pair("--ler", &c.readable), std::make_pair("--rodar", &c.runnable),
          std::make_pair("--escrever", &c.writable)}) {
        for (const std::string& path : *group.second) {
            args.insert(args.end(), {group.first, path});
        }
    }
    return args;
}

// A name with a slash is taken as a path as it stands. Otherwise each PATH folder is tried in
// order, and the first existing candidate wins; an empty folder, as in "a::b", stands for the
// current one. If nothing is found, or PATH is unset, the bare name comes back.
std::string FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    for (const std::string& folder : Split(path == nullptr ? "" : path, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (FileExists(candidate)) {
            return candidate;
        }
    }
    return name;
}

// Reads one flag and its path at args[i], adds the path to the group the flag names, and moves i
// past both. For an unknown flag, or a flag with no path after it, it returns false and leaves i
// and c unchanged.
bool ReadConfinementArgument(const std::vector<std::string>& args, std::size_t& i, Confinement& c) {
    if (i + 1 >= args.size()) {
        return false;
    }
    std::vector<std::string>* group = args[i] == "--ler"        ? &c.readable
                                      : args[i] == "--rodar"    ? &c.runnable
                                      : args[i] == "--escrever" ? &c.writable
                                                                : nullptr;
    if (group == nullptr) {
        return false;
    }
    group->push_back(args[i + 1]);
    i += 2;
    return true;
}

#if defined(__linux__)

namespace {

// Landlock's interface, declared here as the kernel's documentation gives it,
// so that the runner builds with headers older than the kernel it runs on.
struct RulesetAttributes {
    // The rights the ruleset handles, as bits of the constants below. The network and scope fields
    // are set only for ABIs that know them; see Apply.
    std::uint64_t handledAccessFs;
    std::uint64_t handledAccessNet;
    std::uint64_t scoped;
};
// Packed, so the 32-bit descriptor follows the 64-bit rights with no padding: 12 bytes in all.
struct PathBeneath {
    std::uint64_t allowedAccess;
    std::int32_t parentFd;
} __attribute__((packed));

// The Landlock system call numbers, passed to syscall() directly. With the version flag,
// create-ruleset answers with the ABI number instead of making a ruleset.
constexpr long kCreateRuleset = 444;
constexpr long kAddRule = 445;
constexpr long kRestrictSelf = 446;
constexpr unsigned kCreateRulesetVersion = 1U << 0;
constexpr int kRulePathBeneath = 1;

// File system rights, one bit each. A right marked with an ABI exists only from that version on,
// and HandledFs adds it only then.
enum : std::uint64_t {
    kExecute = 1ULL << 0,
    kWriteFile = 1ULL << 1,
    kReadFile = 1ULL << 2,
    kReadDir = 1ULL << 3,
    kRemoveDir = 1ULL << 4,
    kRemoveFile = 1ULL << 5,
    kMakeChar = 1ULL << 6,
    kMakeDir = 1ULL << 7,
    kMakeReg = 1ULL << 8,
    kMakeSock = 1ULL << 9,
    kMakeFifo = 1ULL << 10,
    kMakeBlock = 1ULL << 11,
    kMakeSym = 1ULL << 12,
    kRefer = 1ULL << 13,     // ABI 2
    kTruncate = 1ULL << 14,  // ABI 3
    kIoctlDev = 1ULL << 15,  // ABI 5
};
constexpr std::uint64_t kBindTcp = 1ULL << 0;            // ABI 4
constexpr std::uint64_t kConnectTcp = 1ULL << 1;         // ABI 4
constexpr std::uint64_t kScopeAbstractUnix = 1ULL << 0;  // ABI 6
constexpr std::uint64_t kScopeSignal = 1ULL << 1;        // ABI 6

// The rights this ABI knows, all of which the ruleset handles: whatever no
// rule grants is refused.
std::uint64_t HandledFs(int abi) {
    // Bits 0 to 12, the thirteen rights of ABI 1. ABI 3, for example, adds kRefer and kTruncate
    // but not kIoctlDev, which waits for ABI 5.
    std::uint64_t rights = (1ULL << 13) - 1;
    if (abi >= 2) {
        rights |= kRefer;
    }
    if (abi >= 3) {
        rights |= kTruncate;
    }
    if (abi >= 5) {
        rights |= kIoctlDev;
    }
    return rights;
}

// The rights Landlock accepts in a rule for a single file rather than a folder; Apply narrows a
// rule on anything that is not a folder to these.
constexpr std::uint64_t kFileRights = kExecute | kWriteFile | kReadFile | kTruncate | kIoctlDev;
constexpr std::uint64_t kRead = kReadFile | kReadDir;
// Reading, writing, creating and removing files, folders, pipes and links, moving them (kRefer)
// and truncating, anywhere in a folder's tree. Running files, and making devices or sockets, are
// not included.
constexpr std::uint64_t kWrite = kRead | kWriteFile | kRemoveDir | kRemoveFile | kMakeDir |
                                 kMakeReg | kMakeFifo | kMakeSym | kRefer | kTruncate;

// ---- The filter ----------------------------------------------------------

#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
constexpr std::uint32_t kArch = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
// On other processors there is no filter: everything that builds or installs one is left out, and
// AvailableGuards does not probe seccomp.
#define JUIZ_SEM_FILTRO 1
#endif

#if !defined(JUIZ_SEM_FILTRO)

// The calls anything the student's code runs may make as it likes: files (which
// Landlock bounds), memory, its own signals, time, its own threads and
// children. Each is named where this system's headers know it.
const long kAllowed[] = {
#if defined(SYS_read)
    SYS_read,
#endif
#if defined(SYS_write)
    SYS_write,
#endif
#if defined(SYS_readv)
    SYS_readv,
#endif
#if defined(SYS_writev)
    SYS_writev,
#endif
#if defined(SYS_pread64)
    SYS_pread64,
#endif
#if defined(SYS_pwrite64)
    SYS_pwrite64,
#endif
#if defined(SYS_preadv)
    SYS_preadv,
#endif
#if defined(SYS_pwritev)
    SYS_pwritev,
#endif
#if defined(SYS_preadv2)
    SYS_preadv2,
#endif
#if defined(SYS_pwritev2)
    SYS_pwritev2,
#endif
#if defined(SYS_open)
    SYS_open,
#endif
#if defined(SYS_openat)
    SYS_openat,
#endif
#if defined(SYS_openat2)
    SYS_openat2,
#endif
#if defined(SYS_creat)
    SYS_creat,
#endif
#if defined(SYS_close)
    SYS_close,
#endif
#if defined(SYS_close_range)
    SYS_close_range,
#endif
#if defined(SYS_stat)
    SYS_stat,
#endif
#if defined(SYS_fstat)
    SYS_fstat,
#endif
#if defined(SYS_lstat)
    SYS_lstat,
#endif
#if defined(SYS_newfstatat)
    SYS_newfstatat,
#endif
#if defined(SYS_fstatat64)
    SYS_fstatat64,
#endif
#if defined(SYS_stat64)
    SYS_stat64,
#endif
#if defined(SYS_fstat64)
    SYS_fstat64,
#endif
#if defined(SYS_lstat64)
    SYS_lstat64,
#endif
#if defined(SYS_statx)
    SYS_statx,
#endif
#if defined(SYS_statfs)
    SYS_statfs,
#endif
#if defined(SYS_fstatfs)
    SYS_fstatfs,
#endif
#if defined(SYS_statfs64)
    SYS_statfs64,
#endif
#if defined(SYS_fstatfs64)
    SYS_fstatfs64,
#endif
#if defined(SYS_lseek)
    SYS_lseek,
#endif
#if defined(SYS__llseek)
    SYS__llseek,
#endif
#if defined(SYS_mmap)
    SYS_mmap,
#endif
#if defined(SYS_mmap2)
    SYS_mmap2,
#endif
#if defined(SYS_mprotect)
    SYS_mprotect,
#endif
#if defined(SYS_munmap)
    SYS_munmap,
#endif
#if defined(SYS_mremap)
    SYS_mremap,
#endif
#if defined(SYS_madvise)
    SYS_madvise,
#endif
#if defined(SYS_msync)
    SYS_msync,
#endif
#if defined(SYS_mincore)
    SYS_mincore,
#endif
#if defined(SYS_brk)
    SYS_brk,
#endif
#if defined(SYS_rt_sigaction)
    SYS_rt_sigaction,
#endif
#if defined(SYS_rt_sigprocmask)
    SYS_rt_sigprocmask,
#endif
#if defined(SYS_rt_sigreturn)
    SYS_rt_sigreturn,
#endif
#if defined(SYS_sigreturn)
    SYS_sigreturn,
#endif
#if defined(SYS_sigaltstack)
    SYS_sigaltstack,
#endif
#if defined(SYS_rt_sigpending)
    SYS_rt_sigpending,
#endif
#if defined(SYS_rt_sigsuspend)
    SYS_rt_sigsuspend,
#endif
#if defined(SYS_rt_sigtimedwait)
    SYS_rt_sigtimedwait,
#endif
#if defined(SYS_rt_sigtimedwait_time64)
    SYS_rt_sigtimedwait_time64,
#endif
#if defined(SYS_sigaction)
    SYS_sigaction,
#endif
#if defined(SYS_sigprocmask)
    SYS_sigprocmask,
#endif
#if defined(SYS_pipe)
    SYS_pipe,
#endif
#if defined(SYS_pipe2)
    SYS_pipe2,
#endif
#if defined(SYS_dup)
    SYS_dup,
#endif
#if defined(SYS_dup2)
    SYS_dup2,
#endif
#if defined(SYS_dup3)
    SYS_dup3,
#endif
#if defined(SYS_flock)
    SYS_flock,
#endif
#if defined(SYS_fsync)
    SYS_fsync,
#endif
#if defined(SYS_fdatasync)
    SYS_fdatasync,
#endif
#if defined(SYS_ftruncate)
    SYS_ftruncate,
#endif
#if defined(SYS_ftruncate64)
    SYS_ftruncate64,
#endif
#if defined(SYS_truncate)
    SYS_truncate,
#endif
#if defined(SYS_truncate64)
    SYS_truncate64,
#endif
#if defined(SYS_fallocate)
    SYS_fallocate,
#endif
#if defined(SYS_fadvise64)
    SYS_fadvise64,
#endif
#if defined(SYS_fadvise64_64)
    SYS_fadvise64_64,
#endif
#if defined(SYS_readahead)
    SYS_readahead,
#endif
#if defined(SYS_sendfile)
    SYS_sendfile,
#endif
#if defined(SYS_sendfile64)
    SYS_sendfile64,
#endif
#if defined(SYS_copy_file_range)
    SYS_copy_file_range,
#endif
#if defined(SYS_splice)
    SYS_splice,
#endif
#if defined(SYS_tee)
    SYS_tee,
#endif
#if defined(SYS_getdents)
    SYS_getdents,
#endif
#if defined(SYS_getdents64)
    SYS_getdents64,
#endif
#if defined(SYS_getcwd)
    SYS_getcwd,
#endif
#if defined(SYS_chdir)
    SYS_chdir,
#endif
#if defined(SYS_fchdir)
    SYS_fchdir,
#endif
#if defined(SYS_rename)
    SYS_rename,
#endif
#if defined(SYS_renameat)
    SYS_renameat,
#endif
#if defined(SYS_renameat2)
    SYS_renameat2,
#endif
#if defined(SYS_mkdir)
    SYS_mkdir,
#endif
#if defined(SYS_mkdirat)
    SYS_mkdirat,
#endif
#if defined(SYS_rmdir)
    SYS_rmdir,
#endif
#if defined(SYS_link)
    SYS_link,
#endif
#if defined(SYS_linkat)
    SYS_linkat,
#endif
#if defined(SYS_unlink)
    SYS_unlink,
#endif
#if defined(SYS_unlinkat)
    SYS_unlinkat,
#endif
#if defined(SYS_symlink)
    SYS_symlink,
#endif
#if defined(SYS_symlinkat)
    SYS_symlinkat,
#endif
#if defined(SYS_readlink)
    SYS_readlink,
#endif
#if defined(SYS_readlinkat)
    SYS_readlinkat,
#endif
#if defined(SYS_chmod)
    SYS_chmod,
#endif
#if defined(SYS_fchmod)
    SYS_fchmod,
#endif
#if defined(SYS_fchmodat)
    SYS_fchmodat,
#endif
#if defined(SYS_umask)
    SYS_umask,
#endif
#if defined(SYS_access)
    SYS_access,
#endif
#if defined(SYS_faccessat)
    SYS_faccessat,
#endif
#if defined(SYS_faccessat2)
    SYS_faccessat2,
#endif
#if defined(SYS_utime)
    SYS_utime,
#endif
#if defined(SYS_utimes)
    SYS_utimes,
#endif
#if defined(SYS_utimensat)
    SYS_utimensat,
#endif
#if defined(SYS_futimesat)
    SYS_futimesat,
#endif
#if defined(SYS_getxattr)
    SYS_getxattr,
#endif
#if defined(SYS_lgetxattr)
    SYS_lgetxattr,
#endif
#if defined(SYS_fgetxattr)
    SYS_fgetxattr,
#endif
#if defined(SYS_listxattr)
    SYS_listxattr,
#endif
#if defined(SYS_llistxattr)
    SYS_llistxattr,
#endif
#if defined(SYS_flistxattr)
    SYS_flistxattr,
#endif
#if defined(SYS_getpid)
    SYS_getpid,
#endif
#if defined(SYS_getppid)
    SYS_getppid,
#endif
#if defined(SYS_gettid)
    SYS_gettid,
#endif
#if defined(SYS_getuid)
    SYS_getuid,
#endif
#if defined(SYS_geteuid)
    SYS_geteuid,
#endif
#if defined(SYS_getgid)
    SYS_getgid,
#endif
#if defined(SYS_getegid)
    SYS_getegid,
#endif
#if defined(SYS_getuid32)
    SYS_getuid32,
#endif
#if defined(SYS_geteuid32)
    SYS_geteuid32,
#endif
#if defined(SYS_getgid32)
    SYS_getgid32,
#endif
#if defined(SYS_getegid32)
    SYS_getegid32,
#endif
#if defined(SYS_getgroups)
    SYS_getgroups,
#endif
#if defined(SYS_getgroups32)
    SYS_getgroups32,
#endif
#if defined(SYS_getresuid)
    SYS_getresuid,
#endif
#if defined(SYS_getresgid)
    SYS_getresgid,
#endif
#if defined(SYS_getresuid32)
    SYS_getresuid32,
#endif
#if defined(SYS_getresgid32)
    SYS_getresgid32,
#endif
#if defined(SYS_getpgrp)
    SYS_getpgrp,
#endif
#if defined(SYS_getpgid)
    SYS_getpgid,
#endif
#if defined(SYS_getsid)
    SYS_getsid,
#endif
#if defined(SYS_setpgid)
    SYS_setpgid,
#endif
#if defined(SYS_fork)
    SYS_fork,
#endif
#if defined(SYS_vfork)
    SYS_vfork,
#endif
#if defined(SYS_execve)
    SYS_execve,
#endif
#if defined(SYS_execveat)
    SYS_execveat,
#endif
#if defined(SYS_exit)
    SYS_exit,
#endif
#if defined(SYS_exit_group)
    SYS_exit_group,
#endif
#if defined(SYS_wait4)
    SYS_wait4,
#endif
#if defined(SYS_waitid)
    SYS_waitid,
#endif
#if defined(SYS_waitpid)
    SYS_waitpid,
#endif
#if defined(SYS_futex)
    SYS_futex,
#endif
#if defined(SYS_futex_time64)
    SYS_futex_time64,
#endif
#if defined(SYS_futex_waitv)
    SYS_futex_waitv,
#endif
#if defined(SYS_set_robust_list)
    SYS_set_robust_list,
#endif
#if defined(SYS_get_robust_list)
    SYS_get_robust_list,
#endif
#if defined(SYS_set_tid_address)
    SYS_set_tid_address,
#endif
#if defined(SYS_rseq)
    SYS_rseq,
#endif
#if defined(SYS_arch_prctl)
    SYS_arch_prctl,
#endif
#if defined(SYS_set_thread_area)
    SYS_set_thread_area,
#endif
#if defined(SYS_get_thread_area)
    SYS_get_thread_area,
#endif
#if defined(SYS_getrlimit)
    SYS_getrlimit,
#endif
#if defined(SYS_ugetrlimit)
    SYS_ugetrlimit,
#endif
#if defined(SYS_setrlimit)
    SYS_setrlimit,
#endif
#if defined(SYS_getrusage)
    SYS_getrusage,
#endif
#if defined(SYS_times)
    SYS_times,
#endif
#if defined(SYS_sysinfo)
    SYS_sysinfo,
#endif
#if defined(SYS_uname)
    SYS_uname,
#endif
#if defined(SYS_clock_gettime)
    SYS_clock_gettime,
#endif
#if defined(SYS_clock_gettime64)
    SYS_clock_gettime64,
#endif
#if defined(SYS_clock_getres)
    SYS_clock_getres,
#endif
#if defined(SYS_clock_getres_time64)
    SYS_clock_getres_time64,
#endif
#if defined(SYS_clock_nanosleep)
    SYS_clock_nanosleep,
#endif
#if defined(SYS_clock_nanosleep_time64)
    SYS_clock_nanosleep_time64,
#endif
#if defined(SYS_nanosleep)
    SYS_nanosleep,
#endif
#if defined(SYS_gettimeofday)
    SYS_gettimeofday,
#endif
#if defined(SYS_time)
    SYS_time,
#endif
#if defined(SYS_sched_yield)
    SYS_sched_yield,
#endif
#if defined(SYS_sched_getaffinity)
    SYS_sched_getaffinity,
#endif
#if defined(SYS_sched_getparam)
    SYS_sched_getparam,
#endif
#if defined(SYS_sched_getscheduler)
    SYS_sched_getscheduler,
#endif
#if defined(SYS_sched_get_priority_max)
    SYS_sched_get_priority_max,
#endif
#if defined(SYS_sched_get_priority_min)
    SYS_sched_get_priority_min,
#endif
#if defined(SYS_sched_rr_get_interval)
    SYS_sched_rr_get_interval,
#endif
#if defined(SYS_sched_getattr)
    SYS_sched_getattr,
#endif
#if defined(SYS_getpriority)
    SYS_getpriority,
#endif
#if defined(SYS_getcpu)
    SYS_getcpu,
#endif
#if defined(SYS_poll)
    SYS_poll,
#endif
#if defined(SYS_ppoll)
    SYS_ppoll,
#endif
#if defined(SYS_ppoll_time64)
    SYS_ppoll_time64,
#endif
#if defined(SYS_select)
    SYS_select,
#endif
#if defined(SYS__newselect)
    SYS__newselect,
#endif
#if defined(SYS_pselect6)
    SYS_pselect6,
#endif
#if defined(SYS_pselect6_time64)
    SYS_pselect6_time64,
#endif
#if defined(SYS_epoll_create)
    SYS_epoll_create,
#endif
#if defined(SYS_epoll_create1)
    SYS_epoll_create1,
#endif
#if defined(SYS_epoll_ctl)
    SYS_epoll_ctl,
#endif
#if defined(SYS_epoll_wait)
    SYS_epoll_wait,
#endif
#if defined(SYS_epoll_pwait)
    SYS_epoll_pwait,
#endif
#if defined(SYS_epoll_pwait2)
    SYS_epoll_pwait2,
#endif
#if defined(SYS_eventfd)
    SYS_eventfd,
#endif
#if defined(SYS_eventfd2)
    SYS_eventfd2,
#endif
#if defined(SYS_signalfd)
    SYS_signalfd,
#endif
#if defined(SYS_signalfd4)
    SYS_signalfd4,
#endif
#if defined(SYS_timerfd_create)
    SYS_timerfd_create,
#endif
#if defined(SYS_timerfd_settime)
    SYS_timerfd_settime,
#endif
#if defined(SYS_timerfd_gettime)
    SYS_timerfd_gettime,
#endif
#if defined(SYS_timerfd_settime64)
    SYS_timerfd_settime64,
#endif
#if defined(SYS_timerfd_gettime64)
    SYS_timerfd_gettime64,
#endif
#if defined(SYS_getrandom)
    SYS_getrandom,
#endif
#if defined(SYS_membarrier)
    SYS_membarrier,
#endif
#if defined(SYS_restart_syscall)
    SYS_restart_syscall,
#endif
#if defined(SYS_alarm)
    SYS_alarm,
#endif
#if defined(SYS_getitimer)
    SYS_getitimer,
#endif
#if defined(SYS_setitimer)
    SYS_setitimer,
#endif
#if defined(SYS_pause)
    SYS_pause,
#endif
#if defined(SYS_timer_create)
    SYS_timer_create,
#endif
#if defined(SYS_timer_settime)
    SYS_timer_settime,
#endif
#if defined(SYS_timer_gettime)
    SYS_timer_gettime,
#endif
#if defined(SYS_timer_getoverrun)
    SYS_timer_getoverrun,
#endif
#if defined(SYS_timer_delete)
    SYS_timer_delete,
#endif
#if defined(SYS_timer_settime64)
    SYS_timer_settime64,
#endif
#if defined(SYS_timer_gettime64)
    SYS_timer_gettime64,
#endif
#if defined(SYS_capget)
    SYS_capget,
#endif
#if defined(SYS_personality)
    SYS_personality,
#endif
#if defined(SYS_ioprio_get)
    SYS_ioprio_get,
#endif
// Only ever narrow what the process may do.
#if defined(SYS_landlock_create_ruleset)
    SYS_landlock_create_ruleset,
#endif
#if defined(SYS_landlock_add_rule)
    SYS_landlock_add_rule,
#endif
#if defined(SYS_landlock_restrict_self)
    SYS_landlock_restrict_self,
#endif
#if defined(SYS_seccomp)
    SYS_seccomp,
#endif
};

// The calls that name another process, and which of their arguments does:
// allowed unless it is one of the protected ids.
struct Targeted {
    long call;
    // The argument indexes that hold a process id, up to two. tgkill has both its thread group and
    // its thread checked.
    int arguments[2];  // -1: none
};
// Each entry gets its own label in AllowList, in this order. kill and the other signal senders
// take their target in argument 0; ptrace takes it in argument 1, after the request.
const Targeted kTargeted[] = {
#if defined(SYS_kill)
    {SYS_kill, {0, -1}},
#endif
#if defined(SYS_tkill)
    {SYS_tkill, {0, -1}},
#endif
#if defined(SYS_tgkill)
    {SYS_tgkill, {0, 1}},
#endif
#if defined(SYS_rt_sigqueueinfo)
    {SYS_rt_sigqueueinfo, {0, -1}},
#endif
#if defined(SYS_rt_tgsigqueueinfo)
    {SYS_rt_tgsigqueueinfo, {0, 1}},
#endif
// LeakSanitizer stops the threads of its own process with ptrace.
#if defined(SYS_ptrace)
    {SYS_ptrace, {1, -1}},
#endif
};

// The calls allowed on the process itself alone: their first argument is 0.
const long kSelfOnly[] = {
#if defined(SYS_prlimit64)
    SYS_prlimit64,
#endif
#if defined(SYS_sched_setaffinity)
    SYS_sched_setaffinity,
#endif
#if defined(SYS_sched_setparam)
    SYS_sched_setparam,
#endif
#if defined(SYS_sched_setscheduler)
    SYS_sched_setscheduler,
#endif
#if defined(SYS_sched_setattr)
    SYS_sched_setattr,
#endif
};

// The commands of fcntl, ioctl and prctl a program may use; not F_SETOWN,
// F_SETSIG or FIOSETOWN, which would have the kernel signal another process,
// nor TIOCSTI.
const std::uint32_t kFcntl[] = {
    F_DUPFD,
    F_GETFD,
    F_SETFD,
    F_GETFL,
    F_SETFL,
    F_GETLK,
    F_SETLK,
    F_SETLKW,
    9,   // F_GETOWN
    11,  // F_GETSIG
    12,
    13,
    14,  // F_GETLK64, F_SETLK64, F_SETLKW64, on 32-bit systems
    16,  // F_GETOWN_EX
    36,
    37,
    38,    // F_OFD_GETLK, F_OFD_SETLK, F_OFD_SETLKW
    1025,  // F_GETLEASE
    F_DUPFD_CLOEXEC,
    1031,
    1032,  // F_SETPIPE_SZ, F_GETPIPE_SZ
    1034,  // F_GET_SEALS
};
// Terminal queries and the descriptor flags only. AllowList answers any other ioctl request with
// ENOTTY.
const std::uint32_t kIoctl[] = {TCGETS,  TIOCGWINSZ, TIOCGPGRP, FIONREAD,
                                FIONBIO, FIOCLEX,    FIONCLEX};
// Options checked against prctl's argument 0. Any other option gets EINVAL, the answer prctl gives
// for an option it does not know.
const std::uint32_t kPrctl[] = {PR_SET_PDEATHSIG,
                                PR_GET_PDEATHSIG,
                                PR_GET_DUMPABLE,
                                PR_SET_DUMPABLE,
                                PR_GET_KEEPCAPS,
                                PR_SET_NAME,
                                PR_GET_NAME,
                                PR_GET_TIMERSLACK,
                                PR_SET_TIMERSLACK,
                                PR_GET_SECCOMP,
                                PR_SET_SECCOMP,
                                PR_CAPBSET_READ,
                                PR_GET_SECUREBITS,
                                PR_MCE_KILL_GET,
                                PR_SET_CHILD_SUBREAPER,
                                PR_GET_CHILD_SUBREAPER,
                                PR_SET_NO_NEW_PRIVS,
                                PR_GET_NO_NEW_PRIVS,
                                40 /* PR_GET_TID_ADDRESS */,
                                41 /* PR_SET_THP_DISABLE */,
                                42 /* PR_GET_THP_DISABLE */,
                                52 /* PR_GET_SPECULATION_CTRL */,
                                56 /* PR_GET_TAGGED_ADDR_CTRL */,
                                0x59616d61 /* PR_SET_PTRACER: who may trace this one */,
                                0x53564d41 /* PR_SET_VMA: names a mapping */,
                                0x41555856 /* PR_GET_AUXV */};
// clone: no new namespace, and no child given to this one's parent.
constexpr std::uint32_t kCloneRefused = 0x00020000 /* CLONE_NEWNS */ | 0x02000000 /* NEWCGROUP */ |
                                        0x04000000 /* NEWUTS */ | 0x08000000 /* NEWIPC */ |
                                        0x10000000 /* NEWUSER */ | 0x20000000 /* NEWPID */ |
                                        0x40000000 /* NEWNET */ | 0x00008000 /* CLONE_PARENT */;

// A seccomp action that fails the call with this error number, cut down to the data bits:
// Errno(EPERM) makes the call return -1 with errno set to EPERM.
constexpr std::uint32_t Errno(int error) {
    return SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA);
}

// A small assembler: instructions with labels for the long jumps, which are
// unconditional (BPF_JA has 32 bits of offset); conditional jumps only ever
// skip the one instruction after them.
class Program {
public:
    using Label = int;
    // A new label starts unplaced, at -1. Place must give it a position before Done fills in the
    // jump offsets.
    Label NewLabel() {
        targets_.push_back(-1);
        return static_cast<Label>(targets_.size() - 1);
    }
    // A label names the next instruction to be emitted, so jumps to it land on whatever is emitted
    // after this call.
    void Place(Label label) { targets_[label] = static_cast<int>(code_.size()); }
    // Loads the 32-bit word at this offset of seccomp_data into the accumulator.
    void Load(std::uint32_t offset) { code_.push_back({BPF_LD | BPF_W | BPF_ABS, 0, 0, offset}); }
    void Return(std::uint32_t action) { code_.push_back({BPF_RET | BPF_K, 0, 0, action}); }
    // If the accumulator equals value, go to label.
    void IfEqual(std::uint32_t value, Label label) {
        // With jt 0 and jf 1, equality runs the next instruction, the BPF_JA that Jump adds;
        // otherwise that jump is skipped.
        code_.push_back({BPF_JMP | BPF_JEQ | BPF_K, 0, 1, value});
        Jump(label);
    }
    // If any bit of mask is set, go to label.
    void IfAnyBit(std::uint32_t mask, Label label) {
        // BPF_JSET is true when the accumulator AND mask is non-zero; the same skip-one pattern
        // follows.
        code_.push_back({BPF_JMP | BPF_JSET | BPF_K, 0, 1, mask});
        Jump(label);
    }
    void IfAtLeast(std::uint32_t value, Label label) {
        // The comparison is unsigned, so every number from value up takes the jump.
        code_.push_back({BPF_JMP | BPF_JGE | BPF_K, 0, 1, value});
        Jump(label);
    }
    // Records the jump's position and its label now. Done fills in the offset once every label is
    // placed.
    void Jump(Label label) {
        jumps_.push_back({static_cast<int>(code_.size()), label});
        code_.push_back({BPF_JMP | BPF_JA, 0, 0, 0});
    }
    // BPF offsets count from the instruction after the jump: a jump at 5 to a label placed at 9
    // gets k = 9 - 5 - 1 = 3. BPF jumps only go forward, so each label must be placed after every
    // jump to it.
    std::vector<FilterInstruction> Done() {
        for (const auto& jump : jumps_) {
            code_[jump.first].k =
                static_cast<std::uint32_t>(targets_[jump.second] - jump.first - 1);
        }
        return code_;
    }

private:
    // The instructions in order, with the offsets of long jumps left at 0 until Done.
    std::vector<FilterInstruction> code_;
    // The position of each label, indexed by label; -1 while it is unplaced.
    std::vector<int> targets_;
    // Each long jump's instruction index and the label it goes to.
    std::vector<std::pair<int, Label>> jumps_;
};

// Each argument takes 8 bytes of seccomp_data, so argument 1 starts at args + 8.
std::uint32_t ArgumentLow(int index) {
    // The low 32 bits of an argument, on a little-endian machine: a pid, a
    // command or a set of flags is never wider.
    return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 8 * index);
}

// Builds the filter as a chain of tests on the call number. A call from the wrong architecture
// kills the process. x32 calls, and calls named in no list (clone3, for one), get ENOSYS. Calls in
// kAllowed pass with any arguments. The rest branch to blocks that check one argument, and within
// those blocks each id in protectedIds is refused as the target of every kTargeted call.
std::vector<FilterInstruction> AllowList(const std::vector<long>& protectedIds) {
    Program p;
    // Four shared destinations: just past the architecture check, allow, EPERM and ENOSYS.
    const Program::Label native = p.NewLabel();
    const Program::Label allow = p.NewLabel();
    const Program::Label refuse = p.NewLabel();
    const Program::Label missing = p.NewLabel();

    // Another architecture's calls (int 0x80 on x86-64) are numbered otherwise.
    p.Load(offsetof(seccomp_data, arch));
    p.IfEqual(kArch, native);
    // Such a call kills the whole process rather than returning an error.
    p.Return(SECCOMP_RET_KILL_PROCESS);
    p.Place(native);
    p.Load(offsetof(seccomp_data, nr));
#if defined(__x86_64__)
    // The x32 calls, numbered from 0x40000000: none is needed.
    p.IfAtLeast(0x40000000u, missing);
#endif
    for (const long call : kAllowed) {
        p.IfEqual(static_cast<std::uint32_t>(call), allow);
    }
    // One label per kTargeted entry, in the same order, so targeted[i] pairs with kTargeted[i]
    // below.
    std::vector<Program::Label> targeted;
    for (const Targeted& t : kTargeted) {
        targeted.push_back(p.NewLabel());
        p.IfEqual(static_cast<std::uint32_t>(t.call), targeted.back());
    }
    const Program::Label self = p.NewLabel();
    for (const long call : kSelfOnly) {
        p.IfEqual(static_cast<std::uint32_t>(call), self);
    }
    const Program::Label priority = p.NewLabel();
    const Program::Label fcntl = p.NewLabel();
    const Program::Label ioctl = p.NewLabel();
    const Program::Label prctl = p.NewLabel();
    const Program::Label clone = p.NewLabel();
#if defined(SYS_setpriority)
    p.IfEqual(SYS_setpriority, priority);
#endif
#if defined(SYS_fcntl)
    p.IfEqual(SYS_fcntl, fcntl);
#endif
#if defined(SYS_fcntl64)
    p.IfEqual(SYS_fcntl64, fcntl);
#endif
    // ioctl, prctl and clone have argument checks on every build, so their numbers are used
    // without a guard.
    p.IfEqual(SYS_ioctl, ioctl);
    p.IfEqual(SYS_prctl, prctl);
    p.IfEqual(SYS_clone, clone);
    // A session of its own would also be a scheduling group of its own, out
    // of the step's share of the processors.
    p.IfEqual(SYS_setsid, refuse);
    // No list matched the call number.
    p.Jump(missing);

    // For each targeted call, every argument it names is compared, on its low 32 bits, with every
    // protected id. Any match gets EPERM; otherwise the call is allowed. With protectedIds {p,
    // -1}, kill(p, …) and kill(-1, …) fail, while kill(q, …) passes.
    for (std::size_t i = 0; i < targeted.size(); i++) {
        p.Place(targeted[i]);
        for (const int argument : kTargeted[i].arguments) {
            if (argument < 0) {
                continue;
            }
            p.Load(ArgumentLow(argument));
            for (const long id : protectedIds) {
                p.IfEqual(static_cast<std::uint32_t>(id), refuse);
            }
        }
        p.Jump(allow);
    }
    // Argument 0 is 0 only when the call aims at the caller itself: prlimit64(0, …) passes, while
    // prlimit64(pid, …) gets EPERM.
    p.Place(self);
    p.Load(ArgumentLow(0));
    p.IfEqual(0, allow);
    p.Jump(refuse);
    // In setpriority(which, who, prio), a who of 0 means the caller; any other value is refused.
    p.Place(priority);
    p.Load(ArgumentLow(1));
    p.IfEqual(0, allow);
    p.Jump(refuse);
    // Argument 1 is the fcntl command. A command in kFcntl passes; any other gets EPERM.
    p.Place(fcntl);
    p.Load(ArgumentLow(1));
    for (const std::uint32_t command : kFcntl) {
        p.IfEqual(command, allow);
    }
    p.Jump(refuse);
    p.Place(ioctl);
    p.Load(ArgumentLow(1));
    for (const std::uint32_t request : kIoctl) {
        p.IfEqual(request, allow);
    }
    // ENOTTY is what an ioctl returns for a request the file does not support.
    p.Return(Errno(ENOTTY));
    p.Place(prctl);
    p.Load(ArgumentLow(0));
    for (const std::uint32_t option : kPrctl) {
        p.IfEqual(option, allow);
    }
    p.Return(Errno(EINVAL));
    // Argument 0 of clone holds its flags on the architectures filtered here. Any refused bit gets
    // EPERM; any other set of flags is allowed.
    p.Place(clone);
    p.Load(ArgumentLow(0));
    p.IfAnyBit(kCloneRefused, refuse);
    p.Jump(allow);

    // The shared endings come last, so every jump to them runs forward.
    p.Place(allow);
    p.Return(SECCOMP_RET_ALLOW);
    p.Place(refuse);
    p.Return(Errno(EPERM));
    p.Place(missing);
    p.Return(Errno(ENOSYS));
    return p.Done();
}

#endif  // !JUIZ_SEM_FILTRO

}  // namespace

// The Landlock ABI comes from create-ruleset's version query; it is 0 when the call fails with -1
// because the kernel lacks Landlock or has it turned off. seccomp counts as present when
// PR_GET_SECCOMP does not fail.
Guards AvailableGuards() {
    Guards guards;
    const long abi = syscall(kCreateRuleset, nullptr, 0, kCreateRulesetVersion);
    guards.landlock = abi > 0 ? static_cast<int>(abi) : 0;
#if !defined(JUIZ_SEM_FILTRO)
    guards.seccomp = prctl(PR_GET_SECCOMP, 0, 0, 0, 0) >= 0;
#endif
    return guards;
}

// Folders every confined program may read, and run from except /etc. InstallationOf also uses them
// to tell a system program from one installed elsewhere.
std::vector<std::string> SystemFolders() {
    return {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/opt", "/etc"};
}

// The folder two levels above a program's resolved path, for a program outside the system folders:
// /home/u/gcc/bin/gcc gives /home/u/gcc. It gives "" for a relative or unresolvable path, for one
// under a system folder, and when stripping would reach the root, as with /bin2/x.
std::string InstallationOf(const std::string& program) {
    char resolved[PATH_MAX];
    if (program.empty() || program[0] != '/' || realpath(program.c_str(), resolved) == nullptr) {
        return "";
    }
    std::string path = resolved;
    for (const std::string& system : SystemFolders()) {
        // Both sides end in "/", so /usr matches /usr itself and /usr/bin/gcc, but not
        // /usrlocal/gcc.
        if (StartsWith(path + "/", system + "/")) {
            return "";
        }
    }
    // The folder above its bin/, where a toolchain keeps what it runs.
    for (int up = 0; up < 2; up++) {
        const std::size_t slash = path.rfind('/');
        if (slash == 0 || slash == std::string::npos) {
            return "";
        }
        path.erase(slash);
    }
    return path;
}

// Builds everything Apply needs: the paths with their rights, and the filter. Apply then allocates
// nothing. With Landlock absent (ABI 0) there are no rules, and with seccomp absent there is no
// filter.
PreparedConfinement::PreparedConfinement(const Confinement& c, const Guards& guards)
    : abi_(guards.landlock) {
    if (abi_ > 0) {
        const std::uint64_t handled = HandledFs(abi_);
        // Keeps only the rights the ruleset handles, since Landlock refuses a rule that grants a
        // right it does not handle. An empty path is dropped.
        const auto add = [&](const std::string& path, std::uint64_t access) {
            if (!path.empty()) {
                rules_.push_back(Rule{path, access & handled});
            }
        };
        for (const std::string& path : SystemFolders()) {
            // The system folders may be read and run from; /etc may only be read.
            add(path, path == "/etc" ? kRead : kRead | kExecute);
        }
        add("/proc", kRead);
        add("/sys/devices/system/cpu", kRead);
        // /dev/null may be read and written; the other devices may only be read.
        add("/dev/null", kReadFile | kWriteFile);
        for (const char* device : {"/dev/zero", "/dev/urandom", "/dev/random"}) {
            add(device, kReadFile);
        }
        // The confinement's own paths come after the fixed ones, each group with its own rights.
        for (const std::string& path : c.readable) {
            add(path, kRead);
        }
        for (const std::string& path : c.runnable) {
            add(path, kRead | kExecute);
        }
        for (const std::string& path : c.writable) {
            add(path, kWrite);
        }
    }
#if !defined(JUIZ_SEM_FILTRO)
    if (guards.seccomp) {
        std::vector<long> ids = c.protectedIds;
        // -1 is always protected, because kill(-1, …) would signal every process the caller is
        // allowed to signal.
        ids.push_back(-1);
        filter_ = AllowList(ids);
    }
#endif
}

// Installs the prepared guards on the calling process for good, in this order: no_new_privs, which
// both an unprivileged Landlock restriction and a seccomp filter require; then the Landlock
// ruleset; then the filter. It returns false at the first step that fails, with the steps before
// it already in force.
bool PreparedConfinement::Apply() const {
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return false;
    }
    if (abi_ > 0) {
        // A handled right that no rule grants is refused. So TCP bind and connect are refused from
        // ABI 4, and the abstract-socket and signal scopes apply from ABI 6.
        const RulesetAttributes attributes{HandledFs(abi_), abi_ >= 4 ? kBindTcp | kConnectTcp : 0,
                                           abi_ >= 6 ? kScopeAbstractUnix | kScopeSignal : 0};
        const long ruleset = syscall(kCreateRuleset, &attributes, sizeof attributes, 0);
        if (ruleset < 0) {
            return false;
        }
        for (const Rule& rule : rules_) {
            // Opened with O_PATH only to name the path to the kernel; the descriptor is closed
            // right after its rule is added.
            const int folder = open(rule.path.c_str(), O_PATH | O_CLOEXEC);
            if (folder < 0) {
                continue;  // not on this system: nothing to grant
            }
            struct stat info {};
            std::uint64_t access = rule.access;
            // A path that is not a folder can only take file rights: a readable file's kRead
            // becomes just kReadFile.
            if (fstat(folder, &info) == 0 && !S_ISDIR(info.st_mode)) {
                access &= kFileRights;
            }
            const PathBeneath beneath{access, folder};
            // A rule left with no rights is skipped rather than added.
            const long added =
                access == 0 ? 0 : syscall(kAddRule, ruleset, kRulePathBeneath, &beneath, 0);
            close(folder);
            // Any rule the kernel refuses ends the whole step; the ruleset's descriptor is closed
            // first.
            if (added != 0) {
                close(static_cast<int>(ruleset));
                return false;
            }
        }
        // From here on, the process and every child it starts are bound by the ruleset; closing
        // its descriptor does not lift it.
        const long restricted = syscall(kRestrictSelf, ruleset, 0);
        close(static_cast<int>(ruleset));
        if (restricted != 0) {
            return false;
        }
    }
    if (!filter_.empty()) {
        // The vector of FilterInstruction is handed to the kernel as sock_filter in place, which
        // needs the two types to be laid out alike.
        static_assert(sizeof(FilterInstruction) == sizeof(sock_filter), "sock_filter's layout");
        sock_fprog program{
            static_cast<unsigned short>(filter_.size()),
            reinterpret_cast<sock_filter*>(const_cast<FilterInstruction*>(filter_.data()))};
        if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
            return false;
        }
    }
    return true;
}

#else  // !__linux__

// Without Linux, no guard is available, and applying confines nothing yet still reports success.
Guards AvailableGuards() { return Guards{}; }
std::vector<std::string> SystemFolders() { return {}; }
std::string InstallationOf(const std::string&) { return ""; }
PreparedConfinement::PreparedConfinement(const Confinement&, const Guards&) {}
bool PreparedConfinement::Apply() const { return true; }

#endif

}  // namespace juiz
