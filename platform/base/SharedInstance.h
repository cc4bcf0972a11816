#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/base/SharedState.h"

namespace base {

// A process-wide object that its factory makes on first use; SharedState::resetAll() drops it,
// so the next use makes a fresh one. Any thread may use it. Keep it in a function-local static:
//     static base::SharedInstance<Model> shared([] { return loadedModel(); });
//     return shared.get();
template <typename T>
class SharedInstance {
public:
    explicit SharedInstance(std::function<std::shared_ptr<T>()> factory) : factory_(std::move(factory)) {
        SharedState::registerReset([this] { set(nullptr); });
    }
    SharedInstance(const SharedInstance&) = delete;
    SharedInstance& operator=(const SharedInstance&) = delete;

    std::shared_ptr<T> get() {
        std::lock_guard lock(mutex_);
        if (!instance_) instance_ = factory_();
        return instance_;
    }

    // Replaces the instance; the one it had is released after the lock, so that its destructor
    // may use this instance again.
    void set(std::shared_ptr<T> instance) {
        std::shared_ptr<T> old;
        {
            std::lock_guard lock(mutex_);
            old = std::exchange(instance_, std::move(instance));
        }
    }

private:
    std::mutex mutex_;
    std::function<std::shared_ptr<T>()> factory_;
    std::shared_ptr<T> instance_;
};

}  // namespace base
