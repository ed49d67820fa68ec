#include "testing/list_support.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

void FreeChain(ListaLinearEnc& l) {
    for (const No* node : WalkChain(l.inicio).nodes) {
        std::free(const_cast<No*>(node));
    }
    l = ListaLinearEnc{nullptr, 0};
}

TestList::TestList(const Chain& frontToBack) {
    No** link = &l.inicio;
    for (int v : frontToBack) {
        No* const node = static_cast<No*>(std::malloc(sizeof(No)));
        if (node == nullptr) {
            throw std::bad_alloc();
        }
        *node = No{v, nullptr};
        *link = node;
        link = &node->prox;
        l.nElementos++;
    }
}

ChainWalk WalkChain(const No* first) {
    // Floyd's two pointers: a slow one a node at a time and a fast one two
    // at a time meet only in a cycle, without remembering any node.
    const No* slow = first;
    const No* fast = first;
    bool cycle = false;
    while (fast != nullptr && fast->prox != nullptr) {
        slow = slow->prox;
        fast = fast->prox->prox;
        if (slow == fast) {
            cycle = true;
            break;
        }
    }
    ChainWalk walk;
    if (!cycle) {
        for (const No* p = first; p != nullptr; p = p->prox) {
            walk.nodes.push_back(p);
        }
        return walk;
    }
    // From the front and from the meeting point, a node at a time, the two
    // meet at the first node of the cycle.
    const No* entry = first;
    std::size_t before = 0;
    while (entry != slow) {
        entry = entry->prox;
        slow = slow->prox;
        before++;
    }
    const No* p = first;
    for (std::size_t i = 0; i < before; i++, p = p->prox) {
        walk.nodes.push_back(p);
    }
    do {
        walk.nodes.push_back(p);
        p = p->prox;
    } while (p != entry);
    walk.backTo = before + 1;
    return walk;
}

Chain Values(const ChainWalk& walk) {
    Chain values;
    for (const No* node : walk.nodes) {
        values.push_back(node->valor);
    }
    return values;
}

Chain Values(ListaLinearEnc l) { return Values(WalkChain(l.inicio)); }

std::vector<const No*> Nodes(ListaLinearEnc l) { return WalkChain(l.inicio).nodes; }

std::string ImprimeLine(const Chain& frontToBack) {
    std::string line = "# elementos: " + std::to_string(frontToBack.size()) + " [";
    for (int v : frontToBack) {
        line += std::to_string(v) + " ";
    }
    return line + "]\n";
}

std::string CaptureStdout(const std::function<void()>& body) {
    std::ostringstream captured;
    std::streambuf* const saved = std::cout.rdbuf(captured.rdbuf());
    body();
    std::cout.rdbuf(saved);
    return captured.str();
}

namespace {

// Standard output's file descriptor sent to another file while it lives, and
// back when it ends.
class Redirection {
public:
    explicit Redirection(std::FILE* to) {
        std::cout.flush();
        std::fflush(stdout);
#if defined(_WIN32)
        saved_ = _dup(_fileno(stdout));
        const bool done = saved_ >= 0 && _dup2(_fileno(to), _fileno(stdout)) == 0;
#else
        saved_ = dup(fileno(stdout));
        const bool done = saved_ >= 0 && dup2(fileno(to), fileno(stdout)) >= 0;
#endif
        if (!done) {
            throw std::runtime_error("standard output cannot be captured");
        }
    }
    Redirection(const Redirection&) = delete;
    Redirection& operator=(const Redirection&) = delete;
    ~Redirection() {
        std::cout.flush();
        std::fflush(stdout);
#if defined(_WIN32)
        _dup2(saved_, _fileno(stdout));
        _close(saved_);
#else
        dup2(saved_, fileno(stdout));
        close(saved_);
#endif
    }

private:
    int saved_ = -1;
};

// A temporary file that goes when it is closed: in TMPDIR where that is set
// (the checker gives each test program a folder of its own, and nothing
// else to write in), else where tmpfile puts it.
std::FILE* TemporaryFile() {
#if !defined(_WIN32)
    const char* const folder = std::getenv("TMPDIR");
    if (folder != nullptr && *folder != '\0') {
        std::string name = std::string(folder) + "/captura-XXXXXX";
        const int fd = mkstemp(&name[0]);
        if (fd >= 0) {
            unlink(name.c_str());
            if (std::FILE* const file = fdopen(fd, "w+")) {
                return file;
            }
            close(fd);
        }
    }
#endif
    return std::tmpfile();
}

}  // namespace

std::string CaptureStandardOutput(const std::function<void()>& body) {
    // One temporary file for the whole process, emptied before each capture:
    // a long run captures thousands of times.
    static std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(TemporaryFile(), std::fclose);
    if (file == nullptr) {
        throw std::runtime_error("no temporary file to capture standard output in");
    }
    std::rewind(file.get());
#if defined(_WIN32)
    if (_chsize(_fileno(file.get()), 0) != 0) {
#else
    if (ftruncate(fileno(file.get()), 0) != 0) {
#endif
        throw std::runtime_error("the capture of standard output cannot be emptied");
    }
    {
        const Redirection redirection(file.get());
        body();
    }
    std::string written;
    std::rewind(file.get());
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) {
        written.append(block, n);
    }
    return written;
}
