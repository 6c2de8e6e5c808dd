#pragma once
// The message box sizes itself from its text and captions. The window layer measures the
// label and a button with its font and passes the sizes in; everything else is arithmetic
// on the text size S, kept here so it can be checked without a display.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvilon {

inline constexpr int kMessageBoxButtons = 10;

struct PictureSize {
    int width = 0, height = 0;
};

struct MessageBoxMeasures {
    int labelWidth = 0, labelHeight = 0;  // the label text at font size S
    int buttonHeight = 0;
};

struct MessageBoxPicture {
    int picture = 0;  // 0..10 still, 11 the 24 x 24 animation, 12 the red badge
    int left = 0, top = 0, width = 0, height = 0;
};

struct MessageBoxButton {
    std::string caption;  // blanks included: they widen the button
    bool visible = false;
    int left = 0, top = 0, width = 0;
};

struct MessageBoxLayout {
    std::string labelText;  // "|" turned into line breaks
    int labelLeft = 20, labelTop = 0;
    std::optional<MessageBoxPicture> picture;
    std::vector<MessageBoxButton> buttons;  // always ten; those without a caption are hidden
    int clientWidth = 0, clientHeight = 0;
    int fontSize = 0;
};

// The label text: every "|" becomes a line break.
std::string MessageBoxLabelText(std::string_view text);
// Captions split at "|", at most ten; the blanks around each are kept.
std::vector<std::string> MessageBoxCaptions(std::string_view buttons);
// Holder size of a picture code; none for codes outside 0..12.
std::optional<PictureSize> MessageBoxPictureSize(int picture);

MessageBoxLayout LayoutMessageBox(std::string_view text, std::string_view buttons, int picture,
                                  int textSize, const MessageBoxMeasures& measures);

}  // namespace kvilon
