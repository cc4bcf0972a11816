#pragma once

#include <type_traits>

namespace ui {

// Marks a scoped enum as a set of bit flags, giving it |, & and hasFlag().
template <class E>
struct IsFlagEnum : std::false_type {};

template <class E>
concept FlagEnum = IsFlagEnum<E>::value;

template <FlagEnum E>
constexpr E operator|(E a, E b) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));
}

template <FlagEnum E>
constexpr E operator&(E a, E b) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) & static_cast<U>(b));
}

template <FlagEnum E>
constexpr E operator~(E a) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(~static_cast<U>(a));
}

// True when every bit of `flags` is set in `set` (and `flags` is not empty).
template <FlagEnum E>
constexpr bool hasFlag(E set, E flags) {
    using U = std::underlying_type_t<E>;
    return static_cast<U>(flags) != 0 && (static_cast<U>(set) & static_cast<U>(flags)) == static_cast<U>(flags);
}

}  // namespace ui
