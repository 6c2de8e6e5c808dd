/*
 * Checks the text that the calculation reports write, line by line, for design, check,
 * natural-ventilation and leakage cases, plus the duct schedule, the list of tables used and the
 * bibliography. Each test fills a Workspace by hand or from example files and calls
 * StartReportStream on a fresh ReportStream before any Report* call. It then compares ReportLines,
 * strings of the form "tag|cells" with cells split by '|', against the expected lines. Between,
 * GravityVerdicts and TableVerdicts cut out the part of a report a test cares about, and the last
 * two let the report's gravity verdicts be checked against the calculation table's verdicts for
 * the same sections.
 */
#include "reports/calculation_reports.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "calculation/quiet_run.hpp"
#include "reports/leakage_report.hpp"
#include "support/numbers.hpp"
#include "test_support.hpp"
#include "workspace/calc_table_rules.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

using Lines = std::vector<std::string>;
using testing::Element;
using testing::ReportLines;
using testing::Section;

// The lines from the first `first` up to, without, the first `stop` after it.
Lines Between(const Lines& lines, const std::string& first, const std::string& stop) {
    // If `first` is absent, b is end and the result is empty; the search for `stop` starts after
    // b, so `first` itself is kept even when it equals `stop`.
    auto b = std::find(lines.begin(), lines.end(), first);
    // Without a later `stop`, the range runs to the end of the lines.
    auto e = b == lines.end() ? b : std::find(b + 1, lines.end(), stop);
    return Lines(b, e);
}

// Two sections with results as a calculation leaves them, an elbow and a tee.
Workspace SmallScheme(int kind) {
    // The results are set directly rather than calculated, so the report only formats them; fields
    // left at their defaults, such as most of section 2's, print as "-".
    Workspace ws;
    ws.state.calcKind = kind;
    ws.state.airTemp = 20;
    ws.state.airDensity = 1.2;
    ws.state.outsideTemp = -5;
    ws.state.fanHead = 1500;
    ws.state.fanFlow = 12345.5;
    // The material keeps its surrounding spaces: the input table shows " сталь " verbatim, while
    // the schedule trims it to "сталь".
    auto s1 = Section(1, "", 1500).Length(12.5).Round(200).Material(" сталь ", 0.1);
    s1.vi = 13.26;
    s1.dei = 200;
    s1.ntr = 1;
    s1.k1 = 1;
    s1.k2 = 1;
    s1.kp = 1;
    s1.ddi = 105.499;
    s1.rei = 176800.4;
    s1.lamda = 0.019;
    s1.ri = 10.021;
    s1.rli = 125.262;
    s1.ptr = 125.262;
    s1.eps = 1.2;
    s1.pmsi = 126.599;
    s1.poter = 251.861;
    s1.napor1 = 1251.861;
    s1.napor = 1000;
    // Section 2 has a rectangular 400 by 300 cross section and no flow, so its flow cell in the
    // input table is "-".
    auto s2 = Section(2, "1").Length(3).Rect(400, 300).Material("сталь", 0.1);
    s2.vi = 3.47;
    s2.dei = 342.857;
    s2.napor1 = 1000;
    ws.scheme.Shem.rows = {s1, s2};
    // Both resistances sit on section 1; the tee's Joins(1, 2, 3) appears in the results as the
    // trunk, pass and branch section numbers, and its unset eps_o prints as "-".
    ws.scheme.Mest.rows = {
        Element(1, 7, "Колено с острыми кромками")
            .Set(&MestRecord::alf, 90)
            .Set(&MestRecord::eps, 1.2),
        Element(1, 27, "Тройник")
            .Joins(1, 2, 3)
            .Set(&MestRecord::eps_s, 0.25)
            .Set(&MestRecord::eps_p, 1200.5),
    };
    return ws;
}

