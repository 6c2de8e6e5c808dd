#include "diagram/tree_layout.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace kvilon {
namespace {

// What every placement must keep: each node once, children one column right of their parent,
// the first on its row and the later ones below in order, distinct rows in a column, and in
// each gap between columns the joints of different parents (parent row to last child row)
// on rows of their own.
void ExpectTidy(const TreeShape& tree, const TreePlacement& p) {
    const std::size_t n = tree.children.size();
    std::map<std::pair<int, int>, std::size_t> taken;  // (column, row) -> node
    std::map<int, std::map<int, int>> joints;          // column -> first row -> last row
    for (std::size_t v = 0; v < n; ++v) {
        ASSERT_GE(p.depth[v], 0) << "node " << v << " not placed";
        ASSERT_TRUE(taken.emplace(std::pair{p.depth[v], p.row[v]}, v).second)
            << "nodes " << v << " and " << taken[{p.depth[v], p.row[v]}] << " share a place";
        EXPECT_LT(p.row[v], p.rows);
        EXPECT_LT(p.depth[v], p.depths);
        const auto& kids = tree.children[v];
        if (kids.empty()) continue;
        EXPECT_EQ(p.row[kids.front()], p.row[v]) << "first child of " << v;
        for (std::size_t k = 0; k < kids.size(); ++k) {
            EXPECT_EQ(p.depth[kids[k]], p.depth[v] + 1);
            if (k > 0) {
                EXPECT_GT(p.row[kids[k]], p.row[kids[k - 1]]) << "children of " << v;
            }
        }
        joints[p.depth[v]][p.row[v]] = p.row[kids.back()];
    }
    for (const auto& [column, spans] : joints) {
        int below = -1;
        for (const auto& [first, last] : spans) {
            EXPECT_GT(first, below) << "joints cross in the gap after column " << column;
            below = last;
        }
    }
}

TreeShape RandomTree(std::mt19937& rng, std::size_t n, int style) {
    TreeShape t;
    t.children.resize(n);
    for (std::size_t v = 1; v < n; ++v) {
        std::size_t parent = 0;
        switch (style) {
            case 0:  // any earlier node
                parent = rng() % v;
                break;
            case 1:  // deep: mostly the one just before
                parent = rng() % 5 ? v - 1 : rng() % v;
                break;
            default:  // bushy: among the first few
                parent = rng() % std::min<std::size_t>(v, 6);
        }
        t.children[parent].push_back(v);
    }
    t.roots = {0};
    return t;
}

TEST(TreeLayout, RandomTreesStayTidy) {
    std::mt19937 rng(1401);
    for (int round = 0; round < 90; ++round) {
        const std::size_t n = 1 + rng() % 300;
        const auto tree = RandomTree(rng, n, round % 3);
        ExpectTidy(tree, PlaceTree(tree));
        if (HasFailure()) FAIL() << "round " << round;
    }
}

TEST(TreeLayout, ForestsFollowEachOtherWithAGap) {
    // Two trees and a single node; the second tree's root names its children backwards.
    TreeShape t;
    t.children = {{1, 2}, {}, {}, {5, 4}, {}, {}, {}};
    t.roots = {0, 3, 6};
    const auto p = PlaceTree(t);
    ExpectTidy(t, p);
    EXPECT_EQ(p.row[0], 0);
    EXPECT_EQ(p.row[3], 3);  // rows 0-1 for the first tree, one empty row
    EXPECT_EQ(p.row[5], 3);
    EXPECT_EQ(p.row[6], 6);
    EXPECT_EQ(p.rows, 7);
    EXPECT_EQ(p.depths, 2);
}

TEST(TreeLayout, BranchesOfALongTrunkShareRows) {
    // A trunk of 20 with a branch after each trunk node. Single-section branches all fit on
    // the row under the trunk, where one row per branch end would take 20. Longer branches
    // must step down: each would cross the joint of the branch after it.
    for (std::size_t length : {1, 2}) {
        TreeShape t;
        const std::size_t trunk = 20;
        t.children.resize(trunk * (1 + length));
        for (std::size_t i = 0; i + 1 < trunk; ++i) t.children[i].push_back(i + 1);
        for (std::size_t i = 0; i < trunk; ++i) {
            const std::size_t b = trunk + length * i;
            t.children[i].push_back(b);
            if (length == 2) t.children[b].push_back(b + 1);
        }
        t.roots = {0};
        const auto p = PlaceTree(t);
        ExpectTidy(t, p);
        EXPECT_EQ(p.rows, length == 1 ? 2 : 20) << length;
    }
}

TEST(TreeLayout, DeepChainNeedsNoRecursion) {
    TreeShape t;
    const std::size_t n = 200000;
    t.children.resize(n);
    for (std::size_t i = 0; i + 1 < n; ++i) t.children[i].push_back(i + 1);
    t.roots = {0};
    const auto p = PlaceTree(t);
    EXPECT_EQ(p.depths, static_cast<int>(n));
    EXPECT_EQ(p.rows, 1);
}

TEST(TreeLayout, NodesReachedTwiceOrNeverAreHandled) {
    TreeShape t;
    t.children = {{1, 2}, {2}, {}, {}};  // 2 named twice, 3 by no one
    t.roots = {0, 0};
    const auto p = PlaceTree(t);
    EXPECT_EQ(p.depth[2], 1);  // where it was first reached
    EXPECT_EQ(p.depth[3], -1);
    EXPECT_EQ(p.rows, 2);
}

}  // namespace
}  // namespace kvilon
