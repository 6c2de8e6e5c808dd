#pragma once
// The message box sizes itself from its text and captions. The window layer measures the
// label and a button with its font and passes the sizes in; everything else is arithmetic
// on the text size S, kept here so it can be checked without a display.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/message.hpp"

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
    Picture picture = Picture::None;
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
// Holder size of a picture; none for Picture::None and values outside the pictures.
std::optional<PictureSize> MessageBoxPictureSize(Picture picture);

MessageBoxLayout LayoutMessageBox(const Message& message, const MessageBoxMeasures& measures);

}  // namespace kvilon
