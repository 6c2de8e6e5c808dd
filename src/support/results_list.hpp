#pragma once
// The lines of the results window: the verdict of a calculation or the list of input
// errors, some in red.

#include <string>
#include <vector>

namespace kvilon {

struct ResultLine {
    std::string text;
    bool red = false;
};

class ResultsList {
  public:
    // Warning: calculated, but the verdict says the network will not work.
    enum class Look { None, Success, Warning, Failure };

    void Clear() {
        lines_.clear();
        look_ = Look::None;
    }
    // Sets the colour of this and the following text, then appends the line.
    void AddResultLine(std::string text, bool red) { lines_.push_back({std::move(text), red}); }
    void SetSuccessLook() { look_ = Look::Success; }
    void SetWarningLook() { look_ = Look::Warning; }
    void SetFailureLook() { look_ = Look::Failure; }

    const std::vector<ResultLine>& Lines() const { return lines_; }
    Look GetLook() const { return look_; }
    // "Расчет произведен !" or "Расчет не произведен !"
    std::string Caption() const;

  private:
    std::vector<ResultLine> lines_;
    Look look_ = Look::None;
};

}  // namespace kvilon
