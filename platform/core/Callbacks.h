#pragma once

// The two shapes every callback in the app takes: an optional `onX` member called only when
// set, and a closure that holds its receiver weakly and does nothing once it is gone.

#include <memory>
#include <utility>

namespace core {

// Calls `callback` with `args` when it is set.
template <typename F, typename... Args>
void fire(const F& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

// A closure that runs `body(receiver, args...)` while the receiver lives, and otherwise
// nothing.
template <typename T, typename Body>
auto weakly(std::weak_ptr<T> receiver, Body body) {
    return [receiver = std::move(receiver), body = std::move(body)](auto&&... args) {
        if (auto self = receiver.lock()) body(*self, std::forward<decltype(args)>(args)...);
    };
}

template <typename T, typename Body>
auto weakly(const std::shared_ptr<T>& receiver, Body body) {
    return weakly(std::weak_ptr<T>(receiver), std::move(body));
}

}  // namespace core
