/*
 * Tests for BuildDiagram, which lays a scheme's section table out as a tree of items with labels,
 * fills, symbols, junctions, fault marks and a legend. ExpectSound holds the layout rules that
 * every test reuses. Example reads a stored table set, and a testing::Calc fixture runs the
 * calculation so the same scheme can be drawn before and after results. The fault cases check that
 * broken tables still give a placed picture, with the faulty sections flagged and extra mark items
 * appended after the sections.
 */
#include "diagram/network_diagram.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "calculation/calc_fixture.hpp"
#include "calculation/network.hpp"
#include "test_support.hpp"
#include "workspace/network_model.hpp"
#include "workspace/predecessors.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

using testing::Element;
using testing::SchemeOf;
using testing::Section;
using Kind = DiagramItem::Kind;

// withResults decides whether calculated values are drawn. The default of true suits the tests
// that run after a calculation.
DiagramOptions Results(bool on = true) {
    DiagramOptions options;
    options.withResults = on;
    return options;
}

// What every diagram keeps, faulty or not: each section once and first, in table order;
// each item placed, one column right of its parent, with its joint from the parent's duct;
// no two items overlapping; labels and symbols inside their item.
void ExpectSound(const Scheme& scheme, const Diagram& d) {
    // Items past the table's rows are fault marks, and each must hang off an existing item.
    const auto& rows = scheme.Shem.rows;
    ASSERT_GE(d.items.size(), rows.size());
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        const auto& item = d.items[i];
        if (i < rows.size()) {
            EXPECT_EQ(item.kind, Kind::Section);
            EXPECT_EQ(item.shemRow, static_cast<long>(i));
            EXPECT_EQ(item.number, rows[i].N_uch);
        } else {
            EXPECT_NE(item.kind, Kind::Section);
            EXPECT_TRUE(item.fault);
            EXPECT_GE(item.parent, 0);
        }
        // A negative column means the layout never reached the item. Asserting here stops the run
        // before the joint and overlap checks read that item.
        ASSERT_GE(item.column, 0) << "item " << i << " not placed";
        EXPECT_TRUE(d.bounds.Contains(item.box));
        for (const auto& l : item.labels) EXPECT_TRUE(item.box.Contains(l.box)) << l.text;
        for (const auto& s : item.symbols)
            EXPECT_TRUE(item.box.Contains({s.at.x - 5, s.at.y - 5, 10, 10}));
        if (item.parent >= 0) {
            const auto& parent = d.items[static_cast<std::size_t>(item.parent)];
            EXPECT_EQ(item.column, parent.column + 1);
            ASSERT_GE(item.joint.size(), 2u);
            // The joint runs from the parent's duct-end height to this item's duct-start height;
            // the points between its ends are not checked.
            EXPECT_EQ(item.joint.front().y, parent.ductEnd.y);
            EXPECT_EQ(item.joint.back().y, item.ductStart.y);
        } else {
            EXPECT_TRUE(item.joint.empty());
        }
        // The check is pairwise over all earlier items, so its cost grows with the square of the
        // item count. The generated test runs it on up to 399 sections.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(item.box.Overlaps(d.items[j].box)) << "items " << j << " and " << i;
    }
}

// A failed read is recorded as a non-fatal failure, and the scheme is returned anyway.
Scheme Example(const std::string& name) {
    Scheme s;
    EXPECT_TRUE(ReadTableSet(std::string(KVILON_EXAMPLES) + "/" + name, s.Tables()));
    return s;
}

// Sorting the main-line items by column gives their section numbers from left to right, which the
// tests compare with MainLine's order.
std::vector<std::int32_t> MainLineNumbers(const Diagram& d) {
    std::vector<const DiagramItem*> line;
    for (const auto& item : d.items)
        if (item.mainLine) line.push_back(&item);
    std::sort(line.begin(), line.end(), [](auto* a, auto* b) { return a->column < b->column; });
    std::vector<std::int32_t> numbers;
    for (auto* item : line) numbers.push_back(item->number);
    return numbers;
}

