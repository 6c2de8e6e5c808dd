// The acoustics chapter of the full report: its lines for a small network, the user's texts
// through the template, and the chapter in the PDF layout.

#include "reports/noise_report.hpp"

#include <gtest/gtest.h>

#include "reports/documents.hpp"
#include "reports/fixed_typesetter.hpp"
#include "reports/pdf_report.hpp"
#include "reports/report_look.hpp"
#include "reports/rtf_check.hpp"
#include "support/numbers.hpp"
#include "test_support.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

using E = NoiseElementKind;

// An empty partial spectrum: an element that adds no noise of its own in any band.
PartialSpectrum None() {
    return {};
}

// A fan at 80 dB (0 dB at 8 kHz), a root duct, and two end sections off it: 2 with a room
// over its limit, 3 without one.
struct SmallNetwork {
    // The calculated noise of the scheme that the chapter reports.
    SchemeNoise noise;
    // What the user typed: the fan's sound data and the rooms.
    NoiseInputs inputs;
    // The fan's operating point as the chapter states it.
    NoiseDuty duty;

    SmallNetwork() {
        // Seven bands at 80 dB and 0 dB at 8 kHz. Their sum is 10*lg(7*10^8 + 10^0), about 88.45,
        // printed as 88.5.
        noise.fan = {80, 80, 80, 80, 80, 80, 80, 0};
        const Spectrum one = {1, 1, 1, 1, 1, 1, 1, 0};
        noise.sections.push_back(
            {.N_uch = 1,
             .elements = {{.what = E::Duct, .attenuation = one, .method = "VDI 2081-1 5.2.1"}},
             .lwEnd = {79, 79, 79, 79, 79, 79, 79, 0}});
        // The junction makes noise only at 63 Hz, so its noise row has one value, and its sum is
        // 76.0.
        PartialSpectrum junctionNoise{};
        junctionNoise[0] = 76;
        // The device makes 70 dB in every band; its sum is 70 + 10*lg 8, about 79.0.
        PartialSpectrum deviceNoise;
        deviceNoise.fill(70);
        // Section 2 feeds from section 1 and ends in a room. Its lwEnd is the duct's 79 dB after
        // the junction (-3, plus 76 at 63 Hz), the device (70 added), and the terminal.
        noise.sections.push_back(
            {.N_uch = 2,
             .elements = {{.what = E::Junction,
                           .attenuation = Flat(3),
                           .regenerated = junctionNoise,
                           .method = "VDI 2081 (35) по расходам, шум VDI 2081-1 (18), r/d=0"},
                          {.what = E::Device,
                           .code = 63,
                           .attenuation = Flat(0),
                           .regenerated = deviceNoise,
                           .method = "ASHRAE 1991, заслонка с C=eps (диафрагма)"},
                          {.what = E::Terminal,
                           .attenuation = {10, 5, 2, 0, 0, 0, 0, 0},
                           .method = "VDI 2081-1 рис. 28"},
                          {.what = E::Room, .attenuation = Flat(5), .method = "VDI 2081-1 (36)"}},
             .lwEnd = {69.524, 71.973, 74.973, 76.973, 76.973, 76.973, 76.973, 70},
             .feeder = 1});
        // Section 3 also feeds from section 1 but has no room, so it appears only in the list of
        // end sections: 50 dB in all eight bands sums to 59.0.
        noise.sections.push_back(
            {.N_uch = 3,
             .elements = {{.what = E::Junction, .attenuation = Flat(3), .regenerated = None()},
                          {.what = E::Terminal, .attenuation = Flat(0)}},
             .lwEnd = Flat(50),
             .feeder = 1});
        // The room over its NR35 limit. Failing bands 2 and 3 are 250 and 500 Hz. overLimit 2.06
        // prints as 2.1. The loudest source is element 1 of section 2 (the device) at 70 dB in
        // band 3.
        noise.rooms.push_back({.N_uch = 2,
                               .lp = {64.524, 66.973, 69.973, 71.973, 71.973, 71.973, 71.973, 65},
                               .dba = 77.04,
                               .nr = 72,
                               .limit = {NoiseLimit::Kind::Nr, 35},
                               .ok = false,
                               .failingBands = {2, 3},
                               .overLimit = {0, 0, 2.06, 0.5, 0, 0, 0, 0},
                               .loudest = LoudestSource{2, 1, 3, 70}});
        // Printed as a note, with a full stop added.
        noise.notes = {"помещение участка 9: нет такого участка, не учтено"};
        inputs.fan = FanSoundInput{.fanClass = FanClass::DrumForward, .rpm = 960};
        // Room 2 has no absorption area, so the chapter derives it by Sabine: 0.161*60/0.6 = 16.1
        // m2. Room 9 gives only A, so V and T print as "-". Its name has a brace and a backslash,
        // which the template must carry as text.
        inputs.rooms = {{.N_uch = 2,
                         .volume = 60,
                         .reverberationTime = 0.6,
                         .distance = 1,
                         .outlets = 2,
                         .use = "Кабинет {А}\\Б"},
                        {.N_uch = 9,
                         .absorptionArea = 20,
                         .mount = TerminalMount::Free,
                         .limit = {NoiseLimit::Kind::DbA, 40}}};
        // Printed rounded as "1`234" m3/h and "311" Pa.
        duty.conditions.fanFlow = 1234.4;
        duty.conditions.fanPressure = 310.6;
        duty.actualFlows = true;
    }

