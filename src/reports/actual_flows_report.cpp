/*
 * Writes a solve's chapter of the full report into a ReportStream. It starts with a heading framed
 * by blank records, then the solve's messages, the design need and the fan power. Next comes a
 * six-cell record per section with its deviation, followed by the list of closed end sections.
 * When leakage was computed, a second table of leaks closes the chapter.
 */
#include "reports/actual_flows_report.hpp"

#include <string>

#include "support/numbers.hpp"

namespace kvilon {

namespace {

using C = ReportCell;

std::string Number(double x, int decimals) {
    return FormatGrouped(decimals, 0, x);
}

std::string Sections(const std::vector<std::int32_t>& numbers) {
    std::string list;
    // Numbers are joined with commas and no blanks: {3, 7, 12} gives "3,7,12".
    for (auto n : numbers) list += (list.empty() ? "" : ",") + std::to_string(n);
    return list;
}

// Each section's leakage at the heads the solve found, and their total.
void ReportLeaks(const ActualFlows& flows, ReportStream& r) {
    r.AddReportLine("");
    r.AddReportLine(
        "Утечки (подсосы) воздуха через неплотности воздуховодов при фактических "
        "давлениях");
    r.AddReportRecord("str6",
                      {C::C("№ уч."), C::C("Напор в начале, Па"), C::C("Напор в конце, Па"),
                       C::C("Статическое давление, Па"), C::C("Утечка, м3/ч"), C::C("Доля, %")});
    for (const SolvedSection& s : flows.sections)
        r.AddReportRecord(
            "str6",
            {C::I(s.N_uch), C::F(s.headStart, 3), C::F(s.headEnd, 3), C::F(s.leakPressure, 3),
             C::F(s.leak, 3), flows.leak > 0 ? C::F(s.leak / flows.leak * 100, 2) : C::C("-")});
    r.AddReportLine("Всего утечек (подсосов) воздуха", "q_ut=" + Number(flows.leak, 3) + " (м3/ч)");
}

}  // namespace

void ReportActualFlows(const ActualFlows& flows, ReportStream& r) {
    r.AddReportRecord("zag", {C::C("")});
    r.AddReportRecord("zag", {C::C(kActualFlowsHeading)});
    r.AddReportRecord("zag", {C::C("")});
    for (const auto& line : flows.message) r.AddReportLine(line);
    std::string need = "Проектная потребность: расход " + Number(flows.designFlow, 3) + " м3/ч";
    // The design pressure is named only when a positive one was given.
    if (flows.designPressure > 0) need += ", давление " + Number(flows.designPressure, 3) + " Па";
    r.AddReportLine(need + ".");
    if (flows.fanPower)
        r.AddReportLine("Мощность вентилятора в рабочей точке " + Number(*flows.fanPower, 3) +
                        " кВт.");
    // Without sections, neither the table, the closed list nor the leak table is written.
    if (flows.sections.empty()) return;
    r.AddReportLine("");
    // The gravity table's row: six cells, its titles in the first record.
    r.AddReportRecord(
        "str6", {C::C("№ уч."), C::C("Расход проектный, м3/ч"), C::C("Расход фактический, м3/ч"),
                 C::C("Отклонение, %"), C::C("Скорость, м/с"), C::C("Потери, Па")});
    std::vector<std::int32_t> closed;
    for (const SolvedSection& s : flows.sections) {
        r.AddReportRecord(
            "str6",
            {C::I(s.N_uch), C::F(s.designFlow, 3), C::F(s.flow, 3),
             s.designFlow > 0 ? C::F((s.flow - s.designFlow) / s.designFlow * 100, 1) : C::C("-"),
             C::F(s.velocity, 2), C::F(s.loss, 3)});
        if (s.closed) closed.push_back(s.N_uch);
    }
    if (!closed.empty()) r.AddReportLine("Закрытые концевые участки: № " + Sections(closed) + ".");
    // The leak table follows only when the solve computed leakage.
    if (flows.leakage) ReportLeaks(flows, r);
}

}  // namespace kvilon
