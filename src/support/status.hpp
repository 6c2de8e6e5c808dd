#pragma once
// The outcome of an operation that can fail for a reason worth telling: success, or one
// line saying why ("Таблица Mest, запись 3 из 5: файл обрывается"). The messages a user
// sees stay the callers' own; the reason goes beside them, as a last line or on stderr.

#include <string>
#include <utility>

namespace kvilon {

class [[nodiscard]] Status {
  public:
    Status() = default;  // success
    static Status Failure(std::string reason) {
        Status s;
        s.failed_ = true;
        s.reason_ = std::move(reason);
        return s;
    }

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    // Empty on success.
    const std::string& Reason() const { return reason_; }

  private:
    bool failed_ = false;
    std::string reason_;
};

}  // namespace kvilon
