#pragma once

// A value, or the text of why there is none: what parsers and loaders of outside data answer,
// so the caller picks the fallback. Nodiscard, since a failure dropped unseen is the mistake
// this type is here to prevent. Programmer errors stay fatal(); this is for recoverable input.

#include <string>
#include <utility>
#include <variant>

namespace core {

// The error side, so a Result<std::string> can tell a value from a failure.
struct Failure {
    std::string message;
};

inline Failure failure(std::string message) {
    return Failure{std::move(message)};
}

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failed) : state_(std::in_place_index<1>, std::move(failed.message)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only when !ok().
    const std::string& error() const { return std::get<1>(state_); }

    // As for std::optional: a failure equals no value.
    template <class U>
    friend bool operator==(const Result& result, const U& other) {
        return result.ok() && result.value() == other;
    }

private:
    std::variant<T, std::string> state_;
};

// An operation that answers nothing but whether it worked.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failed) : error_(std::move(failed.message)), ok_(false) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& error() const { return error_; }

private:
    std::string error_;
    bool ok_ = true;
};

}  // namespace core