    // A fresh stream per call, so each test case sees only this chapter's records.
    ReportStream Chapter() const {
        ReportStream r;
        r.StartReportStream();
        ReportNoise(noise, duty, inputs, r);
        return r;
    }
};

// The eight octave bands in the order of a Spectrum's indices 0 to 7.
const char* const kBandTitles = "63 Гц|125 Гц|250 Гц|500 Гц|1000 Гц|2000 Гц|4000 Гц|8000 Гц";

TEST(NoiseReport, ChapterOfASmallNetwork) {
    const SmallNetwork net;
    const std::string header = std::string("|Элемент|") + kBandTitles + "|Сумма, дБ";
    // Each line is a band name followed by its cells. The path sheet for room 2 traces levels: 80
    // - 1 = 79 after the duct. The junction gives 79 - 3 = 76, and 63 Hz gets 76 + 76 = 79.0. The
    // device gives 79 + 70 = 79.5 at 63 Hz and 76 + 70 = 77.0 elsewhere. The terminal gives 69.5,
    // 72.0, 75.0, and the room's -5 gives Lp 64.5.
    EXPECT_EQ(
        testing::ReportLines(net.Chapter()),
        (std::vector<std::string>{
            "zag", "zag|Акустический расчет", "zag",
            "str|Вентилятор: барабанный с лопатками, загнутыми вперед (T), 960 мин-1; звуковая "
            "мощность по VDI 2081.",
            "str|Режим вентилятора: расход 1`234 м3/ч, давление 311 Па - фактические расходы на "
            "характеристике вентилятора.",
            "str|Звуковая мощность вентилятора в воздуховоде, дБ:", "str3|" + header,
            // A level of 0 dB is a value.
            "str3||вентил.|80.0|80.0|80.0|80.0|80.0|80.0|80.0|0.0|88.5", "str",
            "str|Помещения: V - объем, T - время реверберации, A - эквивалентная площадь "
            "звукопоглощения (по Сэбину из V и T, если не задана), r - расстояние от выхода до "
            "слушателя, Q - фактор направленности выхода.",
            "str5|№ уч.|Выход|V, м3|T, с|A, м2|r, м|Выходов|Норма|Назначение|Q",
            "str5|2|в потолке или стене|60.0|0.60|16.1|1.00|2|NR35|Кабинет {А}\\Б|2",
            "str5|9|свободно|-|-|20.0|1.50|1|40 дБА||1",
            "str|Примечание: помещение участка 9: нет такого участка, не учтено.", "str",
            "str|Пути от вентилятора к помещениям, дБ. Для каждого элемента: изменение уровня "
            "(снижение со знаком минус), собственный шум и уровень звуковой мощности после него.",
            "str|«Прямой» - прямой участок воздуховода; Lp - уровень звукового давления в "
            "помещении.",
            "str|Коды местных сопротивлений:", "str|    63 - Диафрагма с острой кромкой",
            "zag|Участок 2: Кабинет {А}\\Б", "str3|№ уч." + header,
            "str3||вентил.|80.0|80.0|80.0|80.0|80.0|80.0|80.0|0.0|88.5",
            // Zero attenuation is "-", as the report writes a zero.
            "str3|1|прямой|-1.0|-1.0|-1.0|-1.0|-1.0|-1.0|-1.0|-",
            "str3||уровень|79.0|79.0|79.0|79.0|79.0|79.0|79.0|0.0|87.5",
            "str3|2|узел|-3.0|-3.0|-3.0|-3.0|-3.0|-3.0|-3.0|-3.0",
            // Only the band where the junction makes noise; the others are blank.
            "str3||шум|76.0||||||||76.0",
            "str3||уровень|79.0|76.0|76.0|76.0|76.0|76.0|76.0|-3.0|85.0",
            "str3|2|дроссель, код 63|-|-|-|-|-|-|-|-",
            "str3||шум|70.0|70.0|70.0|70.0|70.0|70.0|70.0|70.0|79.0",
            "str3||уровень|79.5|77.0|77.0|77.0|77.0|77.0|77.0|70.0|86.0",
            "str3|2|выход|-10.0|-5.0|-2.0|-|-|-|-|-",
            "str3||уровень|69.5|72.0|75.0|77.0|77.0|77.0|77.0|70.0|84.2",
            "str3|2|помещение|-5.0|-5.0|-5.0|-5.0|-5.0|-5.0|-5.0|-5.0",
            "str3||Lp|64.5|67.0|70.0|72.0|72.0|72.0|72.0|65.0|79.2",
            "str|Уровень звукового давления в помещении 77.0 дБА, NR72. Норма NR35: превышение в "
            "полосах 250, 500 Гц (на 2.1, 0.5 дБ).",
            "str|Наибольший собственный шум на выходе в помещение: дроссель, код 63 участка 2, "
            "70.0 дБ в полосе 500 Гц.",
            "str", "str|Концевые участки без помещения: звуковая мощность на выходе, дБ:",
            "str3|№ уч." + header, "str3|3|выход|50.0|50.0|50.0|50.0|50.0|50.0|50.0|50.0|59.0",
            "str", "str|Принятые формулы там, где источники расходятся:",
            "str|- узел: VDI 2081 (35) по расходам, шум VDI 2081-1 (18), r/d=0:",
            "str|    площади ответвлений неизвестны: мощность делится по расходам, что при равных "
            "скоростях то же.",
            "str|    скругление ответвления неизвестно: принят острый тройник, самый шумный.",
            "str|- дроссель: ASHRAE 1991, заслонка с C=eps (диафрагма):",
            "str|    для диафрагмы своей формулы нет: многолопастная заслонка с C = eps."}));
}

