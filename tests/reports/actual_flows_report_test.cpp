// The chapter of a solve in the full report, record by record.

#include "reports/actual_flows_report.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace kvilon {
namespace {

// Feeds in a solve of four sections, two of them closed, and checks every line of the chapter as
// ReportLines renders it.
TEST(ActualFlowsReport, OperatingPointNeedAndOneRowPerSection) {
    ActualFlows flows;
    flows.status = SolveStatus::Solved;
    flows.message = {"Рабочая точка вентилятора: расход 1900 м3/ч, давление 310.5 Па.",
                     "Итераций: 7, наибольший небаланс 0.01 Па."};
    flows.fanPower = 1.25;
    flows.designFlow = 2000;
    flows.designPressure = 300;
    // The deviation is actual minus design, over design, in percent with one decimal: section 1
    // gives (1300 - 1200) / 1200 = 8.3 %, and a closed section gives -100.0 %.
    flows.sections = {{.N_uch = 1, .designFlow = 1200, .flow = 1300, .velocity = 5.5, .loss = 40},
                      {.N_uch = 2, .designFlow = 800, .flow = 0, .closed = true},
                      {.N_uch = 3, .designFlow = 0, .flow = 600, .velocity = 1.25, .loss = 2.5},
                      {.N_uch = 4, .designFlow = 400, .flow = 0, .closed = true}};
    ReportStream r;
    r.StartReportStream();
    ReportActualFlows(flows, r);
    EXPECT_EQ(testing::ReportLines(r),
              (std::vector<std::string>{
                  "zag", "zag|Фактические расходы", "zag",
                  "str|Рабочая точка вентилятора: расход 1900 м3/ч, давление 310.5 Па.",
                  "str|Итераций: 7, наибольший небаланс 0.01 Па.",
                  "str|Проектная потребность: расход 2`000.000 м3/ч, давление 300.000 Па.",
                  "str|Мощность вентилятора в рабочей точке 1.250 кВт.", "str",
                  "str6|№ уч.|Расход проектный, м3/ч|Расход фактический, м3/ч|Отклонение, %|"
                  "Скорость, м/с|Потери, Па",
                  // Grouped and with "-" for nothing, as every table of the report.
                  "str6|1|1`200.000|1`300.000|8.3|5.50|40.000", "str6|2|800.000|-|-100.0|-|-",
                  "str6|3|-|600.000|-|1.25|2.500",  // a section without design flow
                  "str6|4|400.000|-|-100.0|-|-", "str|Закрытые концевые участки: № 2,4."}));

    // Natural ventilation: no pressure need, no power; a refused solve: its message alone.
    ActualFlows refused;
    // The status is left at its default rather than Solved, and the expected output has only the
    // message and the flow need: no table, pressure, power or list of closed sections.
    refused.message = {"Все концевые участки закрыты."};
    refused.designFlow = 700;
    // Restarting the stream clears the first report's lines, so the expectation sees only this
    // one.
    r.StartReportStream();
    ReportActualFlows(refused, r);
    EXPECT_EQ(testing::ReportLines(r),
              (std::vector<std::string>{"zag", "zag|Фактические расходы", "zag",
                                        "str|Все концевые участки закрыты.",
                                        "str|Проектная потребность: расход 700.000 м3/ч."}));
}

// A solve with leakage: after the table of flows, each section's heads, static pressure and
// leakage with its share of the total, and the total.
TEST(ActualFlowsReport, LeakageAtTheSolvedPressures) {
    ActualFlows flows;
    flows.status = SolveStatus::Solved;
    flows.designFlow = 1000;
    flows.leakage = true;
    flows.leak = 40;
    // Builds a section with only its heads, static pressure and leakage set; its flows stay zero.
    const auto section = [](std::int32_t n, double start, double end, double p, double leak) {
        return SolvedSection{
            .N_uch = n, .headStart = start, .headEnd = end, .leak = leak, .leakPressure = p};
    };
    // Shares are of the 40 m3/h total: 10 gives 25.00 % and 30 gives 75.00 %; section 1's zero end
    // head prints as "-".
    flows.sections = {section(1, 20, 0, 7.5, 10), section(2, 50, 20, 32.5, 30)};
    ReportStream r;
    r.StartReportStream();
    ReportActualFlows(flows, r);
    const auto lines = testing::ReportLines(r);
    // Only the last seven lines, the leakage part, are compared; the flows table before them is
    // covered by the first test.
    const std::vector<std::string> tail(lines.end() - 7, lines.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{
                  "str",
                  "str|Утечки (подсосы) воздуха через неплотности воздуховодов при "
                  "фактических давлениях",
                  "str6|№ уч.|Напор в начале, Па|Напор в конце, Па|Статическое давление, "
                  "Па|Утечка, м3/ч|Доля, %",
                  "str6|1|20.000|-|7.500|10.000|25.00", "str6|2|50.000|20.000|32.500|30.000|75.00",
                  "str|Всего утечек (подсосов) воздуха", "str|        q_ut=40.000 (м3/ч)"}));
}

}  // namespace
}  // namespace kvilon