TEST(CalculationReports, DesignReportLineByLine) {
    // Kind 1 gives the design title "(приток)"; the fan head 1500 and flow 12345.5 do not appear,
    // since the design heading prints only temperature and density.
    const Workspace ws = SmallScheme(1);
    // The expected rnv is Poter with a 10% reserve: 125 * 1.1 = 137.500.
    CalcValues v;
    v.q_vent = 1650;
    v.Poter = 125;
    ReportStream r;
    r.StartReportStream();
    ReportHeading(ws, r);
    ReportResults(ws, v, r);
    // Thousands are separated by a backquote, as in 1`500.000. The resistances are listed twice:
    // in the input part without eps, and in the results with eps=1.200 after alf. The schedule
    // areas are 3.14 times the diameter times the length, 3.14 * 0.2 * 12.5 = 7.850, and the
    // perimeter times the length, (0.4 + 0.3) * 2 * 3 = 4.200, which total 12.050 for steel.
    EXPECT_EQ(ReportLines(r),
              (Lines{
                  "zag|Расчет нового воздуховода для вентиляции с мех.побуждением (приток)",
                  "zag",
                  "zag|Исходные данные:",
                  "str",
                  "str|Температура среды t=20 град.",
                  "str|Плотность  среды ro=1.200 кг/м3",
                  "str",
                  "str",
                  "zag1",
                  "str1|1||12.500|1`500.000|круг.| сталь |0.100",
                  "str1|2|1|3.000|-|прям.|сталь|0.100",
                  "zag",
                  "zag|Местные сопротивления на участках:",
                  "zag2",
                  "str2|1|Колено с острыми кромками| alf=90 (град.) ",
                  "str2|1|Тройник",
                  "zag",
                  "zag|Результаты расчета:",
                  "zag",
                  "zag|Местные сопротивления на участках:",
                  "zag2",
                  "str2|1|Колено с острыми кромками| alf=90 (град.) , eps=1.200",
                  "str8|Тройник|Участок ствол № 1 eps_s= 0.250   Участок проход № 2 "
                  "eps_p= 1`200.500   Участок ответвление № 3 eps_o= -",
                  "zag",
                  "zag",
                  "zag|Характеристики участков:",
                  "zag3",
                  "str3|1|13.260|200.0|-|-|200.00|1.000|1.000|1.000|1.000|105.499",
                  "str3|2|3.470|-|400.0|300.0|342.86|-|-|-|-|-",
                  "zag",
                  "zag4",
                  "str3|1|176`800|0.019|10.021|125.262|125.262|1.200|126.599|251.861|"
                  "1`251.861|1`000.000",
                  "str3|2|-|-|-|-|-|-|-|-|1`000.000|-",
                  "str",
                  "str|Результаты расчета:",
                  "str",
                  "str|Потребная производительность вентилятора q_vent= 1`650.000  "
                  "(м3/час)",
                  "str|Располагаемый напор вентилятора rnv= 137.500 (Па)",
                  "zag",
                  "zag|Спецификация:",
                  "zag",
                  "zag7",
                  "str7|1|сталь|200|12.500|7.850",
                  "str7|2|сталь|400 x 300|3.000|4.200",
                  "str7||Итого: сталь|||12.050",
              }));
}

TEST(CalculationReports, CheckHeadingAndInputTable) {
    struct Case {
        int kind;
        const char* title;
    };
    // Kinds 4 to 6 are check calculations; their heading adds the fan's passport head and flow
    // before the input table.
    const Case cases[] = {
        {4, "Поверочный расчет воздуховода для вентиляции с мех.побуждением (вытяжка)"},
        {5, "Поверочный расчет воздуховода для вентиляции с мех.побуждением (приток)"},
        {6, "Поверочный расчет воздуховода для аспирации"},
    };
    for (const auto& c : cases) {
        Workspace ws = SmallScheme(c.kind);
        ws.scheme.Mest.rows.clear();  // no resistances: no block for them
        ReportStream r;
        r.StartReportStream();
        ReportHeading(ws, r);
        // In the check table the length prints as a whole number, so 12.5 shows as 13. The round
        // section's width and height cells are "-", as is the rectangle's diameter cell.
        EXPECT_EQ(ReportLines(r),
                  (Lines{
                      std::string("zag|") + c.title,
                      "zag",
                      "zag|Исходные данные:",
                      "str",
                      "str|Температура среды t=20 град.",
                      "str|Плотность  среды ro=1.200 кг/м3",
                      "str|Паспортный напор вентилятора NaporV=1`500.000 Па",
                      "str|Паспортная производительность вентилятора RashodV=12`345.500 м3/ч",
                      "str",
                      "zag5",
                      "str5|1||200|-|-|13|1`500.000|круг.| сталь |0.100",
                      "str5|2|1|-|400|300|3|-|прям.|сталь|0.100",
                  }))
            << c.kind;
    }
}