TEST(NoiseReport, FanAndDutyAsTheyWereTaken) {
    SmallNetwork net;
    struct Case {
        std::optional<FanSoundInput> fan;
        double pressure;
        bool actual, notFound;
        const char* fanLine;
        const char* dutyLine;
    };
    // A typed spectrum wins over any fan class, as the second and last cases expect.
    FanSoundInput typed{.blades = 6};
    typed.spectrum = Flat(70);
    const Case cases[] = {
        {std::nullopt, 310.6, false, false,
         "Звуковые данные вентилятора не заданы: принята оценка VDI 2081 для радиального "
         "вентилятора с лопатками, загнутыми назад, при 1450 мин-1.",
         "давление 311 Па - проектные расходы."},
        {typed, 310.6, false, true,
         "Спектр звуковой мощности вентилятора задан (по данным изготовителя или измерений).",
         "давление 311 Па - проектные расходы (фактические на характеристике вентилятора не "
         "найдены)."},
        {FanSoundInput{.fanClass = FanClass::AxialDiffuser, .rpm = 2900, .blades = 6}, 310.6, false,
         false,
         "Вентилятор: осевой с диффузором (AM), 2`900 мин-1, лопаток 6; звуковая мощность по "
         "VDI 2081.",
         "давление 311 Па - проектные расходы."},
        // No duty (natural ventilation): no fan to hear, unless its spectrum is typed.
        {FanSoundInput{}, 0, false, false,
         "Давление или расход вентилятора равны нулю: шум вентилятора не учитывается, его "
         "уровень принят 0 дБ; в помещения приходит только собственный шум элементов сети.",
         "давление - Па - проектные расходы."},
        {typed, 0, false, false,
         "Спектр звуковой мощности вентилятора задан (по данным изготовителя или измерений).",
         "давление - Па - проектные расходы."},
    };
    // The same network is reused, with only the fan and duty fields of each case changed.
    for (const Case& c : cases) {
        net.inputs.fan = c.fan;
        // fanAssumed is set when no fan input is given, which selects the estimate wording.
        net.noise.fanAssumed = !c.fan;
        // A zero pressure prints as "-" and, with no typed spectrum, selects the wording that
        // leaves the fan out.
        net.duty.conditions.fanPressure = c.pressure;
        net.duty.actualFlows = c.actual;
        net.duty.flowsNotFound = c.notFound;
        const auto lines = testing::ReportLines(net.Chapter());
        ASSERT_GT(lines.size(), 5u);
        EXPECT_EQ(lines[3], std::string("str|") + c.fanLine);
        EXPECT_EQ(lines[4], std::string("str|Режим вентилятора: расход 1`234 м3/ч, ") + c.dutyLine);
    }
}

