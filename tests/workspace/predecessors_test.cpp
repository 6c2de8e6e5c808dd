#include "workspace/predecessors.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace kvilon {
namespace {

using Numbers = std::vector<std::int32_t>;
using testing::Section;
using testing::ShemOf;

TEST(Predecessors, Parsing) {
    struct Case {
        const char* list;
        Numbers numbers;
    } cases[] = {
        {"12,13", {12, 13}},
        {"12;13", {1213}},
        {"", {}},
        {",,,", {}},
        {"3, 4", {3, 4}},
        {"1 2", {12}},
        {",,5,", {5}},
        {"-7.5a,", {75}},
        {"1,2,3,4,5,6,7,8,9,10,11", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParsePredecessors(c.list), c.numbers) << c.list;
}

TEST(Predecessors, EndAndRootSections) {
    auto shem = ShemOf({Section(1), Section(2, "1"), Section(3), Section(4, "2,3"), Section(10)});
    EXPECT_TRUE(IsEndSection(shem.rows[0]));
    EXPECT_FALSE(IsEndSection(shem.rows[3]));
    EXPECT_EQ(RootSections(shem), (std::vector<std::size_t>{3, 4}));
}

TEST(Predecessors, NumberingWarning) {
    struct Case {
        int number;
        const char* list;
        bool ok;
    } cases[] = {{5, "3", false}, {4, "3", true},     {5, "", true},
                 {5, "6", true},  {5, "3,7,6", true}, {5, "5", false}};
    for (const auto& c : cases)
        EXPECT_EQ(SledUchOdin(Section(c.number, c.list)), c.ok) << c.number << " <- " << c.list;
}

TEST(Predecessors, MissingSections) {
    auto shem = ShemOf({Section(1), Section(2, "1,99"), Section(3, "99, 2"), Section(4, "3")});
    auto texts = NalVsehUch(shem);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0],
              "Не существует участок № 99, который указан в схеме (для участка № 2), как "
              "предыдущий участок!");
    EXPECT_EQ(texts[1],
              "Не существует участок № 99, который указан в схеме (для участка № 3), как "
              "предыдущий участок!");
    EXPECT_TRUE(NalVsehUch(ShemOf({Section(1), Section(2, "1")})).empty());
}

}  // namespace
}  // namespace kvilon