// The closing block of the check kinds: from "Результаты расчета:" to the schedule of ducts.
TEST(CalculationReports, CheckVerdicts) {
    // Each case sets the fan's passport head and flow and the calculated loss and required flow,
    // and lists the expected lines between "str|Результаты расчета:" and the schedule heading.
    struct Case {
        int kind;
        double fanHead, fanFlow;
        long double poter, qVent;
        Lines closing;
    };
    const std::string headOk =
        "str|Напор вентилятора достаточен для преодоления всех потерь на трение";
    const std::string headShort =
        "str|Напор вентилятора не достаточен для преодоления всех потерь на трение";
    const std::string flowOk =
        "str|Производительность вентилятора обеспечивает потребный расход воздуха.";
    const std::string flowShort =
        "str|Производительность вентилятора не обеспечивает потребный расход воздуха !";
    // The head is compared with the loss itself, not with rnv: a head of 1000 against a loss of
    // 1000 passes though rnv is 1100, while 800 falls short by (1000 - 800) / 1000 = 20%. The flow
    // passes when the passport flow is at least q_vent, so 1999 against 2000 fails. A zero loss
    // prints both the minimal head and rnv as "-". Kind 6, aspiration, has no minimal-head line
    // and no reserve share, and only a failing aspiration scheme gets a closing verdict line.
    const Case cases[] = {
        {4,
         1000,
         2000,
         1000,
         2000,  // the head equals the loss: enough, reserve "-"
         {"str|Результаты расчета:", "str",
          "str|Потребная производительность вентилятора q_vent= 2`000.000 (м3/час)",
          "str|Паспортная производительность вентилятора RashodV= 2`000.000 (м3/час)", flowOk,
          "str", "str|Минимальный потребный напор вентилятора = 1`000.000 (Па)",
          "str|Потребный напор вентилятора (с запасом 10%) rnv= 1`100.000 (Па)",
          "str|Паспортный напор вентилятора NaporV= 1`000.000 (Па)", headOk,
          "str|и местные сопротивления данной схемы вентиляции (с запасом - %).", "str",
          "str|Данная схема вентиляции будет функционировать.", "zag"}},
        {5,
         800,
         1999,
         1000,
         2000,
         {"str|Результаты расчета:", "str",
          "str|Потребная производительность вентилятора q_vent= 2`000.000 (м3/час)",
          "str|Паспортная производительность вентилятора RashodV= 1`999.000 (м3/час)", flowShort,
          "str", "str|Минимальный потребный напор вентилятора = 1`000.000 (Па)",
          "str|Потребный напор вентилятора (с запасом 10%) rnv= 1`100.000 (Па)",
          "str|Паспортный напор вентилятора NaporV= 800.000 (Па)", headShort,
          "str|и местные сопротивления данной схемы вентиляции (не хватает 20.000 %).", "str",
          "str|Данная схема вентиляции не будет функционировать !", "zag"}},
        {4,
         1050,
         2000,
         0,
         2000,  // no losses: the reserve is shown as 0
         {"str|Результаты расчета:", "str",
          "str|Потребная производительность вентилятора q_vent= 2`000.000 (м3/час)",
          "str|Паспортная производительность вентилятора RashodV= 2`000.000 (м3/час)", flowOk,
          "str", "str|Минимальный потребный напор вентилятора = - (Па)",
          "str|Потребный напор вентилятора (с запасом 10%) rnv= - (Па)",
          "str|Паспортный напор вентилятора NaporV= 1`050.000 (Па)", headOk,
          "str|и местные сопротивления данной схемы вентиляции (с запасом - %).", "str",
          "str|Данная схема вентиляции будет функционировать.", "zag"}},
        {6,
         1000,
         2000,
         1000,
         2000,
         {"str|Результаты расчета:", "str",
          "str|Потребная производительность вентилятора q_vent= 2`000.000 (м3/час)",
          "str|Паспортная производительность вентилятора RashodV= 2`000.000 (м3/час)", flowOk,
          "str", "str|Потребный напор вентилятора rnv= 1`100.000 (Па)",
          "str|Паспортный напор вентилятора NaporV= 1`000.000 (Па)", headOk,
          "str|и местные сопротивления данной схемы аспирации.", "str", "zag"}},
        {5,
         118.55,
         1100.55,
         RoundDecimals(3, 118.55L),
         RoundDecimals(3, 1100.55L),  // typed as displayed: the doubles are a little below
         {"str|Результаты расчета:", "str",
          "str|Потребная производительность вентилятора q_vent= 1`100.550 (м3/час)",
          "str|Паспортная производительность вентилятора RashodV= 1`100.550 (м3/час)", flowOk,
          "str", "str|Минимальный потребный напор вентилятора = 118.550 (Па)",
          "str|Потребный напор вентилятора (с запасом 10%) rnv= 130.405 (Па)",
          "str|Паспортный напор вентилятора NaporV= 118.550 (Па)", headOk,
          "str|и местные сопротивления данной схемы вентиляции (с запасом - %).", "str",
          "str|Данная схема вентиляции будет функционировать.", "zag"}},
        {6,
         118.55,
         1100.55,
         RoundDecimals(3, 118.55L),
         RoundDecimals(3, 1100.55L),
         {"str|Результаты расчета:", "str",
          "str|Потребная производительность вентилятора q_vent= 1`100.550 (м3/час)",
          "str|Паспортная производительность вентилятора RashodV= 1`100.550 (м3/час)", flowOk,
          "str", "str|Потребный напор вентилятора rnv= 130.405 (Па)",
          "str|Паспортный напор вентилятора NaporV= 118.550 (Па)", headOk,
          "str|и местные сопротивления данной схемы аспирации.", "str", "zag"}},
        {6,
         999,
         1000,
         1000,
         2000,
         {"str|Результаты расчета:", "str",
          "str|Потребная производительность вентилятора q_vent= 2`000.000 (м3/час)",
          "str|Паспортная производительность вентилятора RashodV= 1`000.000 (м3/час)", flowShort,
          "str", "str|Потребный напор вентилятора rnv= 1`100.000 (Па)",
          "str|Паспортный напор вентилятора NaporV= 999.000 (Па)", headShort,
          "str|и местные сопротивления данной схемы аспирации !", "str",
          "str|Данная схема аспирации не будет функционировать !", "zag"}},
    };
    // With the values rounded to three decimals, a head of 118.55 equals the loss and passes, and
    // rnv is 118.55 * 1.1 = 130.405. Only ReportResults runs, and Between drops the resistance and
    // section tables that come before the closing block. The stream message names the kind and
    // head of a failing case.
    for (const auto& c : cases) {
        Workspace ws = SmallScheme(c.kind);
        ws.state.fanHead = c.fanHead;
        ws.state.fanFlow = c.fanFlow;
        CalcValues v;
        v.Poter = c.poter;
        v.q_vent = c.qVent;
        ReportStream r;
        r.StartReportStream();
        ReportResults(ws, v, r);
        EXPECT_EQ(Between(ReportLines(r), "str|Результаты расчета:", "zag|Спецификация:"),
                  c.closing)
            << c.kind << " " << c.fanHead;
    }
}

