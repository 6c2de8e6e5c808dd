#include "session/renumbering.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "calculation/network.hpp"
#include "calculation/pipeline.hpp"
#include "fake_ui.hpp"
#include "session/calculation_run.hpp"
#include "session/scheme_document.hpp"
#include "test_support.hpp"
#include "workspace/noise_part.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {
namespace {

using testing::Element;
using testing::Section;
using Map = std::map<std::int32_t, std::int32_t>;

Map AsMap(const RenumberPlan& plan) {
    return Map(plan.numbers.begin(), plan.numbers.end());
}

// The fan at 3; branches 2 (ends 1 and 4) and 5 (ends 6 and 7). Section 7 is the longest
// way from the fan. A tee at the joint of 2, a node fitting at 5 and a fabric filter whose
// ns is its fabric, not a section.
Scheme TwoBranches() {
    Scheme s;
    s.Shem.rows = {Section(1, "", 100).Length(10), Section(2, "1,4").Length(10),
                   Section(3, "2,5").Length(10),   Section(4, "", 100).Length(10),
                   Section(5, "6,7").Length(10),   Section(6, "", 100).Length(10),
                   Section(7, "", 100).Length(25)};
    s.Mest.rows = {Element(1, 77).Set(&MestRecord::ns, 2).Numbered(1),
                   Element(2, 27).Joins(2, 1, 4).Numbered(2),
                   Element(6, 70).Joins(5, 6, 7).Numbered(3)};
    return s;
}

TEST(Renumbering, TreeOrderFollowsTheMainLineAndEveryReference) {
    struct Case {
        const char* name;
        std::optional<std::vector<long double>> heads;  // parallel to Shem
        Map expected;
    };
    const Case cases[] = {
        // By length: 3-5-7 is the longest; 1 and 4 are as long, the first row goes first.
        {"longest path", std::nullopt, {{3, 1}, {5, 2}, {7, 3}, {6, 4}, {2, 5}, {1, 6}, {4, 7}}},
        // By head: end 4 has the largest; 6 and 7 tie and keep their table order.
        {"largest head",
         std::vector<long double>{0, 0, 0, -50, 0, 0, 0},
         {{3, 1}, {2, 2}, {4, 3}, {1, 4}, {5, 5}, {6, 6}, {7, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scheme s = TwoBranches();
        const RenumberPlan plan = PlanRenumbering(s, c.heads);
        ASSERT_FALSE(plan.Refused());
        EXPECT_EQ(AsMap(plan), c.expected);
        EXPECT_EQ(plan.numbers.front().second, 1);
        EXPECT_EQ(plan.rule, c.heads ? MainLineRule::Calculation : MainLineRule::LongestPath);
        ApplyRenumbering(s, plan);
        const Map& m = c.expected;
        // Sorted by the new numbers, every list names the new numbers in its old order.
        for (std::size_t i = 0; i < s.Shem.Size(); ++i)
            EXPECT_EQ(s.Shem.rows[i].N_uch, static_cast<std::int32_t>(i + 1));
        auto listOf = [&](int old) {
            for (const auto& r : s.Shem.rows)
                if (r.N_uch == m.at(old)) return r.N_pred;
            return std::string("?");
        };
        EXPECT_EQ(listOf(3), std::to_string(m.at(2)) + "," + std::to_string(m.at(5)));
        EXPECT_EQ(listOf(5), std::to_string(m.at(6)) + "," + std::to_string(m.at(7)));
        EXPECT_EQ(listOf(1), "");
        // Every section names a number next to its own: no numbering warnings.
        for (const auto& r : s.Shem.rows) EXPECT_TRUE(SledUchOdin(r)) << r.N_uch;
        // The resistances follow by record; the filter's fabric stays.
        std::map<int, MestRecord> byRecord;
        for (const auto& r : s.Mest.rows) byRecord[r.n_zap] = r;
        EXPECT_EQ(byRecord[1].N_uch, m.at(1));
        EXPECT_EQ(byRecord[1].ns, 2);
        const MestRecord& tee = byRecord[2];
        EXPECT_EQ(std::vector<int>({tee.N_uch, tee.ns, tee.np, tee.no}),
                  std::vector<int>({m.at(2), m.at(2), m.at(1), m.at(4)}));
        const MestRecord& node = byRecord[3];
        EXPECT_EQ(std::vector<int>({node.N_uch, node.ns, node.np, node.no}),
                  std::vector<int>({m.at(6), m.at(5), m.at(6), m.at(7)}));
        for (std::size_t i = 1; i < s.Mest.Size(); ++i)
            EXPECT_LE(s.Mest.rows[i - 1].N_uch, s.Mest.rows[i].N_uch);
    }
}

// The open scheme's main line: its calculation's while it calculates, the longest path while
// it does not (natural ventilation has no main line).
TEST(Renumbering, MainLineOfTheOpenScheme) {
    struct Case {
        const char* name;
        int kind;
        int unknownCode;  // a resistance no kind has stops the calculation
        MainLineRule rule;
    };
    const Case cases[] = {
        {"calculated", 0, 0, MainLineRule::Calculation},
        {"stopped", 0, 999, MainLineRule::LongestPath},
        {"natural", 2, 0, MainLineRule::LongestPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.scheme = TwoBranches();
        ws.state.calcKind = c.kind;
        ws.extras.closed = {4, 7};
        ws.extras.leakage.sections = {{4, {"A", 0.027}}, {99, {"B", 0.009}}};
        NoiseInputs noise;
        for (auto [n, volume] : {std::pair{4, 40.0}, {7, 70.0}, {99, 990.0}})
            noise.rooms.push_back({.N_uch = n, .volume = volume, .reverberationTime = 0.6});
        KeepNoiseInputs(ws.extras, noise);
        if (c.unknownCode) ws.scheme.Mest.rows.push_back(Element(3, c.unknownCode));
        const RenumberPlan plan = PlanRenumbering(ws);
        EXPECT_EQ(plan.rule, c.rule);
        if (c.rule == MainLineRule::LongestPath) {
            EXPECT_EQ(plan.numbers, PlanRenumbering(ws.scheme, std::nullopt).numbers);
        }
        ApplyRenumbering(ws, plan);
        EXPECT_TRUE(ws.state.schemeModified);
        EXPECT_TRUE(ws.state.needsRecalc);
        // The closed end sections are the same sections under their new numbers.
        std::set<std::int32_t> closed;
        for (const auto& [from, to] : plan.numbers)
            if (from == 4 || from == 7) closed.insert(to);
        EXPECT_EQ(ws.extras.closed, closed);
        EXPECT_NE(ws.extras.closed, (std::set<std::int32_t>{4, 7}));
        // A section's own airtightness class goes with it; one of no section is dropped.
        std::map<std::int32_t, Airtightness> classes;
        for (const auto& [from, to] : plan.numbers)
            if (from == 4) classes[to] = {"A", 0.027};
        EXPECT_EQ(ws.extras.leakage.sections, classes);
        // So are the rooms they serve; a room of no section keeps its number.
        ASSERT_TRUE(ws.extras.noise);
        const NoiseInputs& renumbered = *ws.extras.noise;
        std::map<std::int32_t, double> volumes;
        for (const RoomInput& r : renumbered.rooms) volumes[r.N_uch] = r.volume;
        std::map<std::int32_t, double> expected{{99, 990.0}};
        for (const auto& [from, to] : plan.numbers)
            if (from == 4 || from == 7) expected[to] = from * 10.0;
        EXPECT_EQ(volumes, expected);

        // Once renumbered the order is its own: nothing moves, nothing is marked.
        Workspace again;
        again.scheme = ws.scheme;
        again.state.calcKind = c.kind;
        const RenumberPlan second = PlanRenumbering(again);
        EXPECT_TRUE(second.ChangesNothing());
        ApplyRenumbering(again, second);
        EXPECT_FALSE(again.state.schemeModified);
        EXPECT_EQ(again.scheme.Shem.rows, ws.scheme.Shem.rows);
    }
}

// A number named twice in one list counts its flow twice: it stays twice, renumbered.
TEST(Renumbering, NumberTwiceInOneList) {
    Scheme s;
    s.Shem.rows = {Section(1), Section(2, "1, 1")};
    const RenumberPlan plan = PlanRenumbering(s, std::nullopt);
    ASSERT_FALSE(plan.Refused());
    EXPECT_EQ(AsMap(plan), (Map{{2, 1}, {1, 2}}));
    ApplyRenumbering(s, plan);
    EXPECT_EQ(s.Shem.rows[0].N_pred, "2,2");
}

TEST(Renumbering, RefusesWhatItCouldNotMapUnambiguously) {
    struct Case {
        const char* name;
        std::vector<ShemRecord> shem;
        std::vector<MestRecord> mest;
        const char* fault;  // a part of the one line that names it
    };
    const Case cases[] = {
        {"repeated number", {Section(1), Section(1), Section(2, "1")}, {}, "Номер участка 1"},
        {"missing predecessor", {Section(1), Section(2, "1,9")}, {}, "участок № 9"},
        {"named twice",
         {Section(1), Section(2, "1"), Section(3, "1"), Section(4, "2,3")},
         {},
         "Участок № 1 указан как предыдущий у нескольких участков (2, 3)"},
        {"loop",
         {Section(1), Section(2, "1"), Section(3, "4"), Section(4, "3")},
         {},
         "кольце: 3, 4"},
        // Its list names it: a loop of one, with the sections upstream of it.
        {"lists itself", {Section(1), Section(2, "1,2")}, {}, "кольце: 1, 2"},
        {"resistance on no section",
         {Section(1), Section(2, "1")},
         {Element(5, 7, "Колено")},
         "Колено (запись 0) указывает участок № 5"},
        {"tee naming no section",
         {Section(1), Section(2, "1")},
         {Element(2, 27).Joins(2, 1, 8)},
         "участок № 8"},
        {"list too long",
         {Section(1), Section(2), Section(3), Section(4), Section(5), Section(6), Section(7),
          Section(8), Section(9), Section(10), Section(11, "1,2,3,4,5,6,7,8,9,10")},
         {},
         "длиннее 20 знаков"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scheme s;
        s.Shem.rows = c.shem;
        s.Mest.rows = c.mest;
        const RenumberPlan plan = PlanRenumbering(s, std::nullopt);
        ASSERT_EQ(plan.refusal.size(), 1u);
        EXPECT_NE(plan.refusal[0].find(c.fault), std::string::npos) << plan.refusal[0];
        EXPECT_TRUE(plan.numbers.empty());
        const auto lines = RenumberPreviewLines(plan);
        EXPECT_EQ(lines.front(), "Перенумеровать сеть нельзя:");
        Scheme unchanged = s;
        ApplyRenumbering(s, plan);
        EXPECT_EQ(s.Shem.rows, unchanged.Shem.rows);
    }
}

// Only a plan that changes something reaches the preview; the others are said in one box.
TEST(Renumbering, PreviewOnlyWhatCanBeApplied) {
    struct Case {
        const char* name;
        std::vector<ShemRecord> shem;
        bool previewed;
        std::string box;
        Picture picture;
    };
    const Case cases[] = {
        {"out of order", {Section(1), Section(2, "1")}, true, "", Picture::None},
        {"in order",
         {Section(2), Section(1, "2")},
         false,
         "|Участки уже пронумерованы по порядку.|",
         Picture::Information},
        {"refused",
         {Section(1, "3"), Section(2, "1")},
         false,
         "|Перенумеровать сеть нельзя:|Не существует участок № 3, который указан в схеме (для "
         "участка № 1), как предыдущий участок!|",
         Picture::Stop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.scheme.Shem.rows = c.shem;
        FakeUserInterface ui;
        const auto plan = RenumberToPreview(ws, ui);
        EXPECT_EQ(plan.has_value(), c.previewed);
        if (c.previewed) {
            EXPECT_TRUE(ui.boxes.empty());
            EXPECT_EQ(
                RenumberPreviewLines(*plan),
                std::vector<std::string>({"Главная линия - самый длинный путь от вентилятора.",
                                          "№ 2 → № 1", "№ 1 → № 2"}));
            continue;
        }
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, c.box);
        EXPECT_EQ(ui.boxes[0].caption, "Перенумеровать сеть");
        EXPECT_EQ(ui.boxes[0].picture, c.picture);
    }
}

struct Calculated {
    Workspace ws;
    CalcResult result;
    CalcValues values;
};

void Calculate(Calculated& c) {
    ReportStream report;
    report.DiscardRecords(true);
    CalcReports reports;
    CalcContext ctx{c.ws, report, c.values, reports, true};
    PrepareCalculation(c.ws);
    c.result = RunCalculation(ctx);
}

// Every example renumbered calculates as before, section by section under the new numbers,
// and its main line is numbered 1, 2, ... from the fan.
TEST(Renumbering, ExamplesCalculateAsBefore) {
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KVILON_EXAMPLES)) {
        if (entry.path().extension() != ".sxm") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++examples;
        Calculated before;
        ASSERT_TRUE(OpenScheme(entry.path().string(), before.ws));
        before.ws.state.programFolder = "/nonexistent";
        Calculated after;
        after.ws = before.ws;
        const RenumberPlan plan = PlanRenumbering(after.ws);
        ASSERT_FALSE(plan.Refused());
        EXPECT_FALSE(plan.ChangesNothing());
        EXPECT_EQ(plan.rule, IsNaturalKind(before.ws.state.calcKind) ? MainLineRule::LongestPath
                                                                     : MainLineRule::Calculation);
        ApplyRenumbering(after.ws, plan);
        Calculate(before);
        Calculate(after);
        ASSERT_EQ(before.result.status, CalcOutcome::Calculated);
        ASSERT_EQ(after.result.status, CalcOutcome::Calculated);
        EXPECT_EQ(after.result.results.Lines().size(), before.result.results.Lines().size());
        EXPECT_EQ(after.values.Poter, before.values.Poter);
        EXPECT_EQ(after.values.q_obsh, before.values.q_obsh);
        EXPECT_EQ(after.values.q_vent, before.values.q_vent);

        const Map m = AsMap(plan);
        std::map<std::int32_t, ShemRecord> renumbered;
        for (const auto& s : after.ws.scheme.Shem.rows) renumbered[s.N_uch] = s;
        for (const auto& s : before.ws.scheme.Shem.rows) {
            ShemRecord r = renumbered.at(m.at(s.N_uch));
            auto list = ParsePredecessors(s.N_pred);
            for (auto& p : list) p = m.at(p);
            EXPECT_EQ(ParsePredecessors(r.N_pred), list) << s.N_uch;
            r.N_uch = s.N_uch;
            r.N_pred = s.N_pred;
            EXPECT_EQ(r, s) << "section " << s.N_uch;
        }
        std::map<std::int32_t, MestRecord> byRecord;
        for (const auto& r : after.ws.scheme.Mest.rows) byRecord[r.n_zap] = r;
        for (const auto& r : before.ws.scheme.Mest.rows) {
            MestRecord moved = byRecord.at(r.n_zap);
            EXPECT_EQ(moved.N_uch, m.at(r.N_uch));
            moved.N_uch = r.N_uch;
            for (auto f : {&MestRecord::ns, &MestRecord::np, &MestRecord::no})
                if (r.*f != 0 && m.contains(r.*f) && moved.*f == m.at(r.*f)) moved.*f = r.*f;
            EXPECT_EQ(moved, r) << "record " << r.n_zap;
        }
        if (plan.rule == MainLineRule::Calculation) {
            const auto line = MainLine(after.ws.scheme.Shem);
            ASSERT_FALSE(line.empty());
            for (std::size_t i = 0; i < line.size(); ++i)
                EXPECT_EQ(after.ws.scheme.Shem.rows[line[i]].N_uch,
                          static_cast<std::int32_t>(i + 1));
        }
    }
    EXPECT_GE(examples, 7);
}

}  // namespace
}  // namespace kvilon
