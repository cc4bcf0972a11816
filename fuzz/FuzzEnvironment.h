#pragma once

#include <cstdlib>
#include <filesystem>

#include "tests/support/TaskEnvironment.h"

// The ground of a fuzz target (virtual clock, fresh home, shared instances in their first
// state), made for the first input and never torn down: shared instances made later would be
// destroyed before it at exit. Only its home is removed when the process ends.
inline testsupport::TaskEnvironment& fuzzEnvironment() {
    static testsupport::TaskEnvironment* environment = [] {
        auto* made = new testsupport::TaskEnvironment();
        static const std::filesystem::path home = made->home();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
        });
        return made;
    }();
    return *environment;
}
