/*
 * Tests how the report stream becomes an RTF document. Documents are written as numbered _otN.rtf
 * files in a TEMP folder under the program folder, filled from the blank.rtf template. The tests
 * cover how full and short reports share the open stream, the error box and missing file on any
 * failure, the fallback when no application opens the document, how typed text is kept as text,
 * the limit on template markers, pictures added at the end, and every shipped example.
 * ProgramFolder supplies a throwaway program folder with the template. Session mirrors the main
 * window's state and runs both reports the way its menu does.
 */
#include "reports/documents.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "fake_ui.hpp"
#include "reports/calculation_reports.hpp"
#include "reports/rtf_check.hpp"
#include "session/calculation_run.hpp"
#include "test_support.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

using testing::FileBytes;

// True when part occurs anywhere in text; the checks below search the plain text that RtfPlainText
// extracts.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A program folder holding the template, removed afterwards.
struct ProgramFolder {
    testing::TempFolder dir;
    // Only the template is copied, so TEMP is missing until a report creates it.
    ProgramFolder() { fs::copy_file(fs::path(KVILON_RESOURCES) / "blank.rtf", dir / "blank.rtf"); }
    // Path the nth document is expected at, for example TEMP/_ot2.rtf for n = 2.
    fs::path Report(int n) const { return dir / "TEMP" / ("_ot" + std::to_string(n) + ".rtf"); }
};

// What the main window holds: the tables, the stream and the last working values.
struct Session {
    Workspace ws;
    ReportStream report;
    FakeUserInterface ui;
    CalcValues values;
    CalculationReports reports;
    // ctx holds references to the members above and is built after them because members initialise
    // in declaration order.
    CalcContext ctx{ws, report, values, reports, true};

    Session(const fs::path& scheme, const fs::path& folder) {
        // EXPECT rather than ASSERT, since a constructor cannot return early; on failure the
        // scheme path is printed.
        EXPECT_TRUE(ReadTableSet(scheme, ws.scheme.Tables())) << scheme;
        ParametersFromParam(ws);
        // Both reports look here for blank.rtf and write their numbered files under TEMP here.
        ws.state.programFolder = folder;
    }
    // As "Печать расчета" runs it: a calculation first when no stream is open.
    ReportDocument Full(const fs::path& output = {}) {
        // Each run shows its outcome through the fake UI, which counts it in resultsShown, so the
        // tests can tell whether a calculation took place.
        if (!report.IsOpen()) ShowCalcOutcome(ui, RunCalculation(ctx));
        return PrintFullReport(ws, report, ui, output);
    }
    ReportDocument Short(const fs::path& output = {}) {
        // Uses the last working values and the stream as they are; it never calculates.
        return PrintShortReport(ws, values, report, ui, output);
    }
};

const fs::path kOffice = fs::path(KVILON_EXAMPLES) / "office-supply.sxm";

// The first call calculates and fills the stream; the second reuses the open stream, so both
// documents must be byte-identical.
TEST(ReportDocuments, FullReportTwiceGivesTwoNumberedFilesWithTheSameRecords) {
    ProgramFolder folder;  // TEMP does not exist yet
    Session s(kOffice, folder.dir);
    const ReportDocument first = s.Full();
    EXPECT_TRUE(first.Ok()) << first.error;
    EXPECT_EQ(first.file, folder.Report(1));
    EXPECT_EQ(s.ui.resultsShown, 1);  // it calculated
    const ReportDocument second = s.Full();
    EXPECT_EQ(second.file, folder.Report(2));
    EXPECT_EQ(s.ui.resultsShown, 1);  // the stream stayed open: no new calculation
    // Each written document is handed to the UI to open, in numbering order.
    EXPECT_EQ(s.ui.opened, (std::vector<fs::path>{folder.Report(1), folder.Report(2)}));
    EXPECT_TRUE(s.ui.boxes.empty());
    const std::string rtf = FileBytes(folder.Report(1));
    EXPECT_EQ(rtf, FileBytes(folder.Report(2)));
    // An empty string from RtfStructureProblem means the check found nothing wrong with the RTF.
    EXPECT_EQ(testing::RtfStructureProblem(rtf), "");
    const std::string text = testing::RtfPlainText(rtf);
    // Samples from the title, the first section's input data, a table row with its cells joined by
    // '|', and the literature list.
    for (const char* part :
         {"Расчет нового воздуховода для вентиляции с мех.побуждением (приток)\n",
          "Исходные данные участка № 1\n", "Расход qi:|300.000|м3/ч|\n",
          "Список использованной литературы:\n", "[8] ВСН 353-86"})
        EXPECT_TRUE(Contains(text, part)) << part;
}

