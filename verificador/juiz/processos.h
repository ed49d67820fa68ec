// The processes the checker's runner starts for a student's hand-in: the
// compiler, the linker, the test programs and the whole programs. Each runs
// with hard limits (rlim_max too) that it cannot raise, as another user where
// the runner is root, in a sandbox where one is asked for, and nothing it
// starts outlives it: when it ends or is stopped, its whole tree goes.
#ifndef JUIZ_PROCESSOS_H
#define JUIZ_PROCESSOS_H

#include <string>
#include <vector>

#include "verificador/juiz/confinamento.h"

namespace juiz {

struct Limits {
    double cpuSeconds = 0;        // CPU time of each process (0: none)
    double wallSeconds = 0;       // wall-clock backstop of the whole run (0: none)
    long long addressBytes = 0;   // address space of each process (0: none)
    long long residentBytes = 0;  // resident memory of the whole tree, watched (0: none)
    long long fileBytes = 0;      // size of any file written (0: none)
    int processes = 0;            // processes and threads it may add (0: no limit set)
};

// Bubblewrap (bwrap): no network, its own PID namespace, and a read-only view
// of the paths given. /tmp is empty and private, and small where bwrap can
// size it (16 MiB): a file system in memory that no limit of the step's
// counts; /dev is read-only.
struct Sandbox {
    bool on = false;
    std::vector<std::string> readOnly;  // bound read-only at the same path
    std::vector<std::string> writable;  // bound writable at the same path
    std::vector<std::string> hidden;    // an empty directory over each
    std::string directory;              // the working directory inside
};

struct Launch {
    std::vector<std::string> argv;
    std::string directory;                 // outside a sandbox
    std::vector<std::string> environment;  // NAME=VALUE over the runner's own
    std::string output;                    // standard output, and error unless...
    std::string error;                     // ...this names another file
    bool channel = false;                  // a pipe on descriptor 3, or a file on
                                           // Windows: "@CANAL@" in argv names it
    bool input = false;                    // a pipe on standard input
    bool asStudent = true;                 // student code: confined, as a dropped user
    Confinement confinement;               // what student code may reach
    Limits limits;
    Sandbox sandbox;
};

struct Ending {
    bool started = false;  // the program was executed
    std::string whyNot;    // and if not, why
    bool signalled = false;
    int code = 0;  // exit status, or the signal
    double cpuSeconds = 0;
    double wallSeconds = 0;
    bool stoppedForTime = false;       // by the wall-clock backstop
    bool stoppedForMemory = false;     // by the watch on resident memory
    bool stoppedForProcesses = false;  // by the watch on its number of processes
    bool stoppedByRunner = false;      // by Stop()
    // Processes the kernel killed for want of memory while it ran, anywhere
    // on the system (/proc/vmstat's oom_kill): evidence that a program killed
    // by a signal no one here sent was the system's doing.
    long long outOfMemoryKills = 0;
};

// The name of a signal, "SIGSEGV"; or of a Windows exception code.
std::string SignalName(int signal);

class Runner {
public:
    using Id = int;
    struct Event {
        enum Kind { Line, End } kind;
        Id id;
        std::string line;  // a line of the channel, without its line break
        Ending ending;
    };

    // The user student code runs as where the runner is root ("" for nobody).
    explicit Runner(const std::string& user);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // The path of this program, for the sandbox's limiter.
    void SetSelf(const std::string& path) { self_ = path; }
    // What the kernel gives to confine student code here.
    const Guards& Available() const { return guards_; }
    // When the watch last stopped a run for its number of processes (a fork
    // bomb, which may have left other runs of the same user none for a
    // moment); long ago where never.
    double LastFlood() const { return lastFlood_; }

    Id Start(const Launch& launch);
    // Waits up to `milliseconds` for something to happen, and tells what did:
    // the channels' lines as they come, and each end, after its last line.
    std::vector<Event> Wait(int milliseconds);
    // Stops a run and its tree; its End event follows.
    void Stop(Id id);
    // Writes on a run's standard input, and ends it.
    void Send(Id id, const std::string& text);
    void CloseInput(Id id);
    // Moves the wall-clock backstop of a run to `seconds` from now.
    void SetDeadline(Id id, double seconds);
    // Kills every process of a run's tree but the one whose pid, in the
    // run's own PID namespace, is `kept`, and that one's ancestors; returns
    // once they are gone. What a case left running, before the next starts.
    void KillAllBut(Id id, long kept);
    int Running() const;
    // Stops everything; called on the way out.
    void StopAll();
    // Kills every process left behind that came back to this one, until none
    // is left: what a run started and detached from it, which no run's tree
    // holds any more. Nothing a run starts outlives this call.
    void KillLeftBehind();

    // Whether runs go out as another user, and as which; where this is root
    // and that user is neither a name the system knows nor a number, none
    // may go out at all.
    bool DropsPrivileges() const;
    const std::string& UserName() const { return userName_; }
    bool UserMissing() const { return root_ && !drop_; }
    bool UserKnown() const { return known_; }  // by name or number
    // Makes a folder the student's user may write, where runs go out as it.
    void GiveTo(const std::string& path) const;
    // Of the paths given, those that user cannot read (a folder it cannot
    // list or enter, a file it cannot open), where runs go out as it.
    std::vector<std::string> Unreadable(const std::vector<std::string>& paths) const;

private:
    struct Child;
    std::vector<Child*> children_;
    Id next_ = 1;
    std::string self_;
    std::string userName_;
    unsigned uid_ = 0;
    unsigned gid_ = 0;
    bool drop_ = false;
    bool root_ = false;
    bool known_ = false;
    std::vector<long> protectedIds_;
    Guards guards_;
    double lastFlood_ = -1e9;
    double lastScan_ = 0;

    void Finish(Child* child, int status, double cpu, std::vector<Event>& events);
    void KillTree(Child* child);
    void Watch(std::vector<Event>& events);
};

// Seconds since some fixed moment, for measuring.
double Now();

// The CPUs this process may use: its affinity, and a cgroup's quota.
int UsableCpus();

}  // namespace juiz

#endif