TEST(NetworkDiagram, ExamplesBeforeAndAfterTheirCalculation) {
    for (const char* name :
         {"office-supply.sxm", "workshop-aspiration.sxm", "residential-gravity.sxm"}) {
        SCOPED_TRACE(name);
        testing::Calc c(0);
        c.ws.scheme = Example(name);
        // The calculation kind comes from the scheme's parameter table and is read into state
        // here, before it is used.
        ParametersFromParam(c.ws);
        const int kind = c.ws.state.calcKind;

        const Diagram before = BuildDiagram(c.ws.scheme, kind);
        ExpectSound(c.ws.scheme, before);
        EXPECT_TRUE(before.faults.empty());
        // A sound example has no mark items, so there is exactly one item per table row.
        EXPECT_EQ(before.items.size(), c.ws.scheme.Shem.Size());
        // The root, named by no list, at the top left.
        const auto roots = RootSections(c.ws.scheme.Shem);
        ASSERT_EQ(roots.size(), 1u);
        EXPECT_EQ(before.items[roots[0]].column, 0);
        EXPECT_EQ(before.items[roots[0]].row, 0);
        // Before results, each item carries only its number label.
        for (const auto& item : before.items) EXPECT_EQ(item.labels.size(), 1u);

        ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
        const Diagram after = BuildDiagram(c.ws.scheme, kind, Results());
        ExpectSound(c.ws.scheme, after);
        std::vector<std::int32_t> expected;
        for (auto i : MainLine(c.ws.scheme.Shem))
            expected.push_back(c.ws.scheme.Shem.rows[i].N_uch);
        EXPECT_EQ(MainLineNumbers(after), expected);
        for (std::size_t i = 0; i < c.ws.scheme.Shem.Size(); ++i) {
            const auto& s = c.ws.scheme.Shem.rows[i];
            const auto& item = after.items[i];
            // With results each item has four labels: number, flow, size and velocity, as
            // OfficeSupplyReadsAsDrawn spells out.
            EXPECT_EQ(item.labels.size(), 4u);
            const CellColour head = NaporCellColour(kind, s);
            // The head colour wins; the gravity colour shows only where the head colour is Normal.
            EXPECT_EQ(item.fill, head != CellColour::Normal ? head : GravCellColour(kind, s));
        }
    }
}

TEST(NetworkDiagram, OfficeSupplyReadsAsDrawn) {
    testing::Calc c(0);
    c.ws.scheme = Example("office-supply.sxm");
    ParametersFromParam(c.ws);
    ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
    const Diagram d = BuildDiagram(c.ws.scheme, c.ws.state.calcKind, Results());
    // The fan's section 9, then the trunk to the end of branch 10 that sets Poter.
    EXPECT_EQ(MainLineNumbers(d), (std::vector<std::int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 10}));
    // Items follow table order, so index 7 is the eighth row, and the assertion confirms it is
    // section 8.
    const auto& s8 = d.items[7];  // section 8: 400 x 400, 3800 m3/h, with a fixed loss
    ASSERT_EQ(s8.number, 8);
    EXPECT_EQ(s8.labels[0].text, "№ 8");
    EXPECT_EQ(s8.labels[1].text, "3800 м3/ч");
    EXPECT_EQ(s8.labels[2].text, "400×400");
    // Velocity is shown with two decimals, and 6.60 m/s is not flagged.
    EXPECT_EQ(s8.labels[3].text, "6.60 м/с");
    EXPECT_FALSE(s8.labels[3].alert);
    EXPECT_EQ(s8.symbols.size(), 3u);
    // Section 2 lists 1 first: the trunk runs on into 1, branch 10 hangs below.
    EXPECT_EQ(d.items[0].row, d.items[1].row);
    EXPECT_GT(d.items[9].row, d.items[1].row);
}

TEST(NetworkDiagram, ColoursAndVelocityMarksFollowTheTable) {
    // Kind 0: the end 2 has an excess head, the end 3 a negative one; 3 is too fast.
    auto scheme = SchemeOf({Section(1, "2,3"), Section(2, "", 100), Section(3, "", 100)});
    auto& rows = scheme.Shem.rows;
    // Section 2 has a positive head and a nev set and is drawn yellow; section 3's negative head
    // of −5 makes it red.
    rows[1].napor = 50;
    rows[1].nev = 12;
    rows[1].vi = 9.5;
    rows[2].napor = -5;
    // At kind 0, 12.01 m/s raises the alert while 9.5 does not.
    rows[2].vi = 12.01;
    const Diagram d = BuildDiagram(scheme, 0, Results());
    EXPECT_EQ(d.items[0].fill, CellColour::Normal);
    EXPECT_EQ(d.items[1].fill, CellColour::Yellow);
    EXPECT_EQ(d.items[2].fill, CellColour::Red);
    // The velocity is the last label, so back() holds its alert flag.
    EXPECT_FALSE(d.items[1].labels.back().alert);
    EXPECT_TRUE(d.items[2].labels.back().alert);
    // Aspiration (kind 3) also warns below 10 m/s; natural ventilation (2) above 6.
    EXPECT_TRUE(BuildDiagram(scheme, 3, Results()).items[1].labels.back().alert);
    // 9.5 m/s alerts under both kind 3 (below 10) and kind 2 (above 6). At exactly 6, kind 2 stays
    // quiet, so that bound is strict.
    EXPECT_TRUE(BuildDiagram(scheme, 2, Results()).items[1].labels.back().alert);
    rows[1].vi = 6;
    EXPECT_FALSE(BuildDiagram(scheme, 2, Results()).items[1].labels.back().alert);
    // Without results: numbers only, no colours.
    const Diagram plain = BuildDiagram(scheme, 0);
    // Without results the head values are ignored: section 3 stays plain and keeps only its
    // number.
    EXPECT_EQ(plain.items[2].fill, CellColour::Normal);
    EXPECT_EQ(plain.items[2].labels.size(), 1u);
}

