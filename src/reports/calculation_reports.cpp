/*
 * Turns a calculated scheme into the records of a ReportStream. Each record names a template band,
 * such as "zag" lines, "zag*" table headers and "str*" table rows, and carries the band's cells.
 * ReportHeading emits the title, the input values of the kind and the input and resistance tables.
 * ReportResults emits the resistances with their results, the section tables, a gravity table for
 * natural draught, the totals of the kind's entry and the duct schedule. CalculationReports
 * implements CalcReports by delegating to these functions; it also remembers where the list of
 * tables used begins.
 */
#include "reports/calculation_reports.hpp"

#include <string>

#include "calculation/fan_check.hpp"
#include "resistances/element_write.hpp"
#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/calc_table_columns.hpp"
#include "workspace/calc_table_rules.hpp"

namespace kvilon {

namespace {

using C = ReportCell;

// A single-cell "zag" record: a free line of text in the report.
void Zag(ReportStream& r, const std::string& text) {
    r.AddReportRecord("zag", {C::C(text)});
}

// A record with no cells, used for a band that has only its fixed template text, such as a table
// header.
void Band(ReportStream& r, const char* band) {
    r.AddReportRecord(band, {});
}

std::string Grouped3(long double x) {
    return FormatGrouped(3, 0, x);
}

// Design kinds get bands zag1/str1 with seven cells, and length and flow at 3 decimals. The other
// kinds get zag5/str5, which adds the D, A and B dimensions and prints length at 0 decimals.
void InputTable(const Workspace& ws, ReportStream& r, bool design) {
    Band(r, design ? "zag1" : "zag5");
    for (const auto& s : ws.scheme.Shem.rows) {
        if (design)
            r.AddReportRecord("str1",
                              {C::I(s.N_uch), C::C(s.N_pred), C::F(s.L_uch, 3), C::F(s.Rash, 3),
                               C::C(s.Konfig), C::C(s.Mater), C::F(s.Ke, 3)});
        else
            r.AddReportRecord("str5", {C::I(s.N_uch), C::C(s.N_pred), C::F(s.D, 0), C::F(s.A, 0),
                                       C::F(s.B, 0), C::F(s.L_uch, 0), C::F(s.Rash, 3),
                                       C::C(s.Konfig), C::C(s.Mater), C::F(s.Ke, 3)});
    }
}

void ResistanceHeading(ReportStream& r) {
    Zag(r, "");
    Zag(r, "Местные сопротивления на участках:");
    Band(r, "zag2");
}

// A tee gives its three branches (trunk, pass, branch) one line, each with its section number and
// coefficient.
std::string TeeText(const MestRecord& m) {
    return "Участок ствол № " + std::to_string(m.ns) + " eps_s= " + Grouped3(m.eps_s) +
           "   Участок проход № " + std::to_string(m.np) + " eps_p= " + Grouped3(m.eps_p) +
           "   Участок ответвление № " + std::to_string(m.no) + " eps_o= " + Grouped3(m.eps_o);
}

// The Shem fields of the calculation table that a table of the report prints, and their
// decimals.
struct PrintedField {
    std::size_t field;
    int decimals;
};

// Fields come in CalcTableColumnList order, so the report tables and the calculation table keep
// the same column order. Each index is looked up in Shem by field name.
std::vector<PrintedField> PrintedFields(const Workspace& ws, ShemColumn::Report table) {
    std::vector<PrintedField> printed;
    for (const ShemColumn& column : CalcTableColumnList())
        if (column.report == table)
            printed.push_back({static_cast<std::size_t>(ws.scheme.Shem.FieldIndex(column.field)),
                               column.decimals});
    return printed;
}

// A row of such a table: the section's number, then the printed fields.
std::vector<ReportCell> SectionCells(const ShemRecord& s,
                                     const std::vector<PrintedField>& printed) {
    // The section number always comes first, so a table has one cell more than its printed fields.
    std::vector<ReportCell> cells{C::I(s.N_uch)};
    for (const PrintedField& p : printed) {
        const FieldValue value = Table<ShemRecord>::GetField(s, p.field);
        // Text fields stay text and doubles use the column's decimals. Any other value is read as
        // int32, the only remaining alternative.
        if (const auto* text = std::get_if<std::string>(&value))
            cells.push_back(C::C(*text));
        else if (const auto* number = std::get_if<double>(&value))
            cells.push_back(C::F(*number, p.decimals));
        else
            cells.push_back(C::I(std::get<std::int32_t>(value)));
    }
    return cells;
}

// Both tables use the "str3" row band and differ only in their header bands, zag3 and zag4, and in
// the fields selected.
void SectionTables(const Workspace& ws, ReportStream& r) {
    const auto& rows = ws.scheme.Shem.rows;
    Zag(r, "");
    Zag(r, "Характеристики участков:");
    Band(r, "zag3");
    const auto sections = PrintedFields(ws, ShemColumn::Report::Sections);
    for (const auto& s : rows) r.AddReportRecord("str3", SectionCells(s, sections));
    Zag(r, "");
    Band(r, "zag4");
    const auto losses = PrintedFields(ws, ShemColumn::Report::Losses);
    for (const auto& s : rows) r.AddReportRecord("str3", SectionCells(s, losses));
}

// The share of the head to cover that gravity gives, as the calculation table shows it.
std::string GravityReserve(int kind, const ShemRecord& s) {
    const auto verdict = SufficiencyOf(kind, s);
    // When SufficiencyOf gives no verdict, the cell shows "-".
    return verdict ? verdict->text : "-";
}

void GravityTable(const Workspace& ws, ReportStream& r) {
    Zag(r, "");
    Band(r, "zag6");
    const auto gravity = PrintedFields(ws, ShemColumn::Report::Gravity);
    for (const auto& s : ws.scheme.Shem.rows) {
        // The head to cover is the negated remaining head, so napor of -35.2 gives 35.2. Sections
        // without flow show 0.
        const long double cover = s.Rash != 0 ? -static_cast<long double>(s.napor) : 0;
        auto cells = SectionCells(s, gravity);
        cells.push_back(C::F(cover, 3));
        cells.push_back(C::C(GravityReserve(ws.state.calcKind, s)));
        r.AddReportRecord("str6", cells);
    }
}

// The available head is 1.1 times the losses, so losses of 200 Pa print as 220.
void DesignTotals(const CalcValues& v, ReportStream& r) {
    r.AddReportLine("Потребная производительность вентилятора q_vent= " +
                    FormatReportNumber(3, v.q_vent) + "  (м3/час)");
    r.AddReportLine("Располагаемый напор вентилятора rnv= " + Grouped3(1.1L * v.Poter) + " (Па)");
}

// Lines 1 and 2 of both check kinds; true when the fan gives too little air.
bool FanFlowLines(const Workspace& ws, const CalcValues& v, ReportStream& r) {
    const long double fanFlow = ws.state.fanFlow;
    r.AddReportLine("Потребная производительность вентилятора q_vent= " + Grouped3(v.q_vent) +
                    " (м3/час)");
    r.AddReportLine("Паспортная производительность вентилятора RashodV= " + Grouped3(fanFlow) +
                    " (м3/час)");
    // FanCovers compares the passport flow with the required flow. Its result both picks the
    // sentence and becomes the return value.
    const bool shortFlow = !FanCovers(fanFlow, v.q_vent);
    r.AddReportLine(
        shortFlow ? "Производительность вентилятора не обеспечивает потребный расход воздуха !"
                  : "Производительность вентилятора обеспечивает потребный расход воздуха.");
    r.AddReportLine("");
    return shortFlow;
}

// The scheme fails if either the flow or the head falls short. The head lines show the minimum,
// the head with its 10% margin and the passport value. HeadReserve then gives the percentage
// printed as a shortage or as a reserve.
void CheckVentilationTotals(const Workspace& ws, const CalcValues& v, ReportStream& r) {
    bool failing = FanFlowLines(ws, v, r);
    const long double fanHead = ws.state.fanHead, poter = v.Poter;
    r.AddReportLine("Минимальный потребный напор вентилятора = " + Grouped3(poter) + " (Па)");
    r.AddReportLine("Потребный напор вентилятора (с запасом 10%) rnv= " + Grouped3(1.1L * poter) +
                    " (Па)");
    r.AddReportLine("Паспортный напор вентилятора NaporV= " + Grouped3(fanHead) + " (Па)");
    const bool shortHead = !FanCovers(fanHead, poter);
    const long double reserve = HeadReserve(fanHead, poter);
    if (shortHead) {
        r.AddReportLine("Напор вентилятора не достаточен для преодоления всех потерь на трение");
        r.AddReportLine("и местные сопротивления данной схемы вентиляции (не хватает " +
                        Grouped3(reserve) + " %).");
        failing = true;
    } else {
        r.AddReportLine("Напор вентилятора достаточен для преодоления всех потерь на трение");
        r.AddReportLine("и местные сопротивления данной схемы вентиляции (с запасом " +
                        Grouped3(reserve) + " %).");
    }
    r.AddReportLine("");
    r.AddReportLine(failing ? "Данная схема вентиляции не будет функционировать !"
                            : "Данная схема вентиляции будет функционировать.");
}

// Unlike ventilation, no reserve percentage is printed, and the closing verdict appears only when
// the scheme fails.
void CheckAspirationTotals(const Workspace& ws, const CalcValues& v, ReportStream& r) {
    bool failing = FanFlowLines(ws, v, r);
    const long double fanHead = ws.state.fanHead, poter = v.Poter;
    r.AddReportLine("Потребный напор вентилятора rnv= " + Grouped3(1.1L * poter) + " (Па)");
    r.AddReportLine("Паспортный напор вентилятора NaporV= " + Grouped3(fanHead) + " (Па)");
    if (!FanCovers(fanHead, poter)) {
        r.AddReportLine("Напор вентилятора не достаточен для преодоления всех потерь на трение");
        r.AddReportLine("и местные сопротивления данной схемы аспирации !");
        failing = true;
    } else {
        r.AddReportLine("Напор вентилятора достаточен для преодоления всех потерь на трение");
        r.AddReportLine("и местные сопротивления данной схемы аспирации.");
    }
    r.AddReportLine("");
    if (failing) r.AddReportLine("Данная схема аспирации не будет функционировать !");
}

void NaturalTotals(const Workspace& ws, const CalcValues& v, ReportStream& r) {
    r.AddReportLine("Общий расход воздуха в системе вентиляции q= " + Grouped3(v.q_vent) +
                    " (м3/час)");
    // A section with flow fails when its remaining head plus gravity pressure is negative. For
    // example, napor -40 with grav_p 25 sums to -15 and fails.
    const auto failing = SectionNumbers(ws.scheme.Shem, [](const ShemRecord& s) {
        return s.Rash != 0 && static_cast<long double>(s.napor) + s.grav_p < 0;
    });
    if (!failing.empty()) {
        // A comma in the returned list means more than one section, which selects the plural
        // wording.
        const bool one = failing.find(',') == std::string::npos;
        r.AddReportLine((one ? "На участке № " : "На участках № ") + failing +
                        " не хватает гравитационного давления для преодоления всех потерь на "
                        "трение");
        r.AddReportLine("и местные сопротивления данной схемы вентиляции.");
    }
    r.AddReportLine("");
    if (!failing.empty()) {
        r.AddReportLine("Данная схема вентиляции не будет функционировать !");
        r.AddReportLine("Рекомендуется применять на участках каналы с большим поперечным");
        r.AddReportLine("сечением или установить дефлектор для интенсификации воздухообмена.");
    } else {
        r.AddReportLine("Данная схема вентиляции будет функционировать !");
    }
}

}  // namespace

// The title comes from the kind's table entry, the same one ReportHeading prints.
const char* ReportTitle(int calcKind) {
    return CalcKindOf(calcKind).reportTitle;
}

void ReportHeading(const Workspace& ws, ReportStream& r) {
    const CalcKind& kind = CalcKindOf(ws.state.calcKind);
    const auto& st = ws.state;
    const bool design = kind.Design();
    Zag(r, kind.reportTitle);
    Zag(r, "");
    Zag(r, "Исходные данные:");
    r.AddReportLine("");
    // Natural draught reports the outside and inside temperatures. The other kinds report
    // temperature and density, plus the passport head and flow when the kind is given a fan.
    if (kind.Natural()) {
        r.AddReportLine("Температура наружного воздуха  t_nar=" +
                        FormatReportNumber(0, st.outsideTemp) + " град.");
        r.AddReportLine("Температура внутреннего воздуха     t=" +
                        FormatReportNumber(0, st.airTemp) + " град.");
    } else {
        r.AddReportLine("Температура среды t=" + FormatReportNumber(0, st.airTemp) + " град.");
        r.AddReportLine("Плотность  среды ro=" + FormatReportNumber(3, st.airDensity) + " кг/м3");
        if (kind.FanGiven()) {
            r.AddReportLine(
                "Паспортный напор вентилятора NaporV=" + FormatReportNumber(3, st.fanHead) + " Па");
            r.AddReportLine("Паспортная производительность вентилятора RashodV=" +
                            FormatReportNumber(3, st.fanFlow) + " м3/ч");
        }
    }
    // Two blank lines before the input table for design kinds, one for the others.
    for (int i = design ? 2 : 1; i > 0; --i) r.AddReportLine("");
    InputTable(ws, r, design);
    const auto& mest = ws.scheme.Mest.rows;
    // Without local resistances the heading ends after the input table, with no resistance header.
    if (mest.empty()) return;
    ResistanceHeading(r);
    for (const auto& m : mest)
        r.AddReportRecord("str2", {C::I(m.N_uch), C::C(m.name), C::C(DescribeElement(m, false))});
}

void ReportResults(const Workspace& ws, const CalcValues& values, ReportStream& r) {
    const CalcKind& kind = CalcKindOf(ws.state.calcKind);
    Zag(r, "");
    Zag(r, "Результаты расчета:");
    const auto& mest = ws.scheme.Mest.rows;
    if (!mest.empty()) {
        ResistanceHeading(r);
        for (const auto& m : mest) {
            // A record whose three tee coefficients are all zero is printed as an element. Any
            // nonzero coefficient turns it into an "str8" tee line built by TeeText.
            if (m.eps_s == 0 && m.eps_p == 0 && m.eps_o == 0)
                r.AddReportRecord("str2",
                                  {C::I(m.N_uch), C::C(m.name), C::C(DescribeElement(m, true))});
            else
                r.AddReportRecord("str8", {C::C(m.name), C::C(TeeText(m))});
        }
        Zag(r, "");
    }
    SectionTables(ws, r);
    // Only natural draught has the gravity table between the section tables and the totals.
    if (kind.Natural()) GravityTable(ws, r);
    r.AddReportLine("");
    r.AddReportLine("Результаты расчета:");
    r.AddReportLine("");
    // Design ventilation and design aspiration share the same totals. Each check kind and natural
    // draught has its own.
    switch (kind.entry) {
        case CalcEntry::DesignVentilation:
        case CalcEntry::DesignAspiration:
            DesignTotals(values, r);
            break;
        case CalcEntry::CheckVentilation:
            CheckVentilationTotals(ws, values, r);
            break;
        case CalcEntry::CheckAspiration:
            CheckAspirationTotals(ws, values, r);
            break;
        case CalcEntry::Natural:
            NaturalTotals(ws, values, r);
            break;
    }
    // The duct schedule is always the last part of the results.
    ReportDuctSchedule(ws, r);
}

// The values are not needed, because the heading reads only the workspace.
void CalculationReports::Heading(const Workspace& ws, const CalcValues&, ReportStream& report) {
    ReportHeading(ws, report);
}

void CalculationReports::Results(const Workspace& ws, const CalcValues& values,
                                 ReportStream& report) {
    ReportResults(ws, values, report);
}

void CalculationReports::TablesUsed(const Workspace& ws, ReportStream& report) {
    // The record count is taken before the tables are added, so it is the index of their first
    // record.
    resultsEnd_ = report.Records().size();
    ReportTablesUsed(ws, report);
}

void CalculationReports::Bibliography(const Workspace&, ReportStream& report) {
    ReportBibliography(report);
}

}  // namespace kvilon
