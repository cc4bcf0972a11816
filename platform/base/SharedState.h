#pragma once

#include <functional>

namespace base {

// Process-wide instances register here how to return to their first state, so that each
// test can start from a fresh process without restarting it.
class SharedState {
public:
    static void registerReset(std::function<void()> reset);
    static void resetAll();   // runs the registered resets, latest registered first
};

}  // namespace base
