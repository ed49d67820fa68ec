// The seams of a program's test build, which is linked with
// --wrap=malloc,--wrap=fclose: the program's own calls of malloc and fclose
// come here. Each seam is set through the environment and does nothing while
// its variable is unset. Only the program's own objects are wrapped; the C and
// C++ runtimes are shared libraries and keep the real functions.
//
// - FALHA_MALLOC_EM=N: the N-th call of malloc returns null.
// - FALHA_FCLOSE=1: fclose of standard output closes it, then reports a failure.
// - SAIDA_BUFFER=linha or nenhum: standard output is line-buffered or
//   unbuffered from the start, as stdbuf -oL or -o0 would make it. A failed
//   write then shows in the stream's error indicator rather than in the last
//   flush.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The linker gives these reserved names their meaning under --wrap.
extern "C" void* __real_malloc(std::size_t size);  // NOLINT(bugprone-reserved-identifier)
extern "C" int __real_fclose(std::FILE* stream);   // NOLINT(bugprone-reserved-identifier)

extern "C" void* __wrap_malloc(std::size_t size) {  // NOLINT(bugprone-reserved-identifier)
    static const char* const setting = std::getenv("FALHA_MALLOC_EM");
    static const long failAt = setting != nullptr ? std::strtol(setting, nullptr, 10) : 0;
    static long calls = 0;
    if (++calls == failAt) {
        return nullptr;
    }
    return __real_malloc(size);
}

extern "C" int __wrap_fclose(std::FILE* stream) {  // NOLINT(bugprone-reserved-identifier)
    const bool fail = stream == stdout && std::getenv("FALHA_FCLOSE") != nullptr;
    const int closed = __real_fclose(stream);
    return fail ? EOF : closed;
}

namespace {

// Runs before main, so before anything is written to standard output.
int SetBufferingFromEnvironment() {
    const char* const mode = std::getenv("SAIDA_BUFFER");
    if (mode == nullptr) {
        return 0;
    }
    if (std::strcmp(mode, "linha") == 0) {
        return std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    }
    if (std::strcmp(mode, "nenhum") == 0) {
        return std::setvbuf(stdout, nullptr, _IONBF, 0);
    }
    std::fprintf(stderr, "SAIDA_BUFFER=%s: expected linha or nenhum\n", mode);
    std::abort();
}

[[maybe_unused]] const int buffering = SetBufferingFromEnvironment();

}  // namespace
