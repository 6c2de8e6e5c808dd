#include "support/message_box_layout.hpp"

#include <algorithm>

#include "support/text.hpp"

namespace kvilon {

namespace {

// Half a pixel count, a tie going to the even neighbour.
int HalfRounded(int size) {
    int half = size / 2;
    if (size % 2 != 0 && half % 2 != 0) ++half;
    return half;
}

}  // namespace

std::string MessageBoxLabelText(std::string_view text) {
    std::string label(text);
    for (char& c : label)
        if (c == '|') c = '\n';
    return label;
}

std::optional<PictureSize> MessageBoxPictureSize(Picture picture) {
    const int code = static_cast<int>(picture);
    if (code >= 0 && code <= 10) return PictureSize{32, 32};
    if (picture == Picture::Information) return PictureSize{24, 24};
    if (picture == Picture::Stop) return PictureSize{32, 32};
    return std::nullopt;
}

MessageBoxLayout LayoutMessageBox(const Message& message, const MessageBoxMeasures& measures) {
    const int s = message.textSize;
    const Picture picture = message.picture;
    MessageBoxLayout box;
    box.fontSize = s;
    box.labelText = MessageBoxLabelText(message.text);
    box.labelLeft = 20;
    box.labelTop = s;

    int pictureWidth = 0;
    if (auto size = MessageBoxPictureSize(picture)) {
        // Centred on the whole text block; the text moves right of it.
        MessageBoxPicture holder;
        holder.picture = picture;
        holder.width = size->width;
        holder.height = size->height;
        holder.top = box.labelTop + measures.labelHeight / 2 - HalfRounded(size->height);
        box.labelLeft = size->width + 20;
        holder.left = (box.labelLeft - size->width) / 2;
        box.picture = holder;
        pictureWidth = size->width;
    }

    const int gap = s - 2;
    const int shown = std::min(static_cast<int>(message.buttons.size()), kMessageBoxButtons);
    const int top = box.labelTop + measures.labelHeight + s;
    box.buttons.resize(kMessageBoxButtons);
    for (int k = 0; k < kMessageBoxButtons; ++k) {
        MessageBoxButton& button = box.buttons[k];
        if (k < shown) button.caption = message.buttons[k];
        button.top = top;
        button.width = gap * static_cast<int>(CharCount(button.caption)) + 6;
        button.visible = !button.caption.empty();
    }

    int rowWidth = -gap;
    for (int k = 0; k < shown; ++k) rowWidth += box.buttons[k].width + gap;

    box.clientWidth = measures.labelWidth + pictureWidth + 40;
    if (box.clientWidth < rowWidth) box.clientWidth = rowWidth + 2 * gap;
    box.clientHeight = box.labelTop + measures.labelHeight + measures.buttonHeight + 2 * gap;

    box.buttons[0].left = (box.clientWidth - rowWidth) / 2;
    for (int k = 1; k < kMessageBoxButtons; ++k)
        box.buttons[k].left = box.buttons[k - 1].left + box.buttons[k - 1].width + gap;
    return box;
}

}  // namespace kvilon
