// "Сохранить отчет как…": either report kept where the user names it, the same document
// "Печать" would show, and not opened.

#include <gtest/gtest.h>

#include "fake_ui.hpp"
#include "reports/calculation_reports.hpp"
#include "reports/fixed_typesetter.hpp"
#include "reports/rtf_check.hpp"
#include "session/session.hpp"
#include "session_access.hpp"
#include "support/text.hpp"
#include "test_support.hpp"
#include "workspace/predecessors.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

using testing::FileBytes;

class SavedReportsTest : public ::testing::Test {
  protected:
    testing::TempFolder folder;
    FakeUserInterface ui;
    std::unique_ptr<Session> session;
    fs::path scheme = folder / "office-supply.sxm";

    void SetUp() override {
        fs::copy_file(fs::path(KVILON_RESOURCES) / "blank.rtf", folder / "blank.rtf");
        fs::copy_file(fs::path(KVILON_EXAMPLES) / "office-supply.sxm", scheme);
        session = std::make_unique<Session>(ui, folder);
        ASSERT_TRUE(session->Start(scheme.string()));
    }
    fs::path Temp(int n) const { return folder / "TEMP" / ("_ot" + std::to_string(n) + ".rtf"); }
    // The text of the full report "Сохранить отчет как…" writes to `name`.
    std::string FullReportText(const char* name) {
        const fs::path file = folder / name;
        ui.files = {file.string()};
        session->Calc().SaveFullReportAs();
        return testing::RtfPlainText(FileBytes(file));
    }
    // A fan curve through 1.2 times the calculated need.
    void CurveAboveTheNeed() {
        const CalcValues need = StoredCalcValues(session->workspace());
        const double q = static_cast<double>(need.q_obsh), p = static_cast<double>(need.Poter);
        MutableWorkspace(*session).extras.fanCurve = {{0.5 * q, 1.5 * p, std::nullopt},
                                                      {q, 1.2 * p, std::nullopt},
                                                      {1.6 * q, 0.4 * p, std::nullopt}};
    }
};

TEST_F(SavedReportsTest, BothReportsAreKeptAsPrintedAndNotOpened) {
    const fs::path full = folder / "kept" / "full.rtf";
    const fs::path brief = folder / "kept" / "brief.rtf";
    fs::create_directories(full.parent_path());
    ui.files = {full.string()};
    session->Calc().SaveFullReportAs();  // nothing calculated yet: it calculates
    EXPECT_EQ(ui.resultsShown, 1);
    ui.files = {brief.string()};
    session->Calc().SaveShortReportAs();
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_TRUE(ui.boxes.empty()) << ui.OnlyText();

    // The same documents as the printouts; the full one after a calculation of its own, as
    // "Печать расчета" after "Печать" does.
    session->Calc().PrintFull();
    session->Calc().PrintShort();
    ASSERT_EQ(ui.opened.size(), 2u);
    EXPECT_EQ(FileBytes(full), FileBytes(Temp(1)));
    EXPECT_EQ(FileBytes(brief), FileBytes(Temp(2)));
    EXPECT_NE(FileBytes(full), FileBytes(brief));
}

