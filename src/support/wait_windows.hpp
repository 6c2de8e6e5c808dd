#pragma once
// State of the wait and progress windows that a long loop shows and steps. The windows
// follow these models; the models decide what each call does and what it answers.

#include <optional>
#include <string>
#include <string_view>

namespace kvilon {

inline constexpr const char* kWaitInitialText = "Идет процесс. Подождите пожалуйста";
inline constexpr const char* kProgressCancelCaption = "Отменить процесс ";

// What a call with a given mode does.
enum class WaitCall { Show, Step, Hide, Nothing };

// Wait window: any mode above 0 shows, 0 steps, below 0 hides.
WaitCall WaitCallOf(int mode);
// Progress window: 1, 2 and 3 show (each with its layout), 0 steps, below 0 hides;
// modes above 3 do nothing.
WaitCall ProgressCallOf(int mode);

class WaitWindowModel {
  public:
    // Each call does its part of the window's work; the window lets pending events run
    // in between (before stepping and hiding), so a cancel request lands before Step answers.
    void Show(std::string_view text);
    bool Step(std::string_view text);
    void Hide();
    void Cancel() { cancelled_ = true; }

    bool visible() const { return visible_; }
    bool cancelled() const { return cancelled_; }
    const std::string& text() const { return text_; }

  private:
    bool visible_ = false;
    bool cancelled_ = false;
    std::string text_ = kWaitInitialText;
};

// Pixel places of the progress window's parts (window 432 x 106).
struct ProgressLayout {
    bool animation = false;  // shown and running
    int textLeft = 0, textTop = 0, textWidth = 0;
    int lineLeft = 0, lineTop = 0, lineWidth = 0;
    bool gauge = false;
    int gaugeLeft = 0, gaugeTop = 0, gaugeWidth = 0, gaugeHeight = 0;
};

inline constexpr int kProgressWidth = 432, kProgressHeight = 106;
inline constexpr int kWaitWidth = 346, kWaitHeight = 66;
// The animation at the left, and the cancel button under the gauge; our own places.
inline constexpr int kAnimationLeft = 6, kAnimationTop = 21, kAnimationWidth = 133,
                     kAnimationHeight = 63;
inline constexpr int kCancelTop = 74, kCancelHeight = 25;

// Layout of a show mode (1, 2 or 3); none for other modes.
std::optional<ProgressLayout> ProgressLayoutOf(int mode);

class ProgressWindowModel {
  public:
    void Show(int mode, int maximum, std::string_view text, bool showCancel);
    bool Step(int position);
    void Hide();
    void Cancel() { cancelled_ = true; }

    bool visible() const { return visible_; }
    bool cancelled() const { return cancelled_; }
    const std::string& text() const { return text_; }
    int position() const { return position_; }
    int maximum() const { return maximum_; }
    bool cancelShown() const { return cancelShown_; }
    const ProgressLayout& layout() const { return layout_; }
    bool animationRunning() const { return visible_ && layout_.animation; }
    // Hiding stops the animation on its third frame.
    static constexpr int kStoppedFrame = 2;

  private:
    bool visible_ = false;
    bool cancelled_ = false;
    std::string text_;
    int position_ = 0, maximum_ = 100;
    bool cancelShown_ = false;
    ProgressLayout layout_ = *ProgressLayoutOf(1);
};

}  // namespace kvilon
