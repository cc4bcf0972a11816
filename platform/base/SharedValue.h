#pragma once

#include <functional>
#include <utility>

#include "platform/base/SharedState.h"

namespace base {

// A process-wide value that SharedState::resetAll() sets back, in place, to what `fresh` makes
// (a default-made value unless told), so references to it stay valid. Keep it in a
// function-local static. It does not lock: its users keep to one thread.
//     static base::SharedValue<Registry> registry;
//     return *registry;
// The value is never destroyed: what it holds may still be needed by objects torn down at exit.
template <typename T>
class SharedValue {
public:
    explicit SharedValue(std::function<T()> fresh = [] { return T{}; })
        : fresh_(std::move(fresh)), value_(*new T(fresh_())) {
        SharedState::registerReset([this] { value_ = fresh_(); });
    }
    SharedValue(const SharedValue&) = delete;
    SharedValue& operator=(const SharedValue&) = delete;

    T& operator*() { return value_; }
    T* operator->() { return &value_; }

private:
    std::function<T()> fresh_;
    T& value_;
};

}  // namespace base