TEST(CalculationReports, NaturalVentilation) {
    // Kind 2 is natural ventilation; its heading shows the outside and inside temperatures instead
    // of density and fan data.
    Workspace ws;
    ws.state.calcKind = 2;
    ws.state.airTemp = 20;
    ws.state.outsideTemp = -5;
    // Section 3 and 7 lack gravity, 5 has enough, 9 takes no air.
    struct Row {
        int n;
        double rash, napor, grav;
        const char* floor;
    };
    // The share in each verdict is (grav_p - |napor|) / |napor|: section 3 gives (10 - 20) / 20 =
    // -50%, section 5 gives (12.5 - 10) / 10 = +25%, and section 7 gives (6 - 8) / 8 = -25%.
    for (const Row& row : {Row{3, 60, -20, 10, "1"}, Row{5, 60, -10, 12.5, "2"},
                           Row{7, 90, -8, 6, "3"}, Row{9, 0, -30, 0, ""}}) {
        auto s = Section(row.n, "", row.rash).Length(4).Rect(140, 270).Material("кирпич", 0.1);
        s.napor = row.napor;
        s.grav_p = row.grav;
        s.n_etaz = row.floor;
        // A section with no flow gets no floor height, and every table cell after its floor prints
        // as "-".
        s.H_etag = row.rash == 0 ? 0 : 7.5;
        ws.scheme.Shem.rows.push_back(s);
    }
    CalcValues v;
    v.q_vent = 210;
    ReportStream r;
    r.StartReportStream();
    ReportHeading(ws, r);
    ReportResults(ws, v, r);
    const Lines all = ReportLines(r);
    // No resistances: no block for them in either part.
    EXPECT_EQ(std::find(all.begin(), all.end(), "zag|Местные сопротивления на участках:"),
              all.end());
    EXPECT_EQ(
        Between(all, "zag|Поверочный расчет воздуховода для естественной вентиляции (вытяжка)",
                "zag5"),
        (Lines{"zag|Поверочный расчет воздуховода для естественной вентиляции (вытяжка)", "zag",
               "zag|Исходные данные:", "str", "str|Температура наружного воздуха  t_nar=-5 град.",
               "str|Температура внутреннего воздуха     t=20 град.", "str"}));
    // Between stops at the next "zag" after the table, so the range holds the whole table, the
    // results and the recommendation; the failing sections are joined as "3,7" with the plural
    // wording.
    EXPECT_EQ(Between(all, "zag6", "zag"),
              (Lines{"zag6", "str6|3|1|7.500|10.000|20.000|не хватает -50.00 %",
                     "str6|5|2|7.500|12.500|10.000|хватает +25.00 %",
                     "str6|7|3|7.500|6.000|8.000|не хватает -25.00 %", "str6|9||-|-|-|-", "str",
                     "str|Результаты расчета:", "str",
                     "str|Общий расход воздуха в системе вентиляции q= 210.000 (м3/час)",
                     "str|На участках № 3,7 не хватает гравитационного давления для "
                     "преодоления всех потерь на трение",
                     "str|и местные сопротивления данной схемы вентиляции.", "str",
                     "str|Данная схема вентиляции не будет функционировать !",
                     "str|Рекомендуется применять на участках каналы с большим поперечным",
                     "str|сечением или установить дефлектор для интенсификации воздухообмена."}));

    // One failing section: the singular wording; none: the scheme works.
    ws.scheme.Shem.rows[0].grav_p = 25;
    ws.scheme.Shem.rows[2].napor = 0;  // nothing to cover: enough, with no share to show
    // With grav_p at 25 against a head of 20, section 3 now has enough. Section 7's zero head
    // prints "-" with a bare "хватает", so no section fails and the scheme is reported to work.
    // The same CalcValues serve for this second report.
    ReportStream one;
    one.StartReportStream();
    ReportResults(ws, v, one);
    const Lines lines = ReportLines(one);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "str6|7|3|7.500|6.000|-|хватает"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "str|Данная схема вентиляции будет функционировать !"),
              lines.end());
}

