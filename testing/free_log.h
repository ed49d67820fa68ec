#ifndef TESTING_FREE_LOG_H
#define TESTING_FREE_LOG_H

#include <functional>
#include <optional>
#include <vector>

// The blocks that the test executable's own code passes to free while `body`
// runs, in order. Frees are watched through the linker's --wrap=free, which
// only GNU-style linkers have: elsewhere the answer is std::nullopt.
std::optional<std::vector<const void*>> FreedDuring(const std::function<void()>& body);

#endif