// The short report takes the next number after the full one. It closes the stream, so the next
// full report calculates again (resultsShown goes to 2) and is numbered 3.
TEST(ReportDocuments, ShortReportClosesTheStreamSoTheFullReportCalculatesAgain) {
    ProgramFolder folder;
    Session s(kOffice, folder.dir);
    ASSERT_TRUE(s.Full().Ok());
    const ReportDocument brief = s.Short();
    EXPECT_TRUE(brief.Ok()) << brief.error;
    EXPECT_EQ(brief.file, folder.Report(2));
    EXPECT_FALSE(s.report.IsOpen());
    const std::string text = testing::RtfPlainText(FileBytes(brief.file));
    EXPECT_TRUE(Contains(text, "Характеристики участков:\n"));
    EXPECT_TRUE(Contains(text, "Спецификация:\n"));
    // The short report leaves out the calculation lines and the literature list that the full one
    // has.
    EXPECT_FALSE(Contains(text, "Расчет:\n"));  // no calculation lines
    EXPECT_FALSE(Contains(text, "Список использованной литературы:"));
    EXPECT_EQ(s.Full().file, folder.Report(3));
    EXPECT_EQ(s.ui.resultsShown, 2);
}

// Every spoiled case runs for both report kinds, each time with a fresh folder and session.
TEST(ReportDocuments, FailuresShowTheMessageAndLeaveNoDocument) {
    struct Case {
        const char* what;
        void (*spoil)(ProgramFolder&, Session&, fs::path& output);
    };
    const Case cases[] = {
        {"template missing",
         [](ProgramFolder& f, Session&, fs::path&) { fs::remove(f.dir / "blank.rtf"); }},
        {"template damaged",
         [](ProgramFolder& f, Session&, fs::path&) {
             // The brace opened inside the conditional band is never closed in that band.
             std::ofstream(f.dir / "blank.rtf")
                 << "{\\rtf1 <<scan>><<if zag>>{<<endif>><<endscan>>}";
         }},
        {"template names a variable we do not have",
         [](ProgramFolder& f, Session&, fs::path&) {
             // n12 is a marker the bands have no value for.
             std::ofstream(f.dir / "blank.rtf") << "{\\rtf1 <<scan>><<n12>><<endscan>>}";
         }},
        {"output is a folder",
         [](ProgramFolder& f, Session&, fs::path& output) {
             // A directory at the output path means the document file cannot be created there.
             output = f.dir / "folder.doc";
             fs::create_directories(output);
         }},
    };
    for (const auto& c : cases) {
        for (bool full : {true, false}) {
            ProgramFolder folder;
            Session s(kOffice, folder.dir);
            fs::path output;
            c.spoil(folder, s, output);
            const ReportDocument doc = full ? s.Full(output) : s.Short(output);
            const std::string what = std::string(c.what) + (full ? " (full)" : " (short)");
            EXPECT_FALSE(doc.Ok()) << what;
            EXPECT_FALSE(doc.error.empty()) << what;
            ASSERT_EQ(s.ui.boxes.size(), 1u) << what;
            const auto& box = s.ui.boxes[0];
            EXPECT_EQ(box.text, "|Не могу создать отчет !|") << what;
            EXPECT_EQ(box.buttons, Buttons{"   Отмена   "});
            EXPECT_EQ(box.caption, "Ошибка");
            EXPECT_EQ(box.picture, Picture::Stop);
            EXPECT_EQ(box.textSize, 10);
            // With no output path the report would have gone to the first numbered file, and that
            // file must not exist.
            const fs::path expected = output.empty() ? folder.Report(1) : output;
            EXPECT_FALSE(fs::is_regular_file(expected)) << what;
            EXPECT_TRUE(doc.file.empty()) << what;
            // A full report keeps its stream for the next try; a short one closes it.
            EXPECT_EQ(s.report.IsOpen(), full) << what;
        }
    }
}