// The gravity verdicts of the report's table, one per section.
Lines GravityVerdicts(const Workspace& ws, const CalcValues& values) {
    // Each call writes a full results report into its own stream, so the verdicts are read from
    // the same text the report shows.
    ReportStream r;
    r.StartReportStream();
    ReportResults(ws, values, r);
    Lines verdicts;
    for (const auto& line : ReportLines(r))
        if (line.starts_with("str6|")) verdicts.push_back(line.substr(line.rfind('|') + 1));
    return verdicts;
}

// What the calculation table shows in its column of the verdict, "-" for an empty cell.
Lines TableVerdicts(const Workspace& ws) {
    Lines verdicts;
    for (const auto& s : ws.scheme.Shem.rows) {
        // SufficiencyOf gives no value for a section it has no verdict on, and "-" then matches
        // the report's empty cell.
        const auto verdict = SufficiencyOf(ws.state.calcKind, s);
        verdicts.push_back(verdict ? verdict->text : "-");
    }
    return verdicts;
}

// The report's verdict on gravity is the calculation table's, section by section, in every
// example of natural ventilation.
TEST(CalculationReports, GravityVerdictAsTheTableShowsIt) {
    // Counting the natural examples makes the test fail when the folder holds none, instead of
    // passing without checking anything.
    int natural = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KVILON_EXAMPLES)) {
        if (entry.path().extension() != ".sxm") continue;
        Workspace ws;
        // Only .sxm files are read, and calcKind is tested only after ParametersFromParam has run
        // on the loaded workspace.
        ASSERT_TRUE(ReadTableSet(entry.path(), ws.scheme.Tables()));
        ParametersFromParam(ws);
        if (!IsNaturalKind(ws.state.calcKind)) continue;
        // A scheme that does not calculate stops the test at once, naming its file.
        const QuietRun run = CalculateQuietly(ws);
        ASSERT_TRUE(run.Calculated()) << entry.path();
        EXPECT_EQ(GravityVerdicts(ws, run.values), TableVerdicts(ws)) << entry.path();
        ++natural;
    }
    EXPECT_GT(natural, 0);
}

