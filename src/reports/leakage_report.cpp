/*
 * Writes the leakage chapter of the full report from the leakage already calculated into `values`:
 * the heading, the class and formula lines, a table with one row per section, then the totals and
 * the fan's required flow. Only the wording depends on the workspace (its calculation kind and
 * leakage input). When leakage is not active, it writes nothing at all.
 */
#include "reports/leakage_report.hpp"

#include <string>

#include "support/numbers.hpp"

namespace kvilon {

namespace {

using C = ReportCell;

// Every total below goes through FormatGrouped with the caller's number of decimals.
std::string Number(long double x, int decimals) {
    return FormatGrouped(decimals, 0, x);
}

}  // namespace

void ReportLeakage(const Workspace& ws, const CalcValues& values, ReportStream& r) {
    const SchemeLeakage& leakage = values.leakage;
    if (!leakage.Active()) return;
    const LeakageInput& input = ws.extras.leakage;
    // Chooses only the wording of the flow line: a fan's required output for mechanical kinds, a
    // total air flow for natural ones.
    const bool mechanical = !CalcKindOf(ws.state.calcKind).Natural();
    r.AddReportRecord("zag", {C::C("")});
    r.AddReportRecord("zag", {C::C(kLeakageHeading)});
    r.AddReportRecord("zag", {C::C("")});
    // The value of c is shown only when the scheme has a class, and a remark is added when any
    // section carries its own class.
    r.AddReportLine("Класс герметичности воздуховодов: " + AirtightnessLabel(input.scheme) +
                    (input.scheme.None() ? "" : ", c= " + FormatFloatGeneral(input.scheme.c)) +
                    (input.sections.empty() ? "" : " (у отдельных участков - свой класс)"));
    r.AddReportLine("Утечка участка (м3/ч)", "L=3.6*c*F*p^0.65");
    r.AddReportLine(
        "где c - удельная утечка класса, л/(с*м2) при 1 Па; F - площадь поверхности "
        "воздуховода, м2;");
    r.AddReportLine("p - статическое давление в воздуховоде относительно окружающей среды, Па.");
    r.AddReportLine("");
    r.AddReportRecord(
        "str6", {C::C("№ уч."), C::C("c, л/(с*м2)"), C::C("Поверхность, м2"), C::C("Давление, Па"),
                 C::C("Утечка, м3/ч"), C::C("На 1 м, м3/(ч*м)")});
    const auto& rows = ws.scheme.Shem.rows;
    // Pairs the Shem rows with the calculated sections by index and stops at the shorter of the
    // two lists.
    for (std::size_t i = 0; i < rows.size() && i < leakage.sections.size(); ++i) {
        const SectionLeakage& l = leakage.sections[i];
        const double length = rows[i].L_uch;
        // The last column divides the leak by the section's length and prints "-" when the length
        // is zero or negative, so it never divides by zero.
        r.AddReportRecord("str6", {C::I(rows[i].N_uch), C::C(FormatFloatGeneral(l.c)),
                                   C::F(l.surface, 3), C::F(l.pressure, 3), C::F(l.leak, 3),
                                   length > 0 ? C::F(l.leak / length, 3) : C::C("-")});
    }
    r.AddReportLine("");
    r.AddReportLine("Всего утечек (подсосов) воздуха",
                    "q_ut=" + Number(leakage.total, 3) + " (м3/ч)");
    // The percentage comes from LeakageShare, given the total leak and q_obsh.
    r.AddReportLine(
        "Доля от производительности вентилятора",
        "q_ut/(q_obsh+q_ut)*100=" + Number(LeakageShare(leakage.total, values.q_obsh), 2) + " %");
    r.AddReportLine(mechanical ? "Потребная производительность вентилятора с учетом утечек"
                               : "Общий расход воздуха с учетом подсосов",
                    std::string(mechanical ? "q_vent=1.1*(q_obsh+q_ut)=" : "q=q_obsh+q_ut=") +
                        Number(values.q_with_leak, 3) + " (м3/ч)");
    // Only when leakage is counted in the flows. A non-empty leakageUnsettled message replaces the
    // standard sentence.
    if (input.inFlows)
        r.AddReportLine(
            values.leakageUnsettled.empty()
                ? "Расходы участков включают утечки (подсосы) на самом участке и за ним."
                : values.leakageUnsettled);
}

}  // namespace kvilon
