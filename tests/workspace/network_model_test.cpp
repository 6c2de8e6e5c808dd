/*
 * Checks NetworkModel, which is built from a section table where each section lists the numbers of
 * the sections feeding it. A listed section becomes a child of the section that lists it, and a
 * section nobody lists becomes a root. The first test pins the flat orders on a small forest. The
 * second shows that bad links are recorded in Faults and left out of the tree. The third compares
 * subtree runs, parents and depths with a direct walk over random trees. The model answers in row
 * indices, not section numbers.
 */
#include "workspace/network_model.hpp"

#include <gtest/gtest.h>

#include <random>

#include "test_support.hpp"

namespace kvilon {
namespace {

using Rows = std::vector<std::size_t>;
using testing::Section;
using testing::ShemOf;

// Rows are positions in the section list: row 0 is section 4, row 1 section 1, row 2 section 2,
// row 3 section 3, row 4 section 5 and row 5 section 9, which is why the expected vectors mix
// numbers.
TEST(NetworkModel, TreeOrdersAndPaths) {
    // 1 <- 2 <- {3, 4}; 4 <- 5; and a second root 9.
    auto shem = ShemOf(
        {Section(4, "5"), Section(1, "2"), Section(2, "3,4"), Section(3), Section(5), Section(9)});
    const NetworkModel m(shem);
    ASSERT_TRUE(m.IsTree());
    EXPECT_TRUE(m.Faults().None());
    EXPECT_EQ(m.Roots(), (Rows{1, 5}));
    // Roots come in row order, and each subtree follows its root. Children keep the order of the
    // parent's list, so section 3 (row 3) comes before section 4 (row 0).
    EXPECT_EQ(m.PreOrder(), (Rows{1, 2, 3, 0, 4, 5}));
    EXPECT_EQ(m.Leaves(), (Rows{3, 4, 5}));
    EXPECT_EQ(m.Parent(0), 2);
    EXPECT_EQ(m.Parent(1), NetworkModel::kNone);
    EXPECT_EQ(std::vector<std::size_t>(m.Children(2).begin(), m.Children(2).end()), (Rows{3, 0}));
    // PathToFan runs from the given row up to its root, so its length is Depth plus one: four
    // rows, depth 3.
    EXPECT_EQ(m.PathToFan(4), (Rows{4, 0, 2, 1}));
    EXPECT_EQ(m.Depth(4), 3u);
    // Subtree of section 2: rows 2, 3, 0, 4; its leaves 3 and 4.
    EXPECT_EQ(m.Position(2), 1u);
    // Position indexes PreOrder, and SubtreeEnd is one past the subtree's last entry, so preorder
    // slots 1 to 4 hold section 2's subtree. LeavesFrom and LeavesTo bound the same kind of run in
    // Leaves.
    EXPECT_EQ(m.SubtreeEnd(2), 5u);
    EXPECT_EQ(m.LeavesFrom(2), 0u);
    EXPECT_EQ(m.LeavesTo(2), 2u);
    EXPECT_EQ(m.RowOf(5), 4);
    EXPECT_EQ(m.RowOf(7), NetworkModel::kNone);
    const std::vector<long double> loss{1, 1, 1, 5, 1, 2};
    // Loss is indexed by row. The path through row 3 sums 1 + 1 + 5 = 7, which beats 1 + 1 + 1 + 1
    // = 4 through rows 0 and 4, and 2 for the lone root. Unlike PathToFan, the result is listed
    // from the root down.
    EXPECT_EQ(m.HeaviestPath(loss), (Rows{1, 2, 3}));
}

TEST(NetworkModel, FaultsAreRecordedNotLinked) {
    // 1 lists 2 and 7 (unknown); 3 lists 2 again; 4 lists itself; 5 and 6 list each other;
    // 8 is repeated.
    auto shem = ShemOf({Section(1, "2,7,2"), Section(2), Section(3, "2"), Section(4, "4"),
                        Section(5, "6"), Section(6, "5"), Section(8), Section(8)});
    // Rows: 0 is section 1, 1 is section 2, 2 is section 3, 3 is section 4, 4 and 5 are sections 5
    // and 6, and 6 and 7 are the two sections numbered 8.
    const NetworkModel m(shem);
    EXPECT_FALSE(m.IsTree());
    const auto& f = m.Faults();
    EXPECT_EQ(f.repeatedNumbers, (std::vector<std::int32_t>{8}));
    ASSERT_EQ(f.unknown.size(), 1u);
    EXPECT_EQ(f.unknown[0].number, 7);
    // Only row 2's listing counts as listed again; the second 2 in row 0's own list adds no entry.
    ASSERT_EQ(f.listedAgain.size(), 1u);
    EXPECT_EQ(f.listedAgain[0].row, 1u);
    EXPECT_EQ(f.listedAgain[0].firstLister, 0u);
    EXPECT_EQ(f.listedAgain[0].lister, 2u);
    EXPECT_EQ(f.selfListed, (Rows{3}));
    EXPECT_EQ(f.inLoop, (Rows{4, 5}));
    // The first lister keeps the link, so section 2 stays a child of section 1 even though section
    // 3 also lists it.
    EXPECT_EQ(m.Parent(1), 0);
    // Rows in a loop reach no root, so they are outside the tree and have no path.
    EXPECT_FALSE(m.InTree(4));
    EXPECT_TRUE(m.PathToFan(4).empty());
}

// The flat arrays against a plain walk of parents on random trees.
TEST(NetworkModel, AgreesWithPlainWalkOnRandomTrees) {
    // A fixed seed keeps the twenty trials repeatable.
    std::mt19937 rng(7);
    for (int trial = 0; trial < 20; ++trial) {
        const int n = 1 + static_cast<int>(rng() % 60);
        std::vector<int> parentOf(n + 1, 0);
        std::vector<std::string> lists(n + 1);
        for (int s = 2; s <= n; ++s) {
            // Each section's parent has a smaller number, so the numbers always form a tree rooted
            // at section 1.
            parentOf[s] = 1 + static_cast<int>(rng() % (s - 1));
            auto& l = lists[parentOf[s]];
            l += (l.empty() ? "" : ",") + std::to_string(s);
        }
        std::vector<ShemRecord> sections;
        // Sections go in from the highest number down, so row order differs from number order and
        // children come before their parents.
        for (int s = n; s >= 1; --s) sections.push_back(Section(s, lists[s]));
        const auto shem = ShemOf(std::move(sections));
        const NetworkModel m(shem);
        ASSERT_TRUE(m.IsTree());
        ASSERT_EQ(m.PreOrder().size(), static_cast<std::size_t>(n));
        for (std::size_t row = 0; row < m.Size(); ++row) {
            const int number = shem.rows[row].N_uch;
            const long p = m.Parent(row);
            // A root's Parent is negative, and it is matched against the 0 stored for section 1.
            EXPECT_EQ(p < 0 ? 0 : shem.rows[static_cast<std::size_t>(p)].N_uch, parentOf[number]);
            // A row's subtree run holds exactly the rows whose path passes through it.
            for (std::size_t k = 0; k < m.PreOrder().size(); ++k) {
                const std::size_t other = m.PreOrder()[k];
                const auto path = m.PathToFan(other);
                const bool through = std::find(path.begin(), path.end(), row) != path.end();
                // Every pair of rows is compared, which is quadratic in n but stays small with at
                // most 60 sections.
                EXPECT_EQ(through, k >= m.Position(row) && k < m.SubtreeEnd(row));
            }
            EXPECT_EQ(m.PathToFan(row).size(), m.Depth(row) + 1);
        }
    }
}

}  // namespace
}  // namespace kvilon
