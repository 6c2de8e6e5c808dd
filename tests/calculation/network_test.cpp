#include "calculation/network.hpp"

#include <gtest/gtest.h>

#include <random>

#include "test_support.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {
namespace {

using testing::Section;
using testing::ShemOf;

void MarkUnknown(Table<ShemRecord>& t) {
    for (auto& s : t.rows) s.napor = kUnknownHead;
}

TEST(Network, FlowsAccumulateUpstream) {
    auto chain = ShemOf({Section(1, "2"), Section(2, "3"), Section(3, "", 100)});
    EXPECT_EQ(AccumulateFlows(chain), (std::vector<long double>{100, 100, 100}));
    auto fork = ShemOf({Section(1, "2,3", 10), Section(2, "", 50), Section(3, "", 70), Section(4)});
    EXPECT_EQ(AccumulateFlows(fork), (std::vector<long double>{130, 50, 70, 0}));
    // A loop keeps its own flows; a missing predecessor adds nothing.
    auto loop = ShemOf({Section(1, "2", 5), Section(2, "1", 7), Section(3, "99", 4)});
    EXPECT_EQ(AccumulateFlows(loop), (std::vector<long double>{5, 7, 4}));
}

TEST(Network, HeadsFallAlongTheFlowPath) {
    auto t = ShemOf({Section(1, "2,3"), Section(2, "", 10), Section(3, "", 10)});
    t.rows[0].poter = 20;
    t.rows[1].poter = 80;
    t.rows[2].poter = 50;
    MarkUnknown(t);
    ASSERT_TRUE(PropagateHeads(t, 100));
    EXPECT_EQ(t.rows[0].napor1, 100);
    EXPECT_EQ(t.rows[0].napor, 80);
    EXPECT_EQ(t.rows[1].napor, 0);
    EXPECT_EQ(t.rows[2].napor, 30);
    EXPECT_EQ(t.rows[2].nev, 37.5);
    EXPECT_EQ(t.rows[0].nev, 0);  // not an end section
}

TEST(Network, LoopWithoutRootFails) {
    auto t = ShemOf({Section(1, "2", 5), Section(2, "1", 7)});
    MarkUnknown(t);
    EXPECT_FALSE(PropagateHeads(t, 0));
    EXPECT_EQ(t.rows[0].napor, kUnknownHead);
}

// Every section with a number, in table order, as a scan finds them.
void ExpectIndexFindsAsAScan(const Table<ShemRecord>& t, int round) {
    const SectionIndex index(t);
    std::vector<std::int32_t> numbers;
    for (const auto& s : t.rows) numbers.insert(numbers.end(), {s.N_uch, s.N_uch + 1, -s.N_uch});
    for (const std::int32_t number : numbers) {
        std::vector<std::size_t> scan;
        for (std::size_t i = 0; i < t.rows.size(); ++i)
            if (t.rows[i].N_uch == number) scan.push_back(i);
        const auto all = index.All(number);
        ASSERT_EQ(std::vector<std::size_t>(all.begin(), all.end()), scan) << round << " " << number;
        ASSERT_EQ(index.First(number), scan.empty() ? -1 : static_cast<long>(scan.front()));
    }
}

// Numbers far apart (and negative) instead of 1..n: the index's other way of finding them.
std::int32_t Spread(std::int32_t n) {
    return n * 1000003 - 7000000;
}

// Random networks with duplicate numbers, missing predecessors, loops and odd lists, numbered
// closely or far apart: the indexed algorithms must give exactly what the plain table walks
// give.
TEST(Network, EqualsThePlainTableWalks) {
    std::mt19937 rng(20261213);
    for (int round = 0; round < 320; ++round) {
        const int n = 1 + static_cast<int>(rng() % 24);
        const int mode = round % 4;  // 0: trees, 1: duplicates, 2: loops, 3: anything
        Table<ShemRecord> t;
        for (int i = 0; i < n; ++i) {
            ShemRecord r;
            r.N_uch = i + 1;
            if (mode == 1 && rng() % 6 == 0) r.N_uch = 1 + static_cast<int>(rng() % n);
            if (mode != 0 && mode != 2) {
                int k = static_cast<int>(rng() % 3);
                for (int j = 0; j < k; ++j)
                    r.N_pred += (j ? "," : "") + std::to_string(1 + rng() % (n + 3));
            } else if (i > 0 && rng() % 4 != 0) {
                r.N_pred = std::to_string(1 + rng() % i);  // a tree towards section 1
            }
            if (mode == 2 && rng() % 5 == 0) r.N_pred = std::to_string(i + 1 + rng() % 3);
            r.Rash = rng() % 3 == 0 ? 0 : static_cast<double>(rng() % 5000) / 7.0;
            r.poter = static_cast<double>(rng() % 100000) / 1000.0;
            t.rows.push_back(r);
        }
        if (round >= 160)
            for (auto& r : t.rows) {
                std::string list;
                for (auto p : ParsePredecessors(r.N_pred))
                    list += (list.empty() ? "" : ",") + std::to_string(Spread(p));
                r.N_uch = Spread(r.N_uch);
                r.N_pred = list;
            }
        ExpectIndexFindsAsAScan(t, round);
        ASSERT_EQ(AccumulateFlows(t), reference::AccumulateFlows(t)) << round;

        auto fast = t, plain = t;
        MarkUnknown(fast);
        MarkUnknown(plain);
        long double start = static_cast<long double>(rng() % 1000);
        bool okFast = PropagateHeads(fast, start);
        bool okPlain = reference::PropagateHeads(plain, start);
        ASSERT_EQ(okFast, okPlain) << round;
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(fast.rows[i].napor1, plain.rows[i].napor1) << round << " " << i;
            ASSERT_EQ(fast.rows[i].napor, plain.rows[i].napor) << round << " " << i;
            ASSERT_EQ(fast.rows[i].nev, plain.rows[i].nev) << round << " " << i;
        }
    }
}

TEST(Network, MainLineEndsWhereTheLossIsLargest) {
    // 1 <- 2 <- {3, 4}; 4 <- 5. Losses to the ends: 3: 10+20, 5: 10+5+12; 3 wins.
    auto t = ShemOf({Section(1, "2"), Section(2, "3,4"), Section(3, "", 1), Section(4, "5"),
                     Section(5, "", 1)});
    for (auto [i, loss] : {std::pair{0, 0.0}, {1, 10.0}, {2, 20.0}, {3, 5.0}, {4, 12.0}})
        t.rows[static_cast<std::size_t>(i)].poter = loss;
    // Stored heads of any start head (here 100) give the same line.
    MarkUnknown(t);
    ASSERT_TRUE(PropagateHeads(t, 100));
    EXPECT_EQ(MainLine(t), (std::vector<std::size_t>{0, 1, 2}));
    // A tie goes to the first in table order.
    t.rows[4].poter = 15;
    EXPECT_EQ(MainLine(t), (std::vector<std::size_t>{0, 1, 2}));
    t.rows[4].poter = 15.001;
    EXPECT_EQ(MainLine(t), (std::vector<std::size_t>{0, 1, 3, 4}));
    // A loop has no line.
    EXPECT_TRUE(MainLine(ShemOf({Section(1, "2"), Section(2, "1")})).empty());
}

}  // namespace
}  // namespace kvilon
