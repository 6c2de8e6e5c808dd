#include "support/text.hpp"

#include <gtest/gtest.h>

namespace kvilon {
namespace {

TEST(Text, Cp1251RoundTripOfEveryByte) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Text, Cp1251KnownLetters) {
    EXPECT_EQ(Utf8ToCp1251("кирпич"), "\xEA\xE8\xF0\xEF\xE8\xF7");
    EXPECT_EQ(Utf8ToCp1251("Ёё№¦"), "\xA8\xB8\xB9\xA6");
    EXPECT_EQ(Cp1251ToUtf8("\xC0\xFF"), "Ая");
    // Characters outside the code page, and broken UTF-8, become '?'.
    EXPECT_EQ(Utf8ToCp1251("a€中b"), "a\x88?b");
    EXPECT_EQ(Utf8ToCp1251("x\xFFy"), "x?y");
}

TEST(Text, Padding) {
    EXPECT_EQ(PadRight("  abc ", 5), "abc  ");
    EXPECT_EQ(PadRight("abcdefgh", 5), "abcde");
    EXPECT_EQ(PadLeft("7", 4), "   7");
    EXPECT_EQ(PadRight("участок", 9), "участок  ");  // widths count characters
    EXPECT_EQ(PadLeft("участок", 3), "уча");
    EXPECT_EQ(RepeatText("ab", 3), "ababab");
    EXPECT_EQ(RepeatText("ab", 0), "");
    EXPECT_EQ(RepeatText("ab", -2), "");
    EXPECT_EQ(Join({}, "|"), "");
    EXPECT_EQ(Join({"a"}, "|"), "a");
    EXPECT_EQ(Join({"", "b", ""}, "|"), "|b|");  // empty parts keep their separators
    EXPECT_EQ(Join({"1", "2", "3"}, ", "), "1, 2, 3");
}

TEST(Text, UpperCaseAndComparison) {
    EXPECT_EQ(UpperCase("асбоцементные новые"), "АСБОЦЕМЕНТНЫЕ НОВЫЕ");
    EXPECT_EQ(UpperCase("n_uch ёж"), "N_UCH ЁЖ");
    EXPECT_TRUE(EqualsNoCase("n_uch", "N_uch"));
    EXPECT_FALSE(EqualsNoCase("cталь", "сталь"));  // Latin c is not Cyrillic с
    EXPECT_EQ(CutChars("привет", 3), "при");
    EXPECT_EQ(CharCount("привет!"), 7u);
}

}  // namespace
}  // namespace kvilon
