#include "support/message_box_layout.hpp"

#include <gtest/gtest.h>

namespace kvilon {
namespace {

TEST(MessageBoxLayout, LabelTextBreaksAtBars) {
    EXPECT_EQ(MessageBoxLabelText("|Программа уже запущена !|"), "\nПрограмма уже запущена !\n");
    EXPECT_EQ(MessageBoxLabelText("без черты"), "без черты");
    EXPECT_EQ(MessageBoxLabelText("||"), "\n\n");
}

TEST(MessageBoxLayout, PictureHolders) {
    struct Case {
        int picture;
        bool shown;
        int width, height;
    } cases[] = {{0, true, 32, 32},  {10, true, 32, 32}, {11, true, 24, 24},
                 {12, true, 32, 32}, {13, false, 0, 0},  {-1, false, 0, 0}};
    for (const auto& c : cases) {
        auto size = MessageBoxPictureSize(static_cast<Picture>(c.picture));
        ASSERT_EQ(size.has_value(), c.shown) << c.picture;
        if (size) {
            EXPECT_EQ(size->width, c.width) << c.picture;
        }
        if (size) {
            EXPECT_EQ(size->height, c.height) << c.picture;
        }
    }
}

// Label and buttons of one box, as a case table row expects them.
struct BoxCase {
    const char* name;
    const char* text;
    Buttons buttons;
    int picture, size;
    MessageBoxMeasures measures;
    int labelLeft, labelTop;
    int pictureLeft, pictureTop;  // -1: no picture
    std::vector<int> lefts, widths;
    int buttonTop, clientWidth, clientHeight;
};

TEST(MessageBoxLayout, Cases) {
    const BoxCase cases[] = {
        // One "   Ok   " (8 characters) at size 10: G = 8, width 8 * 8 + 6 = 70, centred.
        {"ok",
         "|Сообщение|",
         {"   Ok   "},
         13,
         10,
         {100, 48, 25},
         20,
         10,
         -1,
         -1,
         {35},
         {70},
         68,
         140,
         99},
        // An odd width leaves the extra pixel on the right.
        {"odd", "x", {"   Ok   "}, -1, 10, {101, 16, 25}, 20, 10, -1, -1, {35}, {70}, 36, 141, 67},
        // Error with the badge: the holder is centred on the text block, text moves right.
        {"badge",
         "|Программа уже запущена !|",
         {"   Отмена   "},
         12,
         10,
         {180, 48, 25},
         52,
         10,
         10,
         18,
         {75},
         {102},
         68,
         252,
         99},
        // The 24 x 24 animation: label at 44, holder top 10 + 24 - 12.
        {"question",
         "|   Удалить материал из справочника? |",
         {"   Удалить   ", "   Отмена   "},
         11,
         10,
         {260, 48, 25},
         44,
         10,
         10,
         22,
         {52, 170},
         {110, 102},
         68,
         324,
         99},
        // Three buttons wider than the text: width T + 2G, the row centred in it.
        {"three",
         "|Изменения|",
         {"   Сохранить   ", "   Не сохранять  ", "     Отмена    "},
         11,
         10,
         {90, 48, 25},
         44,
         10,
         10,
         22,
         {8, 142, 292},
         {126, 142, 126},
         68,
         426,
         99},
        // A long single line: text + picture + 40.
        {"long",
         "Очень длинная строка сообщения",
         {"   Ok   "},
         12,
         10,
         {600, 16, 25},
         52,
         10,
         10,
         2,
         {301},
         {70},
         36,
         672,
         67},
        // Text size 12: G = 10, top 12, width 10 * 4 + 6.
        {"size12", "ab", {" Да "}, -1, 12, {30, 19, 30}, 20, 12, -1, -1, {12}, {46}, 43, 70, 81},
        // A hidden middle button keeps its place in the row.
        {"gap",
         "x",
         {"  A  ", "", "  B  "},
         -1,
         10,
         {10, 16, 25},
         20,
         10,
         -1,
         -1,
         {8, 62, 76},
         {46, 6, 46},
         36,
         130,
         67},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = static_cast<Picture>(c.picture);
        MessageBoxLayout box =
            LayoutMessageBox({c.text, c.buttons, "", picture, c.size}, c.measures);
        EXPECT_EQ(box.labelText, MessageBoxLabelText(c.text));
        EXPECT_EQ(box.fontSize, c.size);
        EXPECT_EQ(box.labelLeft, c.labelLeft);
        EXPECT_EQ(box.labelTop, c.labelTop);
        ASSERT_EQ(box.picture.has_value(), c.pictureLeft >= 0);
        if (box.picture) {
            EXPECT_EQ(box.picture->picture, picture);
            EXPECT_EQ(box.picture->left, c.pictureLeft);
            EXPECT_EQ(box.picture->top, c.pictureTop);
        }
        ASSERT_EQ(box.buttons.size(), 10u);
        for (std::size_t k = 0; k < 10; ++k) {
            const MessageBoxButton& b = box.buttons[k];
            const bool inRow = k < c.lefts.size();
            EXPECT_EQ(b.caption, inRow ? c.buttons[k] : "") << k;
            EXPECT_EQ(b.visible, inRow && !c.buttons[k].empty()) << k;
            EXPECT_EQ(b.top, c.buttonTop) << k;
            if (!inRow) continue;
            EXPECT_EQ(b.left, c.lefts[k]) << k;
            EXPECT_EQ(b.width, c.widths[k]) << k;
        }
        EXPECT_EQ(box.clientWidth, c.clientWidth);
        EXPECT_EQ(box.clientHeight, c.clientHeight);
    }
}

TEST(MessageBoxLayout, TenButtonsFillTheRow) {
    // An eleventh caption is not shown.
    MessageBoxLayout box = LayoutMessageBox(
        {"x", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, "", Picture::None},
        {10, 16, 25});
    // Nine captions of one character (14 px) and "10" (22 px), gaps of 8.
    const int row = 9 * 14 + 22 + 9 * 8;
    EXPECT_EQ(box.clientWidth, row + 16);
    EXPECT_EQ(box.buttons[0].left, 8);
    EXPECT_EQ(box.buttons[9].left + box.buttons[9].width, 8 + row);
    for (const auto& b : box.buttons) EXPECT_TRUE(b.visible);
}

}  // namespace
}  // namespace kvilon