// No application opens the document: it is written all the same, and the user learns where
// it is and may open its folder.
TEST(ReportDocuments, ADocumentNoApplicationOpensIsShownByItsPath) {
    struct Case {
        int answer;
        bool folderOpened;
    };
    // answer is the button the fake UI returns. 1 presses "Открыть папку", which also opens the
    // document's folder. 2 and 0 add nothing further.
    for (const Case c : {Case{1, true}, Case{2, false}, Case{0, false}}) {
        for (bool full : {true, false}) {
            ProgramFolder folder;
            Session s(kOffice, folder.dir);
            // The fake UI reports that opening the document failed, which leads to the message box
            // below.
            s.ui.openSucceeds = false;
            s.ui.answers = {c.answer};
            const ReportDocument doc = full ? s.Full() : s.Short();
            const std::string what = std::to_string(c.answer) + (full ? " (full)" : " (short)");
            EXPECT_TRUE(doc.Ok()) << what;
            EXPECT_FALSE(doc.opened) << what;
            EXPECT_EQ(doc.file, folder.Report(1)) << what;
            EXPECT_TRUE(fs::is_regular_file(doc.file)) << what;
            ASSERT_EQ(s.ui.boxes.size(), 1u) << what;
            const auto& box = s.ui.boxes[0];
            EXPECT_EQ(box.text, "|Отчет записан в файл " + doc.file.string() +
                                    ";|откройте его текстовым редактором.|");
            EXPECT_EQ(box.buttons, (Buttons{"   Открыть папку   ", "      Ок      "}));
            EXPECT_EQ(box.picture, Picture::Information);
            // The failed attempt to open the document is still recorded first.
            std::vector<fs::path> opened = {doc.file};
            if (c.folderOpened) opened.push_back(doc.file.parent_path());
            EXPECT_EQ(s.ui.opened, opened) << what;
        }
    }
}

TEST(ReportDocuments, ACalculationThatStopsGivesNoDocumentAndNoReportMessage) {
    ProgramFolder folder;
    Session s(kOffice, folder.dir);
    // With no rows in Shem the calculation stops: its results window explains why, no report box
    // is shown, and TEMP is never created.
    s.ws.scheme.Shem.rows.clear();
    const ReportDocument doc = s.Full();
    EXPECT_FALSE(doc.Ok());
    EXPECT_TRUE(doc.file.empty());
    EXPECT_TRUE(s.ui.boxes.empty());  // the results window said why
    EXPECT_EQ(s.ui.resultsShown, 1);
    EXPECT_FALSE(fs::exists(folder.dir / "TEMP"));
}

TEST(ReportDocuments, TypedTextPrintsAsTypedAndCannotChangeTheDocument) {
    ProgramFolder folder;
    Session s(kOffice, folder.dir);
    // Closing and opening braces, control words, a hex escape and a non-Cyrillic letter: all must
    // print literally without unbalancing the RTF.
    const std::string material = "Сталь }{\\rtf1 \\par}{\\b λ=0.02 {\\'ff";
    const std::string element = "Отвод \\cell\\row} {";
    s.ws.scheme.Shem.rows[0].Mater = material;
    s.ws.scheme.Mest.rows[0].name = element;
    const ReportDocument doc = s.Short();
    ASSERT_TRUE(doc.Ok()) << doc.error;
    const std::string rtf = FileBytes(doc.file);
    EXPECT_EQ(testing::RtfStructureProblem(rtf), "");
    const std::string text = testing::RtfPlainText(rtf);
    EXPECT_TRUE(Contains(text, "|" + material + "|0.100|\n")) << text.substr(0, 2000);
    EXPECT_TRUE(Contains(text, "|" + element + "|"));
    EXPECT_TRUE(Contains(text, "Итого: " + material + "|"));
}

