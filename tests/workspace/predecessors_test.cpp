/*
 * Checks the handling of section predecessor lists. It covers how a list text is split into
 * section numbers, which sections end the network or are roots, the numbering warning, the
 * messages for listed sections that do not exist, and whether two sections join at a given trunk.
 * Schemes are built with Section and ShemOf, where a section takes a number and the text of its
 * predecessor list.
 */
#include "workspace/predecessors.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace kvilon {
namespace {

using Numbers = std::vector<std::int32_t>;
using testing::Section;
using testing::ShemOf;

// Only commas split the list. Within a piece every non-digit is dropped, so "12;13" reads as 1213,
// "1 2" as 12 and "-7.5a" as 75, and empty pieces vanish. All eleven numbers of a long list are
// kept.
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
    // Roots are the rows whose section number no other section lists: sections 4 and 10, at rows 3
    // and 4.
    EXPECT_EQ(RootSections(shem), (std::vector<std::size_t>{3, 4}));
}

TEST(Predecessors, NumberingWarning) {
    struct Case {
        int number;
        const char* list;
        bool ok;
    } cases[] = {{5, "3", false}, {4, "3", true},     {5, "", true},
                 {5, "6", true},  {5, "3,7,6", true}, {5, "5", false}};
    // A single predecessor one below the section's number passes. One further below, or the
    // section's own number, does not. An empty list, or a list holding higher numbers, passes.
    for (const auto& c : cases)
        EXPECT_EQ(SledUchOdin(Section(c.number, c.list)), c.ok) << c.number << " <- " << c.list;
}

TEST(Predecessors, MissingSections) {
    auto shem = ShemOf({Section(1), Section(2, "1,99"), Section(3, "99, 2"), Section(4, "3")});
    // There is one message per missing number per listing section, in row order. The space in "99,
    // 2" does not hide the 99.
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

// A tee's passage and branch must both be named in its trunk's list; order does not matter,
// and with a repeated trunk number any section of that number may be the one.
TEST(Predecessors, TeeSectionsJoinAtTheTrunk) {
    // Two sections carry number 6, each with its own list. Trunk 6 with 4 and 31 fails because
    // passage and branch must share one section's list.
    auto shem =
        ShemOf({Section(4), Section(5), Section(6, "4,5"), Section(17), Section(18, "17"),
                Section(20), Section(19, "18,20"), Section(30), Section(31), Section(6, "30,31")});
    struct Case {
        std::int32_t trunk, passage, branch;
        bool join;
    } cases[] = {
        {19, 18, 20, true},  {19, 20, 18, true}, {6, 4, 5, true},  {6, 30, 31, true},
        {19, 18, 5, false},   // the branch is elsewhere in the tree
        {18, 19, 20, false},  // against the network's direction
        {19, 18, 18, false}, {6, 4, 31, false},  {7, 4, 5, false}, {19, 18, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinAtTrunk(shem, c.trunk, c.passage, c.branch), c.join)
            << c.trunk << " <- " << c.passage << ", " << c.branch;
}

}  // namespace
}  // namespace kvilon