// An end section with no gravitational pressure and a head to cover lacks all of it in the
// report and in the table alike; a section no air enters has no verdict in either.
TEST(CalculationReports, GravityVerdictWithoutGravitationalPressure) {
    // The end section has a head of 20 and no gravity, so its share is (0 - 20) / 20 = -100%; the
    // joint section has flow 0 and so gets no verdict despite its gravity of 4.
    Workspace ws;
    ws.state.calcKind = 2;
    auto end = Section(3, "", 60).Length(4).Rect(140, 270).Material("кирпич", 0.1);
    end.napor = -20;
    end.grav_p = 0;
    auto joint = Section(5, "3", 0).Length(4).Rect(140, 270).Material("кирпич", 0.1);
    joint.napor = -10;
    joint.grav_p = 4;
    ws.scheme.Shem.rows = {end, joint};
    // GravityVerdicts gets default CalcValues, since the gravity table is built from the sections
    // alone.
    EXPECT_EQ(GravityVerdicts(ws, {}), (Lines{"не хватает -100.00 %", "-"}));
    EXPECT_EQ(TableVerdicts(ws), GravityVerdicts(ws, {}));
}

// With the leakage in the flows, the leakage chapter says the flows carry it only when they
// do; when the iteration gave up (a class that leaks more than the network carries) it says
// what the verdict says instead.
TEST(LeakageChapter, SaysWhetherTheFlowsCarryTheLeakage) {
    // A coefficient c of 0.009 lets the leakage settle into the flows, while 5000 makes it outgrow
    // them, which the expected lines report as unsettled. Kind 1 words the chapter with "Утечки"
    // and kind 0 with "Подсосы".
    const std::string carried =
        "Расходы участков включают утечки (подсосы) на самом участке и за ним.";
    const struct {
        int kind;
        double c;
        const char* line;  // the chapter's last line; none: `carried`
    } cases[] = {
        {1, 0.009, nullptr},
        {0, 0.009, nullptr},
        {1, 5000,
         "Утечки воздуха в расходах участков не установились: они растут быстрее расходов, "
         "расходы участков приняты без них."},
        {0, 5000,
         "Подсосы воздуха в расходах участков не установились: они растут быстрее расходов, "
         "расходы участков приняты без них."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.kind) + " " + std::to_string(k.c));
        Workspace ws;
        ws.state.calcKind = k.kind;
        ws.state.airTemp = 20;
        ws.state.airDensity = 1.2;
        ws.state.programFolder = "/nonexistent";
        // Section 1 names sections 2 and 3 in its second argument and has no flow of its own;
        // V_uch is set on all three sections.
        ws.scheme.Shem.rows = {
            Section(1, "2,3").Length(10).Round().Material("сталь", 0.1).Set(&ShemRecord::V_uch, 6),
            Section(2, "", 600)
                .Length(10)
                .Round()
                .Material("сталь", 0.1)
                .Set(&ShemRecord::V_uch, 5),
            Section(3, "", 400).Length(6).Rect().Material("сталь", 0.1).Set(&ShemRecord::V_uch, 5),
        };
        ws.extras.leakage.scheme = Airtightness{.token = "", .c = k.c};
        // inFlows puts the leakage into the section flows, which is what the chapter's last line
        // reports on.
        ws.extras.leakage.inFlows = true;
        ReportStream report;
        CalcValues values;
        CalculationReports reports;
        CalcContext ctx{ws, report, values, reports, true};
        // RunCalculation writes into report, values and reports; the scheme must still come out
        // Calculated when the leakage does not settle.
        const CalcResult result = RunCalculation(ctx);
        ASSERT_EQ(result.status, CalcOutcome::Calculated);
        const Lines lines = ReportLines(report);
        const auto heading =
            std::find(lines.begin(), lines.end(), "zag|" + std::string(kLeakageHeading));
        ASSERT_NE(heading, lines.end());
        const Lines chapter(heading, lines.end());
        const std::string said = k.line ? k.line : carried;
        // Each case's sentence appears exactly once in the chapter, and the carried sentence never
        // appears beside a failure sentence.
        EXPECT_EQ(std::count(chapter.begin(), chapter.end(), "str|" + said), 1);
        EXPECT_EQ(std::count(chapter.begin(), chapter.end(), "str|" + carried), k.line ? 0 : 1);
        // The verdict says the same.
        ASSERT_FALSE(result.results.Lines().empty());
        // Only a failure sentence is repeated as the last line of the result's verdict; the
        // carried sentence is not.
        EXPECT_EQ(result.results.Lines().back().text == said, k.line != nullptr);
    }
}