TEST_F(SavedReportsTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    const fs::path file = folder / "report.rtf";
    testing::WriteFile(file, "mine");
    ui.files = {file.string()};
    ui.answers = {2};  // "Отмена"
    session->Calc().SaveShortReportAs();
    EXPECT_EQ(ui.OnlyText(), "|Файл " + file.string() + " уже существует|Перезаписать ?|");
    EXPECT_EQ(FileBytes(file), "mine");

    ui.files = {file.string()};
    ui.answers = {1};
    session->Calc().SaveShortReportAs();
    EXPECT_EQ(FileBytes(file).rfind("{\\rtf", 0), 0u);

    ui.boxes.clear();
    session->Calc().SaveFullReportAs();  // cancelled in the dialog: no calculation either
    EXPECT_EQ(ui.resultsShown, 0);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SavedReportsTest, PdfReportsAreOfferedBesideTheSchemeAndWrittenAsPdf) {
    const testing::FixedTypesetter typesetter;
    session->Calc().SetReportTypesetter(&typesetter);
    const fs::path full = folder / "full.pdf", brief = folder / "brief.pdf";
    ui.files = {full.string(), brief.string()};
    session->Calc().SaveFullReportPdf();  // nothing calculated yet: it calculates
    session->Calc().SaveShortReportPdf();
    EXPECT_EQ(ui.fileDialogs,
              (std::vector<std::string>{"save:" + (folder / "office-supply.pdf").string(),
                                        "save:" + (folder / "office-supply_кратко.pdf").string()}));
    EXPECT_EQ(ui.resultsShown, 1);
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_TRUE(ui.boxes.empty()) << ui.OnlyText();
    EXPECT_EQ(FileBytes(full).rfind("%PDF pages ", 0), 0u);
    EXPECT_EQ(FileBytes(brief).rfind("%PDF pages ", 0), 0u);
    // The full report runs over many more pages than the short one.
    EXPECT_GT(std::stoi(FileBytes(full).substr(11)), std::stoi(FileBytes(brief).substr(11)));
}

