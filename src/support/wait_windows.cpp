#include "support/wait_windows.hpp"

#include <algorithm>

namespace kvilon {

WaitCall WaitCallOf(int mode) {
    if (mode > 0) return WaitCall::Show;
    if (mode == 0) return WaitCall::Step;
    return WaitCall::Hide;
}

WaitCall ProgressCallOf(int mode) {
    if (mode >= 1 && mode <= 3) return WaitCall::Show;
    if (mode == 0) return WaitCall::Step;
    if (mode < 0) return WaitCall::Hide;
    return WaitCall::Nothing;
}

void WaitWindowModel::Show(std::string_view text) {
    cancelled_ = false;
    text_ = text;
    visible_ = true;
}

bool WaitWindowModel::Step(std::string_view text) {
    text_ = text;
    return !cancelled_;
}

void WaitWindowModel::Hide() {
    cancelled_ = false;
    visible_ = false;
}

std::optional<ProgressLayout> ProgressLayoutOf(int mode) {
    // The gauge sits under the separator line; its top and height are ours.
    constexpr int kGaugeTop = 48, kGaugeHeight = 20;
    switch (mode) {
        case 1:
            return ProgressLayout{true, 144,  16,  281,       144, 40,
                                  281,  true, 144, kGaugeTop, 281, kGaugeHeight};
        case 2:
            return ProgressLayout{false, 8,    16, 417,       8,   40,
                                  417,   true, 8,  kGaugeTop, 417, kGaugeHeight};
        case 3:
            return ProgressLayout{true, 144,   22,  281,       144, 55,
                                  281,  false, 144, kGaugeTop, 281, kGaugeHeight};
        default:
            return std::nullopt;
    }
}

void ProgressWindowModel::Show(int mode, int maximum, std::string_view text, bool showCancel) {
    auto layout = ProgressLayoutOf(mode);
    if (!layout) return;
    cancelled_ = false;
    position_ = 0;
    maximum_ = std::max(maximum, 0);
    text_ = text;
    cancelShown_ = showCancel;
    layout_ = *layout;
    visible_ = true;
}

bool ProgressWindowModel::Step(int position) {
    // A gauge cannot show a position outside its range.
    position_ = std::clamp(position, 0, maximum_);
    return !cancelled_;
}

void ProgressWindowModel::Hide() {
    cancelled_ = false;
    visible_ = false;
}

}  // namespace kvilon
