// Result: a value, or the reason the outside world kept us from it (a missing, odd or damaged file, bad
// input). Failures that a caller's own mistake causes are exceptions; these are not.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace dogbed {

// What kind of failure it was, for callers that act differently on them (a missing progress file is a
// first run; any other is damage).
enum class ErrorKind {
    Missing,      // there is nothing at the path
    NotAFile,     // a folder, FIFO, device, socket or link where a regular file belongs
    TooLarge,     // larger than the caller allows
    Unreadable,   // the system refused or failed to read it
    Damaged,      // its content is not what it must be
    WriteFailed,  // the system refused or failed to write it
    Unfinished,   // written as far as its commit: the rest is done at the next start, nothing is lost
};

struct Error {
    ErrorKind kind = ErrorKind::Damaged;
    std::string message;  // a short reason, without the name of the file or thing it concerns

    // The same failure with the name of what it concerns in front: "qmsaveP.dat: is a folder".
    Error About(const std::string& what) const& { return {kind, what + ": " + message}; }
};

inline Error Damaged(std::string message) {
    return {ErrorKind::Damaged, std::move(message)};
}

// Holds a T or an Error. Asking a failed result for its value (or a good one for its error) is a
// programming mistake and throws std::logic_error.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(Checked(true)); }
    const T& value() const& { return std::get<0>(Checked(true)); }
    T&& value() && { return std::move(std::get<0>(Checked(true))); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    template <class U>
    T value_or(U&& fallback) const& {
        return ok() ? std::get<0>(state_) : static_cast<T>(std::forward<U>(fallback));
    }

    const Error& error() const { return std::get<1>(Checked(false)); }
    // The value, or nothing: for callers that only need to know whether it worked.
    std::optional<T> get() const& { return ok() ? std::optional<T>(std::get<0>(state_)) : std::nullopt; }

  private:
    std::variant<T, Error>& Checked(bool wantValue) {
        if (ok() != wantValue)
            throw std::logic_error(wantValue ? "a failed result has no value" : "no error");
        return state_;
    }
    const std::variant<T, Error>& Checked(bool wantValue) const {
        return const_cast<Result*>(this)->Checked(wantValue);
    }
    std::variant<T, Error> state_;
};

// Success with nothing to give, or an Error.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const {
        if (!error_) throw std::logic_error("no error");
        return *error_;
    }

  private:
    std::optional<Error> error_;
};

using Status = Result<void>;

}  // namespace dogbed
