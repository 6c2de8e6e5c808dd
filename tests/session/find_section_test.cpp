/*
 * Tests FindSectionAsked, which reads a typed section number and gives the first row with that
 * number. Otherwise it shows a box captioned "Найти участок" and gives nothing.
 */
#include "session/find_section.hpp"

#include <gtest/gtest.h>

#include "fake_ui.hpp"
#include "test_support.hpp"

namespace kvilon {
namespace {

using testing::Section;

TEST(FindSection, TheFirstSectionOfTheNumberOrWhyNot) {
    Table<ShemRecord> shem;
    // Number 7 is on rows 1 and 2, so "7" must pick row 1.
    shem.rows = {Section(3), Section(7, "3"), Section(7), Section(12, "7")};
    struct Case {
        const char* typed;
        std::optional<std::size_t> row;
        const char* box;  // nothing when found
    };
    // Spaces around the number are allowed. Fractions, letters and an eleven-digit number all ask
    // for a number again.
    const Case cases[] = {
        {"7", 1, nullptr},
        {" 12 ", 3, nullptr},
        {"", std::nullopt, "|Введите номер участка.|"},
        {"7a", std::nullopt, "|Введите номер участка.|"},
        {"1.5", std::nullopt, "|Введите номер участка.|"},
        {"99999999999", std::nullopt, "|Введите номер участка.|"},
        {"5", std::nullopt, "|Участка № 5 в схеме нет.|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        FakeUserInterface ui;
        EXPECT_EQ(FindSectionAsked(shem, c.typed, ui), c.row);
        if (!c.box) {
            EXPECT_TRUE(ui.boxes.empty());
            continue;
        }
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, c.box);
        EXPECT_EQ(ui.boxes[0].caption, "Найти участок");
    }
}

}  // namespace
}  // namespace kvilon