// A record whose band has no matching block in the template is refused. The error names the band,
// and no file is left behind.
TEST(ReportDocuments, UnknownBandIsRefused) {
    ProgramFolder folder;
    ReportStream stream;
    stream.StartReportStream();
    stream.AddReportLine("one");
    stream.AddReportRecord("str9", {ReportCell::C("two")});
    const fs::path out = folder.dir / "out.rtf";
    const auto written = WriteReportDocument(stream.Records(), ReportTemplate(folder.dir), out);
    EXPECT_FALSE(written);
    EXPECT_TRUE(Contains(written.error(), "str9")) << written.error();
    EXPECT_FALSE(fs::exists(out));
}

// A template is allowed the markers its bands need: the shipped one passes, one repeating a
// cell in a band 200,000 times is refused before anything is written.
TEST(ReportDocuments, ATemplateWithMoreMarkersThanTheBandsNeedIsRefused) {
    ProgramFolder folder;
    ReportStream stream;
    stream.StartReportStream();
    // 1000 records still pass the shipped template, so the marker limit depends on the template
    // and not on the number of records.
    for (int i = 0; i < 1000; ++i) stream.AddReportLine("строка " + std::to_string(i));
    const auto shipped = FillReportTemplate(stream.Records(), FileBytes(folder.dir / "blank.rtf"));
    EXPECT_TRUE(shipped) << shipped.error();
    const std::string hostile =
        "{\\rtf1 <<scan>><<if str>>" + RepeatText("<<n1>> ", 200000) + "<<endif>><<endscan>>}";
    testing::WriteFile(folder.dir / "blank.rtf", hostile);
    const auto filled = FillReportTemplate(stream.Records(), hostile);
    EXPECT_FALSE(filled);
    EXPECT_EQ(filled.error(), "шаблон отчета слишком велик: больше 242 маркеров");
    const fs::path out = folder.dir / "out.rtf";
    const auto written = WriteReportDocument(stream.Records(), folder.dir / "blank.rtf", out);
    EXPECT_FALSE(written);
    // rfind at position 0 checks that the error starts with the template message, since writing
    // may add more text after it.
    EXPECT_EQ(written.error().rfind("шаблон отчета слишком велик", 0), 0u) << written.error();
    EXPECT_FALSE(fs::exists(out));
}

// Pictures end the document, each on its page, fitted to the page; a heading typed by
// anyone is text, never RTF.
TEST(ReportDocuments, PicturesEndTheDocumentFittedToThePage) {
    struct Case {
        int width, height;
        std::string goal;
    };
    // At 15 twips a pixel: 100x50 gives 1500x750 and fits as drawn. 2000 px is 30000 twips, scaled
    // to 9638, so the height becomes 1500*9638/30000 = 481.9, kept as 481. 3000 px is 45000 twips,
    // scaled to 13600, so the width becomes 4500*13600/45000 = 1360.
    const Case cases[] = {
        {100, 50, "\\picwgoal1500\\pichgoal750"},      // as drawn, 15 twips a pixel
        {2000, 100, "\\picwgoal9638\\pichgoal481"},    // fitted to the width
        {300, 3000, "\\picwgoal1360\\pichgoal13600"},  // and to the height
    };
    for (const Case& c : cases) {
        const std::string rtf = PicturesRtf({{"Схема", std::string("\x89PNG", 4), c.width, c.height}});
        EXPECT_TRUE(Contains(rtf, c.goal)) << rtf;
        EXPECT_TRUE(Contains(rtf, "{\\pict\\pngblip\\picw" + std::to_string(c.width)));
        // The picture bytes are written as lowercase hex after a line break, just before the group
        // closes.
        EXPECT_TRUE(Contains(rtf, "\n89504e47}")) << rtf;
    }
    // A picture with no data adds nothing to the document.
    EXPECT_EQ(PicturesRtf({{"пусто", "", 10, 10}}), "");

    ProgramFolder folder;
    ReportStream stream;
    stream.StartReportStream();
    stream.AddReportLine("one");
    const fs::path out = folder.dir / "out.rtf";
    // The heading contains braces and \par; it must come out as plain text.
    ASSERT_TRUE(WriteReportDocument(stream.Records(), ReportTemplate(folder.dir), out,
                                    {{"a}\\par{b", "PNG", 2, 2}}));
    const std::string rtf = FileBytes(out);
    EXPECT_EQ(testing::RtfStructureProblem(rtf), "");
    const auto picture = rtf.find("\\pngblip");
    ASSERT_NE(picture, std::string::npos);
    // The picture must follow the records' text, that is, it ends the document.
    EXPECT_GT(picture, rtf.find("one"));
    EXPECT_TRUE(Contains(testing::RtfPlainText(rtf), "a}\\par{b"));
}

