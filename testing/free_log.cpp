// Linked with --wrap=free: every call of free from the test executable's own
// objects comes here, and is recorded while FreedDuring runs its body.

#include "testing/free_log.h"

#include <cstdlib>

namespace {

std::vector<const void*>* recording = nullptr;

}  // namespace

// The linker gives these reserved names their meaning under --wrap.
extern "C" void __real_free(void* block);  // NOLINT(bugprone-reserved-identifier)

extern "C" void __wrap_free(void* block) {  // NOLINT(bugprone-reserved-identifier)
    if (recording != nullptr) {
        // Taken out while it grows, so that its own frees are not recorded.
        std::vector<const void*>* const log = recording;
        recording = nullptr;
        log->push_back(block);
        recording = log;
    }
    __real_free(block);
}

std::optional<std::vector<const void*>> FreedDuring(const std::function<void()>& body) {
    std::vector<const void*> freed;
    recording = &freed;
    body();
    recording = nullptr;
    return freed;
}
