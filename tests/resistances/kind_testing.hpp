#pragma once
// What the tests of a family of kinds ask of a kind from the registry: its coefficient with
// the lines it writes, the verdict of "Записать" and a write through the element dialog's
// logic.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "fake_ui.hpp"
#include "resistances/element_write.hpp"
#include "resistances/framework.hpp"
#include "test_support.hpp"

namespace kvilon::testing {

inline const KindDescriptor& KindOf(int code) {
    const KindDescriptor* kind = FindKind(code);
    if (!kind) throw std::runtime_error("kind " + std::to_string(code) + " is not registered");
    return *kind;
}

struct Traced {
    long double eps = 0;
    std::vector<std::string> lines;  // a reference line (band str0) starts with "@"
};

// epsilon of the record on `section` (none: a section not found), into an open report;
// `others` for the kinds that look sections up by number.
inline Traced TraceEpsilon(MestRecord m, const ShemRecord* section = nullptr,
                           const std::vector<ShemRecord>& others = {}, double airDensity = 0) {
    ReportStream report;
    report.StartReportStream();
    EpsilonContext ctx{&report, section};
    ctx.airDensity = airDensity;
    ctx.findSection = [&others](std::int32_t n) -> const ShemRecord* {
        for (const auto& s : others)
            if (s.N_uch == n) return &s;
        return nullptr;
    };
    Traced t{EpsilonOf(KindOf(m.cod), m, ctx), {}};
    for (const auto& r : report.Records())
        t.lines.push_back((r.Band() == "str0" ? "@" : "") + std::string(r.Cell(0)));
    return t;
}

// The trace after the line that names the table.
inline std::vector<std::string> TraceAfterName(const MestRecord& m,
                                               const ShemRecord* section = nullptr) {
    auto lines = TraceEpsilon(m, section).lines;
    EXPECT_FALSE(lines.empty());
    if (!lines.empty()) {
        EXPECT_EQ(lines.front(), "@Расчет местн.сопротивления ведется по таблице: " +
                                     TableLines(KindOf(m.cod)).front());
        lines.erase(lines.begin());
    }
    return lines;
}

// The kind's "Записать" checks: the warning, or nothing.
inline std::optional<std::string> CheckEntry(const MestRecord& m, bool ready = false,
                                             double typed = 0) {
    const KindDescriptor& kind = KindOf(m.cod);
    return kind.check(kind, {m, ready, {typed, 0, 0}});
}

// One "Записать" with its verdict: the warning, or nothing (accepted).
struct CheckCase {
    MestRecord m;
    bool ready;
    double typed;
    std::optional<std::string> warning;
};

inline void ExpectChecks(const std::vector<CheckCase>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(CheckEntry(c.m, c.ready, c.typed), c.warning)
            << c.m.cod << " " << c.warning.value_or("accepted");
}

inline constexpr const char* kNegativeTyped =
    "Коэф местного сопротивления|не может быть отрицательным";

// A section of a calculated network: its area (m2), flow (m3/h) and velocity (m/s).
inline ShemRecord Duct(double area, double flow = 0, double velocity = 0) {
    ShemRecord s;
    s.N_uch = 1;
    s.Konfig = kRound;
    s.fi = area;
    s.qi = flow;
    s.vi = velocity;
    return s;
}

// The description without and with the coefficient, and the panel lines.
struct Shown {
    std::string bare, full;
    std::array<std::string, 5> panel;
};
inline Shown ShowRecord(const MestRecord& m) {
    Table<MestRecord> mest;
    mest.rows.push_back(m);
    return {DescribeElement(m, false), DescribeElement(m, true), ShowElementPanel(mest, 0).lines};
}

inline void ExpectShown(const MestRecord& m, const Shown& expected) {
    const Shown shown = ShowRecord(m);
    EXPECT_EQ(shown.bare, expected.bare) << m.cod;
    EXPECT_EQ(shown.full, expected.full) << m.cod;
    EXPECT_EQ(shown.panel, expected.panel) << m.cod;
}

}  // namespace kvilon::testing