// Only the verdict after the level and NR varies; the case is found anywhere in the chapter.
TEST(NoiseReport, VerdictWording) {
    SmallNetwork net;
    RoomNoise& room = net.noise.rooms[0];
    struct Case {
        bool ok;
        std::vector<std::size_t> failing;
        NoiseLimit limit;
        const char* verdict;
    };
    // With a dBA limit, ok decides alone: a failing band is not listed, and with no failing bands
    // a failure is put down to the A-weighted level.
    const Case cases[] = {
        {true, {}, {NoiseLimit::Kind::Nr, 35}, "Норма NR35: соответствует."},
        // Within the A-weighted limit, though a band is above its curve.
        {true, {7}, {NoiseLimit::Kind::DbA, 40}, "Норма 40 дБА: соответствует."},
        {false,
         {3},
         {NoiseLimit::Kind::Nr, 35},
         "Норма NR35: превышение в полосе 500 Гц (на 0.5 дБ)."},
        {false, {}, {NoiseLimit::Kind::DbA, 40}, "Норма 40 дБА: превышение по уровню звука А."},
    };
    for (const Case& c : cases) {
        room.ok = c.ok;
        room.failingBands = c.failing;
        room.limit = c.limit;
        const auto lines = testing::ReportLines(net.Chapter());
        const std::string expected = std::string(
                                         "str|Уровень звукового давления в помещении 77.0 "
                                         "дБА, NR72. ") +
                                     c.verdict;
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << c.verdict;
    }
}

