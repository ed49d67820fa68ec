// Where the linker has no --wrap, frees cannot be watched.

#include "testing/free_log.h"

std::optional<std::vector<const void*>> FreedDuring(const std::function<void()>& body) {
    body();
    return std::nullopt;
}