TEST(DuctSchedule, GroupsByMaterialAndSizeAndTotalsAreas) {
    // Sections are grouped by trimmed material and size in order of first appearance, so section 3
    // adds its 2.5 to section 1's 10, giving 3.14 * 0.2 * 12.5 = 7.850. The 12.5 mm duct gives
    // 3.14 * 0.0125 * 1 = 0.039 and prints its size with a decimal. The steel total, 7.850 +
    // 14.000 + 0.039 = 21.889, comes before the винипласт total in the same order.
    Workspace ws;
    ws.scheme.Shem.rows = {
        Section(1).Length(10).Round(200).Material("сталь", 0.1),
        Section(2).Length(10).Rect(400, 300).Material("сталь", 0.1),
        Section(3).Length(2.5).Round(200).Material(" сталь", 0.1),  // joins the first group
        Section(4).Length(10).Round(200).Material("винипласт", 0.1),
        Section(5).Length(1).Round(12.5).Material("сталь", 0.1),
    };
    ReportStream r;
    r.StartReportStream();
    ReportDuctSchedule(ws, r);
    EXPECT_EQ(ReportLines(r), (Lines{
                                  "zag",
                                  "zag|Спецификация:",
                                  "zag",
                                  "zag7",
                                  "str7|1|сталь|200|12.500|7.850",
                                  "str7|2|сталь|400 x 300|10.000|14.000",
                                  "str7|3|винипласт|200|10.000|6.280",
                                  "str7|4|сталь|12.5|1.000|0.039",
                                  "str7||Итого: сталь|||21.889",
                                  "str7||Итого: винипласт|||6.280",
                              }));
}

