#pragma once

#include <functional>
#include <memory>
#include <utility>

// The weak-self pattern in one place: callbacks that must not keep their object (a screen, a
// view) alive hold it weakly and do nothing once it is gone.
//
//     button->addTarget(ui::ControlEvent::TouchUpInside,
//                       KMKit::weakCallback(this, [](KMAlertView& self) { self.hide(); }));
//
// Where a callback must keep its object alive, capture the shared_ptr instead and say why.
namespace KMKit {

// A weak reference to an object owned by a shared_ptr, typed as the object's own class.
template <class T>
std::weak_ptr<T> weakSelf(T* self) {
    return std::static_pointer_cast<T>(self->shared_from_this());
}

namespace detail {

template <class T, class Result, class Self, class... Args>
std::function<void(Args...)> guarded(std::weak_ptr<T> weak, std::function<Result(Self, Args...)> body) {
    return [weak = std::move(weak), body = std::move(body)](Args... args) {
        if (auto strong = weak.lock()) body(*strong, std::forward<Args>(args)...);
    };
}

}  // namespace detail

// Wraps `body(T& self, args...)` into a callback of `args...` that holds `self` weakly and
// runs the body only while the object lives. The body must be a non-generic callable.
template <class T, class F>
auto weakCallback(T* self, F body) {
    return detail::guarded(weakSelf(self), std::function(std::move(body)));
}

}  // namespace KMKit
