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
    // The log never grows while it records: a block freed twice would
    // otherwise come back from malloc as the log's own storage, and be freed
    // under it. Past its room, frees go unrecorded.
    if (recording != nullptr && recording->size() < recording->capacity()) {
        recording->push_back(block);
    }
    __real_free(block);
}

std::optional<std::vector<const void*>> FreedDuring(const std::function<void()>& body) {
    std::vector<const void*> freed;
    freed.reserve(4096);
    recording = &freed;
    body();
    recording = nullptr;
    return freed;
}