TEST(TablesUsed, CorrectionTablesThenEachCodeOnce) {
    // An empty workspace has no resistances, so the report holds only the block of correction
    // tables; its first 17 lines are checked, plus a few rows found by their offset from a header.
    Workspace ws;
    ReportStream none;
    none.StartReportStream();
    ReportTablesUsed(ws, none);
    const Lines plain = ReportLines(none);
    ASSERT_GE(plain.size(), 20u);
    EXPECT_EQ(
        Lines(plain.begin(), plain.begin() + 17),
        (Lines{
            "zag", "zag|Список использованных таблиц для определения местных сопротивлений:", "zag",
            "str0|Таблицы для определения поправочных коэф.", "str0",
            "str0|Поправочный коэффициент ntr на потери",
            "str0|давления на трение,учитывающий шероховатость",
            "str0|материала воздуховода(для вентиляции)", "str0|[7] табл.12.14 стр.249",
            "str0|-----------------------------------+",
            "str0|скорость¦ Абс.шероховатость,мм     ¦",
            "str0|  v,м/с +--------------------------¦",
            "str0|        ¦ 0.1  1   1.5   4   10    ¦",
            "str0|-----------------------------------+", "str0|   0.2   1.0  1.04 1.06 1.15 1.31",
            "str0|   0.4   1.0  1.08 1.11 1.25 1.48", "str0|   0.6   1.0  1.11 1.16 1.33 1.60"}));
    // at gives the index of a given line in the plain report.
    const auto at = [&](const std::string& line) {
        return std::find(plain.begin(), plain.end(), line) - plain.begin();
    };
    // The rows of the K1 and K2 table are found by their offset from its header: two lines down is
    // -30, seven down is 20, where both factors are 1, and seventeen down is 150.
    const auto k = at("str0| t   K1    K2    где: К1 - коэфф. на трение");
    EXPECT_EQ(plain[static_cast<std::size_t>(k + 2)], "str0|-30  1.18  1.2  ");
    EXPECT_EQ(plain[static_cast<std::size_t>(k + 7)], "str0| 20  1     1    ");
    EXPECT_EQ(plain[static_cast<std::size_t>(k + 17)], "str0|150  0.77  0.7  ");
    // Below this reference line come a rule of 80 dashes, a header row and, two lines lower, its
    // row of values.
    const auto nu = at("str0|[9] прил. 19 стр. 237");
    EXPECT_EQ(plain[static_cast<std::size_t>(nu + 1)], "str0|" + std::string(80, '-'));
    EXPECT_EQ(plain[static_cast<std::size_t>(nu + 2)],
              "str0|   -20     0    20    40    60    80   100   150   200   300   400   600    "
              "800");
    EXPECT_EQ(plain[static_cast<std::size_t>(nu + 4)],
              "str0| 11.66 13.20 15.00 16.98 18.85 20.89 23.00 30.00 34.90 48.20 63.20 96.50 "
              "134.00");
    EXPECT_EQ(plain.back(), "str0");  // the block ends with an empty line

    // Codes once each in ascending order; 68 has no table, unknown codes print nothing.
    for (int code : {7, 1, 68, 7, 99}) ws.scheme.Mest.rows.push_back(Element(0, code));
    // Codes 7, 1, 68, 7 and 99 are added in that order; the titles come out ascending with 7 only
    // once, and neither 68 nor 99 adds a title.
    ReportStream used;
    used.StartReportStream();
    ReportTablesUsed(ws, used);
    Lines titles;
    // rfind with a start position of 0 equals 0 only when the line begins with the prefix.
    for (const auto& line : ReportLines(used, plain.size()))
        if (line.rfind("str0|<Таблица", 0) == 0) titles.push_back(line);
    EXPECT_EQ(titles, (Lines{"str0|<Таблица 1> Приточная шахта с зонтом",
                             "str0|<Таблица 7> Колено с острыми кромками круглого сечения "}));
}

TEST(Bibliography, TenEntriesInElevenReferenceLines) {
    // The bibliography is 3 heading lines and 11 reference lines for 10 entries.
    ReportStream r;
    r.StartReportStream();
    ReportBibliography(r);
    const Lines lines = ReportLines(r);
    ASSERT_EQ(lines.size(), 3u + 11u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3),
              (Lines{"zag", "zag|Список использованной литературы:", "zag"}));
    for (int entry = 1, line = 3; entry <= 10; ++entry, ++line) {
        EXPECT_EQ(
            lines[static_cast<std::size_t>(line)].rfind("str0|[" + std::to_string(entry) + "] ", 0),
            0u)
            << entry;
        if (entry == 8) ++line;  // the norm takes two lines
    }
    EXPECT_NE(lines[10].find("ВСН 353-86"), std::string::npos);
    EXPECT_EQ(lines[11].rfind("str0|    ", 0), 0u);
    EXPECT_NE(lines[12].find("РД 50-213-80"), std::string::npos);
}

}  // namespace
}  // namespace kvilon
