/*
 * Runs the scheme's calculation, turns its outcome into what the window shows, and writes the
 * short and full reports, either opened or kept in a file the user names. Every run first stores
 * the floors form into the tables; RunCalculation then fills the record stream, working values and
 * reports that CalculationRun owns. Run then sets the calculated kind, the outdated flag and the
 * loss summary, and tells live results. The full report needs an open record stream, so it
 * calculates when none is open. It adds a chapter when the actual-flows solve or the kept noise
 * inputs give records. Opening or creating a scheme closes the stream and resets this state.
 */
#include "session/calculation_run.hpp"

#include <algorithm>
#include <optional>

#include "reports/documents.hpp"
#include "reports/noise_report.hpp"
#include "session/file_dialogs.hpp"
#include "session/quiet_calculation.hpp"
#include "session/scheme_document.hpp"
#include "support/text.hpp"

namespace kvilon {
namespace {

// The box of a run that stopped at the floors or the heads.
Message StopBox(const CalcResult& result) {
    // Lines are joined by "|", the boxes' line separator; the heads' box gets a "|" on each side
    // and an OK button, the floors' boxes a Cancel button.
    std::string text = Join(result.message, "|");
    if (result.status == CalcOutcome::Heads)
        return {"|" + text + "|", button::kOkCyrillic, "Ошибка", Picture::Stop};
    // The floors' boxes keep their own framing: the one sending to the sections ends with
    // an empty line, the one sending to the floors has none.
    if (result.tab == MainTab::Sections) text += "|";
    return {text, button::kCancel, "Ошибка", Picture::Stop};
}

}  // namespace

void ShowCalcOutcome(UserInterface& ui, const CalcResult& result) {
    if (result.status == CalcOutcome::Calculated) {
        // A calculated run turns to its tab, if it names one, before the results are shown.
        if (result.tab) ui.SwitchToTab(*result.tab);
        ui.ShowResults(result.results);
        return;
    }
    // A stopped run shows its result lines (the input errors) in place of a box. The box appears
    // only when there are no lines and some message. The tab switch comes after either.
    if (!result.results.Lines().empty())
        ui.ShowResults(result.results);
    else if (!result.message.empty())
        ui.ShowMessageBox(StopBox(result));
    if (result.tab) ui.SwitchToTab(*result.tab);
}

namespace fs = std::filesystem;

void PrepareCalculation(Workspace& ws, const FloorsForm& floors) {
    floors.ZapisEV(ws);
}

void PrepareCalculation(Workspace& ws) {
    PrepareCalculation(ws, FloorsForm::Of(ws));
}

QuietRun CalculateAsOpened(Workspace& ws) {
    PrepareCalculation(ws);
    return CalculateQuietly(ws);
}

CalculatedNoise NoiseOnACopy(const Workspace& ws, const FloorsForm& floors,
                             const NoiseInputs& inputs) {
    // The floors form is stored into the copy's tables, so the scheme's own tables are not
    // written.
    Workspace copy = ws;
    PrepareCalculation(copy, floors);
    return CalculateNoise(copy, inputs);
}

CalcOutcome CalculationRun::Calculate(const FloorsForm& floors) {
    const CalcResult result = Run(floors);
    ShowCalcOutcome(ui_, result);
    return result.status;
}

CalcResult CalculationRun::Run(const FloorsForm& floors) {
    PrepareCalculation(ws_, floors);
    CalcContext ctx = Context();
    CalcResult result = RunCalculation(ctx);
    const bool calculated = result.status == CalcOutcome::Calculated;
    // A stopped run after a calculated one sets the kind to -1 and marks the results outdated.
    calculatedKind_ = calculated ? ws_.state.calcKind : -1;
    resultsOutdated_ = !calculated;
    // Empty for a stopped run and for any natural kind; otherwise the summary the run left in
    // values_.
    lossSummary_ = calculated && !IsNaturalKind(ws_.state.calcKind) ? values_.summary : "";
    // Live results hear of every run, stopped or not.
    live_.Ran(result, ws_.scheme.Shem);
    return result;
}

void CalculationRun::PrintShort() {
    PrintShortReport(ws_, values_, report_, ui_, {}, AfterWriting::Open, typesetter_);
}

void CalculationRun::PrintFull(const FloorsForm& floors) {
    FullReport(floors, {}, AfterWriting::Open);
}

void CalculationRun::FullReport(const FloorsForm& floors, const fs::path& output,
                                AfterWriting after) {
    // With no open record stream the report calculates first; a calculation that stops has already
    // shown why, and no report is written.
    if (!report_.IsOpen() && Calculate(floors) != CalcOutcome::Calculated) return;
    ReportStream chapterRecords;
    chapterRecords.StartReportStream();
    if (flows_) ReportActualFlows(*flows_, chapterRecords);
    if (const auto inputs = KeptNoiseInputs(ws_.extras)) {
        // As the "Шум" window computes it: on a copy, at the duty kvilon-calc chooses.
        const CalculatedNoise noise = NoiseOnACopy(ws_, floors, *inputs);
        if (noise.noise) ReportNoise(*noise.noise, noise.duty, *inputs, chapterRecords);
    }
    // When neither the solve nor the noise gives records, the report goes out with no chapter and
    // no chapter pictures.
    if (chapterRecords.Records().empty()) {
        PrintFullReport(ws_, report_, ui_, output, pictures_, after, typesetter_);
        return;
    }
    // The chapter follows the results' end; the solve's chart is its picture only when a solve and
    // a painter are set and the painter returns a picture.
    ReportChapter chapter{reports_.ResultsEnd(), chapterRecords.Records(), {}};
    if (flows_ && flowsChart_)
        if (auto chart = flowsChart_(*flows_)) chapter.pictures.push_back(std::move(*chart));
    PrintFullReport(ws_, report_, ui_, output, pictures_, after, typesetter_, &chapter);
}

namespace {

enum class ReportFormat { Rtf, Pdf };

std::optional<fs::path> AskReportFile(const WorkspaceState& st, WindowState& window,
                                      UserInterface& ui, const char* suffix,
                                      ReportFormat format = ReportFormat::Rtf) {
    // With no scheme file the name is "Отчет"; e.g. stem "Office", suffix "_кратко" and PDF offer
    // "Office_кратко.pdf".
    const std::string stem = st.currentSchemeFile.empty()
                                 ? std::string("Отчет")
                                 : fs::path(st.currentSchemeFile).stem().string();
    const bool pdf = format == ReportFormat::Pdf;
    const std::string extension = pdf ? "pdf" : "rtf";
    const auto path = AskSaveFileIn(st, window, ui, stem + suffix + "." + extension,
                                    pdf ? "Документы PDF|*.pdf" : "Документы RTF|*.rtf", extension);
    // A cancelled dialog and a refused overwrite both give nothing, so the caller writes nothing.
    if (!path || !OverwriteAgreed(ui, *path)) return std::nullopt;
    return fs::path(*path);
}

}  // namespace

void CalculationRun::SaveShortAs() {
    if (const auto file = AskReportFile(ws_.state, window_, ui_, "_кратко"))
        PrintShortReport(ws_, values_, report_, ui_, *file, AfterWriting::Keep, typesetter_);
}

void CalculationRun::SaveFullAs(const FloorsForm& floors) {
    if (const auto file = AskReportFile(ws_.state, window_, ui_, ""))
        FullReport(floors, *file, AfterWriting::Keep);
}

void CalculationRun::SaveShortPdf() {
    if (const auto file = AskReportFile(ws_.state, window_, ui_, "_кратко", ReportFormat::Pdf))
        PrintShortReport(ws_, values_, report_, ui_, *file, AfterWriting::Keep, typesetter_);
}

void CalculationRun::SaveFullPdf(const FloorsForm& floors) {
    if (const auto file = AskReportFile(ws_.state, window_, ui_, "", ReportFormat::Pdf))
        FullReport(floors, *file, AfterWriting::Keep);
}

void CalculationRun::SchemeOpened() {
    SchemeCreated();
    // After SchemeCreated's reset, the working values are taken from the opened scheme's stored
    // tables.
    values_ = StoredCalcValues(ws_);
    // A scheme stored before any calculation holds zeros, which are no results to show.
    const auto& rows = ws_.scheme.Shem.rows;
    // Outdated only when Shem has rows and every row has qi, vi and poter all zero; an empty Shem
    // is not outdated.
    resultsOutdated_ = !rows.empty() && std::all_of(rows.begin(), rows.end(), [](const auto& s) {
        return s.qi == 0 && s.vi == 0 && s.poter == 0;
    });
}

void CalculationRun::SchemeCreated() {
    // With the stream closed, the next full report calculates first.
    report_.Close();
    calculatedKind_ = -1;
    resultsOutdated_ = false;
    lossSummary_.clear();
    live_.Reset(ws_.scheme.Shem);
}

}  // namespace kvilon