// On a real network the sheet of a room runs from the fan to it section by section, and its
// cascade ends at the level the noise of the scheme leaves the section with.
TEST(NoiseReport, PathSheetOfARealNetworkRunsFromTheFanToTheRoom) {
    // Uses the shipped office example instead of hand-made spectra.
    Workspace ws;
    ASSERT_TRUE(ReadTableSet(std::filesystem::path(KVILON_EXAMPLES) / "office-supply.sxm",
                             ws.scheme.Tables()));
    ParametersFromParam(ws);
    NoiseInputs inputs;
    // A room only at section 1, so the sheet runs from the fan along the scheme to it.
    inputs.rooms = {{.N_uch = 1, .volume = 60, .reverberationTime = 0.6}};
    // ASSERT because the sheet needs calculated noise; done.noise is empty otherwise.
    const CalculatedNoise done = CalculateNoise(ws, inputs);
    ASSERT_TRUE(done.noise);
    ReportStream r;
    r.StartReportStream();
    ReportNoise(*done.noise, done.duty, inputs, r);
    const auto lines = testing::ReportLines(r);
    auto row = std::find(lines.begin(), lines.end(), "zag|Участок 1");
    ASSERT_NE(row, lines.end());
    std::vector<std::string> sections, levels;
    // Walks the table rows that follow the heading, stopping at the first line of another band.
    for (++row; row != lines.end() && row->starts_with("str3|"); ++row) {
        // The first cell after "str3|" is the section number. Element rows of the same section
        // repeat it, and level rows leave it blank.
        const std::string section = row->substr(5, row->find('|', 5) - 5);
        if (!section.empty() && (sections.empty() || sections.back() != section))
            sections.push_back(section);
        if (row->find("|уровень|") != std::string::npos) levels.push_back(*row);
    }
    // The header cell first, then the sections in order from the fan's end, 9, down to 1.
    EXPECT_EQ(sections,
              (std::vector<std::string>{"№ уч.", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    const Spectrum& end = done.noise->Section(1)->lwEnd;
    std::string expected = "str3||уровень";
    for (double level : end) expected += "|" + FormatPlain(1, level);
    ASSERT_FALSE(levels.empty());
    // The last level row, without its final sum cell, must match section 1's lwEnd printed to one
    // decimal.
    EXPECT_EQ(levels.back().substr(0, levels.back().rfind('|')), expected);
}

// Typed names go through the template as text: braces and backslashes cannot open a group
// or a control word, and Cyrillic survives.
TEST(NoiseReport, RoomUseNamesCannotBreakTheDocument) {
    SmallNetwork net;
    // Braces, a control word, \par and a trailing backslash in the room's use, which is printed in
    // the heading and the room table.
    net.inputs.rooms[0].use = "Зал {\\b жирный} \\par }{ конец\\";
    const ReportStream chapter = net.Chapter();
    const std::string blank =
        testing::FileBytes(std::filesystem::path(KVILON_RESOURCES) / "blank.rtf");
    // Fills the shipped template in memory, without writing a file.
    const auto filled = FillReportTemplate(chapter.Records(), blank);
    ASSERT_TRUE(filled) << filled.error();
    const std::string& rtf = *filled;
    EXPECT_EQ(testing::RtfStructureProblem(rtf), "");
    const std::string text = testing::RtfPlainText(rtf);
    // The heading keeps the name as typed, Cyrillic included.
    EXPECT_NE(text.find("Участок 2: Зал {\\b жирный} \\par }{ конец\\\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("|Зал {\\b жирный} \\par }{ конец\\|"), std::string::npos) << text;
}

// The PDF lays the chapter out from the same records: its texts are there and every cell
// of the band tables stays on the page.
TEST(NoiseReport, PdfLayoutHoldsTheChapter) {
    const SmallNetwork net;
    const ReportStream chapter = net.Chapter();
    const std::string blank =
        testing::FileBytes(std::filesystem::path(KVILON_RESOURCES) / "blank.rtf");
    // The page size, margins and fonts come from the same template the RTF uses.
    const auto read = ReadReportLook(blank);
    ASSERT_TRUE(read) << read.error();
    const ReportLook& look = *read;
    const testing::FixedTypesetter fixed;
    // FixedTypesetter makes every width predictable: half the font size per character.
    const auto laid = LayOutReport(chapter.Records(), look, {}, fixed);
    ASSERT_TRUE(laid) << laid.error();
    const ReportPages& pages = *laid;
    std::string all;
    // The right edge of the text area in points: page width minus right margin, in twips, divided
    // by 20.
    const double right = (look.page.width - look.page.right) / 20.0;
    for (const ReportPage& page : pages.pages)
        for (const PageText& t : page.texts) {
            all += t.text + "\n";
            // Each text's right end stays within the margin; 0.01 allows for rounding.
            EXPECT_LE(t.x + fixed.TextWidth(t.font, t.text), right + 0.01) << t.text;
        }
    // The title, the last band heading, a room heading with its braces, a noise row, the Lp sum
    // and the verdict must all reach the pages.
    for (const char* part : {"Акустический расчет\n", "8000 Гц\n", "Участок 2: Кабинет {А}\\Б\n",
                             "шум\n", "79.2\n", "превышение в"})
        EXPECT_NE(all.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace kvilon