// Every example, every band it uses, in a document a word processor can read; and the
// short report from the stored tables closes with the same totals as the full one.
TEST(ReportDocuments, ExamplesGiveWholeDocuments) {
    for (const auto& entry : fs::directory_iterator(KVILON_EXAMPLES)) {
        // Only .sxm scheme files are examples; anything else in the folder is skipped.
        if (entry.path().extension() != ".sxm") continue;
        const std::string name = entry.path().filename().string();
        ProgramFolder folder;
        Session s(entry.path(), folder.dir);
        const ReportDocument full = s.Full();
        ASSERT_TRUE(full.Ok()) << name << ": " << full.error;
        // Values recovered from the tables alone must match those the calculation left. Poter is
        // compared only when calcKind is not 2.
        const CalcValues stored = StoredCalcValues(s.ws);
        EXPECT_EQ(stored.q_vent, s.values.q_vent) << name;
        if (s.ws.state.calcKind != 2) {
            EXPECT_EQ(stored.Poter, s.values.Poter) << name;
        }

        ReportStream shortStream;
        FakeUserInterface ui;
        // A separate stream and UI, so the short report relies only on the stored values, as it
        // would after a restart.
        const ReportDocument brief = PrintShortReport(s.ws, stored, shortStream, ui);
        ASSERT_TRUE(brief.Ok()) << name << ": " << brief.error;
        for (const auto& file : {full.file, brief.file}) {
            const std::string rtf = FileBytes(file);
            EXPECT_EQ(testing::RtfStructureProblem(rtf), "") << name << " " << file;
            const std::string text = testing::RtfPlainText(rtf);
            EXPECT_TRUE(Contains(text, std::string(ReportTitle(s.ws.state.calcKind)) + "\n"))
                << name;
        }
        const std::string fullText = testing::RtfPlainText(FileBytes(full.file));
        const std::string briefText = testing::RtfPlainText(FileBytes(brief.file));
        // Cuts the text from the last "Результаты расчета:" up to the next "Спецификация:"; both
        // reports must close with identical totals.
        const auto closing = [](const std::string& t) {
            const auto from = t.rfind("Результаты расчета:");
            return t.substr(from, t.find("Спецификация:", from) - from);
        };
        EXPECT_EQ(closing(briefText), closing(fullText)) << name;
    }
}

// calcKind 4 with a fan head and flow is a check calculation. It needs duct sizes, so the ordinary
// calculation runs first.
TEST(ReportDocuments, StoredValuesOfACheckCalculation) {
    ProgramFolder folder;
    Session s(kOffice, folder.dir);
    ASSERT_EQ(RunCalculation(s.ctx).status, CalcOutcome::Calculated);  // sizes for the check
    s.ws.state.calcKind = 4;
    s.ws.state.fanHead = 300;
    s.ws.state.fanFlow = 5000;
    ASSERT_EQ(RunCalculation(s.ctx).status, CalcOutcome::Calculated);
    const CalcValues stored = StoredCalcValues(s.ws);
    EXPECT_EQ(stored.q_vent, s.values.q_vent);
    EXPECT_EQ(stored.Poter, s.values.Poter);
}

}  // namespace
}  // namespace kvilon