// Each case pairs one broken table with the faults BuildDiagram must report and how they are
// drawn.
struct FaultCase {
    const char* name;
    std::vector<ShemRecord> sections;
    std::vector<FaultKind> faults;
    // These are the section numbers of each fault, compared by position with d.faults.
    std::vector<std::vector<std::int32_t>> numbers;  // of each fault
    std::vector<Kind> marks;                         // in order after the sections
    // These are the sorted, distinct numbers of the section items flagged as faulty; the appended
    // marks are not counted.
    std::vector<std::int32_t> redSections;
};

// Worked case: in "loop hanging off a tree", section 5 reaches 4 and 3, which name each other.
// Only 3 and 4 turn red, and one LoopBack mark closes the cycle. The case "loop named from the
// tree" gets two LoopBack marks.
TEST(NetworkDiagram, FaultsAreDrawnNotHidden) {
    using F = FaultKind;
    const std::vector<FaultCase> cases = {
        {"missing predecessor",
         {Section(1, "2,7"), Section(2, "", 10)},
         {F::MissingPredecessor},
         {{7, 1}},
         {Kind::Missing},
         {}},
        {"loop without a root",
         {Section(1, "2"), Section(2, "3"), Section(3, "1")},
         {F::Loop},
         {{1, 2, 3}},
         {Kind::LoopBack},
         {1, 2, 3}},
        {"section naming itself",
         {Section(1, "1"), Section(2, "", 10)},
         {F::Loop},
         {{1}},
         {Kind::LoopBack},
         {1}},
        {"loop hanging off a tree",
         {Section(5, "4"), Section(4, "3"), Section(3, "4")},
         {F::Loop},
         {{4, 3}},
         {Kind::LoopBack},
         {3, 4}},
        {"loop named from the tree",
         {Section(1, "2,3"), Section(2, "3", 10), Section(3, "2", 10)},
         {F::Loop},
         {{2, 3}},
         {Kind::LoopBack, Kind::LoopBack},
         {2, 3}},
        {"duplicate numbers",
         {Section(1, "", 10), Section(1, "", 20), Section(2, "1")},
         {F::DuplicateNumber},
         {{1}},
         {},
         {1}},
        {"named by two lists",
         {Section(1, "", 10), Section(2, "1"), Section(3, "1,2")},
         {F::NamedTwice},
         {{1, 2, 3}},
         {Kind::NamedAgain},
         {1}},
        {"named twice in one list",
         {Section(1, "", 10), Section(2, "1,1")},
         {F::NamedTwice},
         {{1, 2, 2}},
         {Kind::NamedAgain},
         {1}},
    };
    for (const auto& fc : cases) {
        SCOPED_TRACE(fc.name);
        const auto scheme = SchemeOf(fc.sections);
        const Diagram d = BuildDiagram(scheme, 0);
        ExpectSound(scheme, d);
        std::vector<FaultKind> kinds;
        for (const auto& f : d.faults) {
            kinds.push_back(f.kind);
            EXPECT_FALSE(f.text.empty());
        }
        std::vector<FaultKind> expected = fc.faults;
        // Kinds are compared as sorted lists, so report order does not matter for them. The
        // section lists below are compared by position.
        std::sort(kinds.begin(), kinds.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(kinds, expected);
        for (std::size_t k = 0; k < fc.numbers.size(); ++k)
            EXPECT_EQ(d.faults[k].sections, fc.numbers[k]);
        std::vector<Kind> marks;
        // The marks are every item past the table's sections.
        for (std::size_t i = fc.sections.size(); i < d.items.size(); ++i)
            marks.push_back(d.items[i].kind);
        EXPECT_EQ(marks, fc.marks);
        std::vector<std::int32_t> red;
        for (std::size_t i = 0; i < fc.sections.size(); ++i)
            if (d.items[i].fault) red.push_back(d.items[i].number);
        std::sort(red.begin(), red.end());
        // The duplicate-number case flags two items that are both numbered 1, and unique folds
        // them into one entry.
        red.erase(std::unique(red.begin(), red.end()), red.end());
        EXPECT_EQ(red, fc.redSections);
        // With faults, the legend must begin with the fault swatch. An empty legend maps to Symbol
        // so that the check fails instead of reading front() of nothing.
        EXPECT_EQ(d.legend.empty() ? LegendEntry::Swatch::Symbol : d.legend.front().swatch,
                  LegendEntry::Swatch::Fault);
    }
}

TEST(NetworkDiagram, MissingPredecessorSaysWhatTheCheckSays) {
    // Section 4 lists 3, which exists, and 99, which does not.
    const auto scheme = SchemeOf({Section(4, "3,99"), Section(3, "", 10)});
    const Diagram d = BuildDiagram(scheme, 0);
    ASSERT_EQ(d.faults.size(), 1u);
    // The fault text must equal NalVsehUch's first message word for word, so the check and the
    // diagram agree.
    EXPECT_EQ(d.faults[0].text, NalVsehUch(scheme.Shem).at(0));
    // The mark is the first item after the two sections. It is labelled with the missing number
    // and hung off section 4, which is item 0.
    EXPECT_EQ(d.items[2].labels[0].text, "нет № 99");
    EXPECT_EQ(d.items[2].parent, 0);
}

TEST(NetworkDiagram, LocalResistanceSymbols) {
    struct {
        int code;
        SymbolKind symbol;
    } const table[] = {
        {1, SymbolKind::Shaft},    {78, SymbolKind::Shaft},       {7, SymbolKind::Elbow},
        {20, SymbolKind::Elbow},   {21, SymbolKind::Distributor}, {27, SymbolKind::Tee},
        {82, SymbolKind::Tee},     {69, SymbolKind::Tee},         {34, SymbolKind::Opening},
        {49, SymbolKind::Opening}, {50, SymbolKind::Diffuser},    {60, SymbolKind::Device},
        {77, SymbolKind::Device},  {68, SymbolKind::Device},      {999, SymbolKind::Device},
    };
    // Codes outside the listed ones, such as 999, fall back to the device symbol.
    for (const auto& row : table) EXPECT_EQ(SymbolOf(row.code), row.symbol) << row.code;

    // A tee sits on the joint of its trunk 3 with the predecessors 1 and 2; an elbow on 1.
    const auto scheme = SchemeOf({Section(1, "", 10), Section(2, "", 10), Section(3, "1,2")},
                                 {Element(1, 7), Element(3, 27).Joins(3, 1, 2), Element(8, 7)});
    const Diagram d = BuildDiagram(scheme, 0);
    ExpectSound(scheme, d);
    ASSERT_EQ(d.junctions.size(), 1u);
    // The tee is drawn at the trunk's duct-end height, in the gap between section 3's duct end and
    // section 1's duct start.
    EXPECT_EQ(d.junctions[0].at.y, d.items[2].ductEnd.y);
    EXPECT_GT(d.junctions[0].at.x, d.items[2].ductEnd.x);
    EXPECT_LT(d.junctions[0].at.x, d.items[0].ductStart.x);
    ASSERT_EQ(d.items[0].symbols.size(), 1u);
    EXPECT_EQ(d.items[0].symbols[0].kind, SymbolKind::Elbow);
    EXPECT_TRUE(d.items[2].symbols.empty());
    EXPECT_TRUE(d.items[1].symbols.empty());  // the elbow on a missing section is left out
    std::vector<std::string> legend;
    for (const auto& e : d.legend) legend.push_back(e.text);
    // The legend has one line per symbol kind used: the elbow, then the tee.
    EXPECT_EQ(legend, (std::vector<std::string>{"колено, отвод", "тройник, крестовина"}));
}

// A tee whose passage and branch are not both its trunk's predecessors is drawn red and
// named above the tree, with the section that does not meet; one that meets stays as it is.
TEST(NetworkDiagram, TeeWhoseSectionsDoNotMeetIsAFault) {
    // The tee on 3 joins 1 and 4, but 4 is not among 3's predecessors. The one on 5 joins 4 and 3,
    // and 5 lists both.
    const auto scheme =
        SchemeOf({Section(1), Section(2), Section(3, "1,2"), Section(4), Section(5, "3,4")},
                 {Element(3, 27).Joins(3, 1, 4), Element(5, 69).Joins(5, 4, 3)});
    const Diagram d = BuildDiagram(scheme, 0);
    ExpectSound(scheme, d);
    ASSERT_EQ(d.junctions.size(), 2u);
    // Junctions follow element order, so the first, on section 3, is the faulty one.
    EXPECT_TRUE(d.junctions[0].fault);
    EXPECT_FALSE(d.junctions[1].fault);
    ASSERT_EQ(d.faults.size(), 1u);
    EXPECT_EQ(d.faults[0].kind, FaultKind::TeeApart);
    EXPECT_EQ(d.faults[0].text,
              "Тройник у участка-ствола № 3: участок № 4 не сходится с ним в одном узле");
    // The fault names the trunk and the section that does not meet it.
    EXPECT_EQ(d.faults[0].sections, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(d.legend.front().text, "ошибка в схеме");
}

// The tree drawn is the network model's, the one the calculation walks: every example's links
// and their order; a repeated number names its first section only, the other stands apart.
TEST(NetworkDiagram, TheTreeDrawnIsTheNetworkModels) {
    for (const char* name : {"office-supply.sxm", "dust-aspiration.sxm", "lab-exhaust.sxm",
                             "residential-gravity.sxm", "shop-supply.sxm", "supply-unit.sxm",
                             "workshop-aspiration.sxm"}) {
        SCOPED_TRACE(name);
        const Scheme scheme = Example(name);
        // NetworkModel is built from the same table, so parents and child order can be compared
        // index by index.
        const NetworkModel model(scheme.Shem);
        ASSERT_TRUE(model.IsTree());
        const Diagram d = BuildDiagram(scheme, 0);
        for (std::size_t i = 0; i < model.Size(); ++i) {
            EXPECT_EQ(d.items[i].parent, model.Parent(i)) << i;
            // Children in list order: top to bottom.
            const auto children = model.Children(i);
            for (std::size_t k = 1; k < children.size(); ++k)
                EXPECT_LT(d.items[children[k - 1]].row, d.items[children[k]].row);
        }
    }
    const Diagram repeated =
        BuildDiagram(SchemeOf({Section(1, "", 10), Section(1, "", 20), Section(2, "1")}), 0);
    // Section 2's list names number 1, which resolves to the first row, so item 0 hangs off item
    // 2. The second row numbered 1 is left without a parent and flagged.
    EXPECT_EQ(repeated.items[0].parent, 2);
    EXPECT_EQ(repeated.items[1].parent, -1);
    EXPECT_TRUE(repeated.items[1].fault);
}

TEST(NetworkDiagram, GeneratedSchemesOfHundredsOfSectionsDoNotOverlap) {
    // A fixed seed keeps the six rounds the same on every run.
    std::mt19937 rng(14);
    for (int round = 0; round < 6; ++round) {
        std::vector<ShemRecord> sections;
        // Each round has between 100 and 399 sections.
        const int n = 100 + static_cast<int>(rng() % 300);
        // Numbered from the branch ends towards the fan, as designers do: a section's
        // predecessors carry smaller numbers.
        std::vector<std::string> lists(static_cast<std::size_t>(n) + 1);
        for (int i = 1; i < n; ++i) {
            // next lies in i+1 .. i+min(4, n−i) and never passes n. Each i below n gets exactly
            // one successor, so the table forms one tree rooted at n. For example, with i = n−1
            // the range holds only n.
            const int next = i + 1 + static_cast<int>(rng() % std::min(4, n - i));
            auto& list = lists[static_cast<std::size_t>(next)];
            list += (list.empty() ? "" : ",") + std::to_string(i);
        }
        // Flow 1000·i, velocity 5 and a round size of 250 give each section values to label when
        // results are drawn.
        for (int i = 1; i <= n; ++i)
            sections.push_back(Section(i, lists[static_cast<std::size_t>(i)], 100)
                                   .Set(&ShemRecord::qi, 1000.0 * i)
                                   .Set(&ShemRecord::vi, 5)
                                   .Round(250));
        const auto scheme = SchemeOf(sections);
        // Even rounds draw results and odd ones draw only numbers, so both label sets are checked
        // for overlap.
        const Diagram d = BuildDiagram(scheme, 0, Results(round % 2 == 0));
        ExpectSound(scheme, d);
        EXPECT_TRUE(d.faults.empty());
        // The test stops at the first failing round and names it, rather than piling up failures
        // from later rounds.
        if (HasFailure()) FAIL() << "round " << round;
    }
}

}  // namespace
}  // namespace kvilon
