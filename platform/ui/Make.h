#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace ui {
namespace detail {

// Gives make() access to protected constructors of toolkit and application classes.
template <class T>
class Made final : public T {
public:
    template <class... Args>
    explicit Made(Args&&... args) : T(std::forward<Args>(args)...) {}
    // Runs the object's init() (which may be protected) with virtual dispatch.
    void initialize() { this->init(); }
};

}  // namespace detail

// Makes a view, screen or other toolkit object in two phases: the constructor (which makes no
// virtual calls and no shared_from_this), then the object's virtual init(). Classes made this
// way keep their constructors protected and are not final.
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    auto object = std::make_shared<detail::Made<T>>(std::forward<Args>(args)...);
    object->initialize();
    return object;
}

// The run-time class name of an object made by make(), without namespaces: "Label",
// "KMOrderDetailViewController".
std::string typeName(const std::type_info& type);

}  // namespace ui
