#pragma once
// The one shape for "a result or why not": a value, or the reason there is none, in the words
// the program shows the user. A function that can fail returns Result<T> (Result<void> when it
// has nothing to give). A reader may throw inside itself, but never across its function: it
// catches and returns the reason.
// Shaped like std::expected, which the clang of the sanitizer build cannot use.

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace kvilon {

// Why there is no result: Result<T> r = Failure{"..."};
struct Failure {
    std::string why;
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(const T& value) : state_(std::in_place_index<0>, value) {}
    Result(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.why)) {}
    static Result Fail(std::string why) { return Failure{std::move(why)}; }

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& operator*() & { return *std::get_if<0>(&state_); }
    const T& operator*() const& { return *std::get_if<0>(&state_); }
    T&& operator*() && { return std::move(*std::get_if<0>(&state_)); }
    T* operator->() { return std::get_if<0>(&state_); }
    const T* operator->() const { return std::get_if<0>(&state_); }

    T& value() & {
        Check();
        return **this;
    }
    const T& value() const& {
        Check();
        return **this;
    }
    T&& value() && {
        Check();
        return std::move(**this);
    }

    // Empty when there is a value.
    const std::string& error() const {
        static const std::string none;
        return has_value() ? none : *std::get_if<1>(&state_);
    }

    friend bool operator==(const Result& result, const T& value) {
        return result.has_value() && *result == value;
    }

  private:
    void Check() const {
        if (!has_value()) throw std::logic_error("Result::value() without a value: " + error());
    }

    std::variant<T, std::string> state_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : failed_(true), why_(std::move(failure.why)) {}
    static Result Fail(std::string why) { return Failure{std::move(why)}; }

    bool has_value() const { return !failed_; }
    explicit operator bool() const { return has_value(); }
    void value() const {
        if (failed_) throw std::logic_error("Result::value() without a value: " + why_);
    }
    // Empty on success.
    const std::string& error() const { return why_; }

  private:
    bool failed_ = false;
    std::string why_;
};

}  // namespace kvilon