TEST_F(SavedReportsTest, PdfWithoutATypesetterFailsAsAReportDoes) {
    const fs::path file = folder / "brief.pdf";
    ui.files = {file.string()};
    session->Calc().SaveShortReportPdf();
    EXPECT_EQ(ui.OnlyText(), "|Не могу создать отчет !|");
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace kvilon

namespace kvilon {
namespace {

// After a solve the full report gets its chapter between the results and the tables used,
// until the scheme changes; the short report never does.
TEST_F(SavedReportsTest, FullReportGetsTheSolvesChapterWhileItHolds) {
    auto text = [&](const char* name) { return FullReportText(name); };
    const std::string before = text("before.rtf");
    EXPECT_EQ(before.find("Фактические расходы"), std::string::npos);

    // A curve above the calculated need, end section 20 shut.
    CurveAboveTheNeed();
    const ActualFlows flows = session->Tools().SolveActual({20}).flows;
    ASSERT_EQ(flows.status, SolveStatus::Solved) << Join(flows.message, "\n");
    const std::string with = text("with.rtf");
    const auto chapter = with.find("\nФактические расходы\n");
    ASSERT_NE(chapter, std::string::npos) << with;
    EXPECT_LT(with.find("Спецификация:"), chapter);
    EXPECT_LT(chapter, with.find("Список использованной литературы:"));
    EXPECT_LT(chapter, with.find("Список использованных таблиц"));
    EXPECT_NE(with.find(flows.message.front(), chapter), std::string::npos);
    EXPECT_NE(with.find("№ уч.|Расход проектный, м3/ч|Расход фактический, м3/ч|Отклонение, "
                        "%|Скорость, м/с|Потери, Па|",
                        chapter),
              std::string::npos);
    EXPECT_NE(with.find("Закрытые концевые участки: № 20.", chapter), std::string::npos);
    // The rest is the report as it was.
    EXPECT_EQ(with.substr(0, chapter), before.substr(0, chapter));

    // A change of the scheme drops it.
    MutableWorkspace(*session).scheme.Shem.rows[0].L_uch += 1;
    session->Edits().Checkpoint();
    EXPECT_FALSE(session->Tools().LastFlows());
    EXPECT_EQ(text("after.rtf").find("Фактические расходы"), std::string::npos);
}

}  // namespace
}  // namespace kvilon

namespace kvilon {
namespace {

NoiseInputs OneRoom(std::int32_t section) {
    NoiseInputs in;
    in.fan = FanSoundInput{.rpm = 2900};
    in.rooms = {{.N_uch = section, .volume = 60, .reverberationTime = 0.6, .use = "Кабинет"}};
    return in;
}

std::int32_t FirstEnd(const Workspace& ws) {
    for (const ShemRecord& s : ws.scheme.Shem.rows)
        if (IsEndSection(s)) return s.N_uch;
    return 0;
}

// Without sound data the full report is the calculation's document alone, byte for byte,
// on every example: the document of the record stream with no chapter put in.
TEST(FullReportNoise, WithoutSoundDataEveryExampleKeepsItsDocument) {
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(KVILON_EXAMPLES)) {
        if (entry.path().extension() != ".sxm") continue;
        ++compared;
        SCOPED_TRACE(entry.path().filename().string());
        testing::TempFolder folder;
        fs::copy_file(fs::path(KVILON_RESOURCES) / "blank.rtf", folder / "blank.rtf");
        const fs::path scheme = folder / entry.path().filename();
        fs::copy_file(entry.path(), scheme);
        FakeUserInterface ui;
        Session session(ui, folder);
        ASSERT_TRUE(session.Start(scheme.string()));
        ui.files = {(folder / "session.rtf").string()};
        session.Calc().SaveFullReportAs();

        Workspace ws = session.workspace();
        ReportStream report;
        CalcValues values;
        CalculationReports reports;
        CalcContext ctx{ws, report, values, reports, true};
        PrepareCalculation(ws);
        ASSERT_EQ(RunCalculation(ctx).status, CalcOutcome::Calculated);
        ASSERT_TRUE(PrintFullReport(ws, report, ui, folder / "alone.rtf").Ok());
        EXPECT_EQ(FileBytes(folder / "session.rtf"), FileBytes(folder / "alone.rtf"));
    }
    EXPECT_GE(compared, 7);
}

// With sound data the chapter follows the results (and the solve's chapter), in the RTF and
// in the PDF; the rest of the document is as it was.
TEST_F(SavedReportsTest, SoundDataAddTheAcousticsChapterAfterTheResults) {
    auto text = [&](const char* name) { return FullReportText(name); };
    const std::string before = text("before.rtf");
    ASSERT_TRUE(session->Tools().WriteNoise(OneRoom(FirstEnd(session->workspace()))));
    const std::string with = text("with.rtf");
    const auto chapter = with.find("\nАкустический расчет\n");
    ASSERT_NE(chapter, std::string::npos) << with;
    EXPECT_LT(with.find("Спецификация:"), chapter);
    EXPECT_LT(chapter, with.find("Список использованной литературы:"));
    EXPECT_NE(with.find("Участок " + std::to_string(FirstEnd(session->workspace())) + ": Кабинет\n",
                        chapter),
              std::string::npos);
    EXPECT_NE(with.find("Уровень звукового давления в помещении ", chapter), std::string::npos);
    EXPECT_EQ(with.substr(0, chapter), before.substr(0, chapter));
    EXPECT_EQ(with.substr(with.find("Список использованной литературы:")),
              before.substr(before.find("Список использованной литературы:")));

    // After a solve: its chapter first, then the noise at its flows.
    CurveAboveTheNeed();
    ASSERT_EQ(session->Tools().SolveActual({}).flows.status, SolveStatus::Solved);
    const std::string both = text("both.rtf");
    const auto flows = both.find("\nФактические расходы\n");
    ASSERT_NE(flows, std::string::npos);
    EXPECT_LT(flows, both.find("\nАкустический расчет\n"));
    EXPECT_NE(both.find("фактические расходы на характеристике вентилятора."), std::string::npos);

    // The PDF runs over more pages with it.
    const testing::FixedTypesetter typesetter;
    session->Calc().SetReportTypesetter(&typesetter);
    auto pages = [&](const char* name) {
        ui.files = {(folder / name).string()};
        session->Calc().SaveFullReportPdf();
        return std::stoi(FileBytes(folder / name).substr(11));
    };
    const int withNoise = pages("with.pdf");
    MutableWorkspace(*session).extras.noise.reset();
    EXPECT_GT(withNoise, pages("without.pdf"));
}

}  // namespace
}  // namespace kvilon
