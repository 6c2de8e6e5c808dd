/*
 * Turns the records of a ReportStream into a document and, on request, opens it. The records are
 * written as RTF through a template, or as PDF when the file name asks for it. Produce chooses the
 * template, facts and pictures, writes under a wait window, then opens the file or offers its
 * folder. FillReportTemplate and WriteReportDocument share FillReport: every record switches on
 * exactly one band of the template and fills its cells, and pictures go at the end.
 * PrintShortReport builds its own records from the stored values. PrintFullReport needs a stream
 * left open by a calculation and can insert a chapter into it.
 */
#include "reports/documents.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <optional>
#include <system_error>

#include "reports/calculation_reports.hpp"
#include "reports/pdf_report.hpp"
#include "reports/rtf_filler.hpp"
#include "support/numbers.hpp"
#include "support/safe_file.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {

namespace fs = std::filesystem;

namespace {

// Band names match regardless of ASCII letter case. Adding 32 maps 'A'..'Z' to 'a'..'z'; other
// bytes, including UTF-8, must match exactly. Names of different length never match.
bool SameBand(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

// Hides the wait window however the writing ends.
struct WaitWindow {
    UserInterface& ui;
    // Counted show and hide calls: 1 on construction and -1 on destruction, so every way out of
    // the scope hides the window.
    WaitWindow(UserInterface& u, const std::string& text) : ui(u) { ui.ShowWaitWindow(1, text); }
    ~WaitWindow() { ui.ShowWaitWindow(-1, ""); }
};

void ShowFailure(UserInterface& ui) {
    ui.ShowMessageBox({kReportFailure, button::kCancel, "Ошибка", Picture::Stop});
}

// The document is written but no application opened it: where it is, and its folder on
// request, rather than a failure or nothing at all.
void OfferReportFolder(UserInterface& ui, const fs::path& file) {
    // Button 1 opens the folder that contains the report; any other answer leaves it at the
    // message.
    if (ui.ShowMessageBox({ReportNotOpenedText(file), kReportNotOpenedButtons, "Отчет",
                           Picture::Information}) == 1)
        ui.OpenDocument(file.parent_path());
}

// Writes and opens; the reason of a failure in the result.
// The records of a report with a chapter put in before record `at` (at the end when beyond).
std::vector<ReportRecord> WithChapter(const std::vector<ReportRecord>& records, std::size_t at,
                                      const std::vector<ReportRecord>& chapter) {
    // An `at` beyond the end is clamped, so the chapter is appended after all records.
    at = std::min(at, records.size());
    std::vector<ReportRecord> all;
    all.reserve(records.size() + chapter.size());
    all.insert(all.end(), records.begin(), records.begin() + static_cast<std::ptrdiff_t>(at));
    all.insert(all.end(), chapter.begin(), chapter.end());
    all.insert(all.end(), records.begin() + static_cast<std::ptrdiff_t>(at), records.end());
    return all;
}

ReportDocument Produce(const std::vector<ReportRecord>& records, const WorkspaceState& state,
                       const fs::path& file, UserInterface& ui, bool wait, AfterWriting after,
                       const ReportTypesetter* pdf,
                       const std::vector<ReportPicture>& pictures = {}) {
    ReportDocument doc;
    Result<void> written;
    {
        // The wait window lives only for the writing. It is hidden before any opening or message
        // box that follows.
        std::optional<WaitWindow> shown;
        if (wait) shown.emplace(ui, kReportWait);
        const fs::path templateFile = ReportTemplate(state);
        const ReportFacts facts = ReportFactsOf(state);
        // The format follows the output name. Pictures get PNG data only where the chosen format
        // needs it, as WithPng decides.
        const bool asPdf = IsPdfFile(file);
        const std::vector<ReportPicture> drawn = WithPng(pictures, asPdf);
        written = asPdf ? WritePdfReport(records, templateFile, file, pdf, drawn, facts)
                        : WriteReportDocument(records, templateFile, file, drawn, facts);
    }
    // On a failure only the error is set and doc.file stays empty; the caller decides whether to
    // show a message.
    if (!written) {
        doc.error = written.error();
        return doc;
    }
    doc.file = file;
    // With Keep, the document is written but not opened, and no dialog appears.
    if (after == AfterWriting::Keep) return doc;
    doc.opened = ui.OpenDocument(file);
    if (!doc.opened) OfferReportFolder(ui, file);
    return doc;
}

}  // namespace

std::string ReportNotOpenedText(const fs::path& file) {
    return "|Отчет записан в файл " + file.string() + ";|откройте его текстовым редактором.|";
}

fs::path ReportTemplate(const fs::path& programFolder) {
    return programFolder / "blank.rtf";
}

fs::path ReportTemplate(const WorkspaceState& state) {
    std::error_code ec;
    // A user data folder outside the program folder may hold its own blank.rtf, which wins when it
    // exists. Otherwise the program folder's template is used.
    if (!state.user.InProgramFolder()) {
        const fs::path own = ReportTemplate(state.user.data);
        if (fs::exists(own, ec)) return own;
    }
    return ReportTemplate(state.programFolder);
}

ReportFacts ReportFactsOf(const WorkspaceState& state) {
    // A reproducible build's fixed moment, as the tests that keep documents byte for byte use.
    auto when = std::chrono::system_clock::now();
    // SOURCE_DATE_EPOCH is used only when it is a whole non-negative decimal number. A value such
    // as "12abc" leaves `end` short of the terminator and is ignored, as is an empty value.
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
        char* end = nullptr;
        const long long seconds = std::strtoll(epoch, &end, 10);
        if (*end == '\0' && seconds >= 0)
            when = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    }
    // The scheme is given by file name only, without its folder.
    return {fs::path(state.currentSchemeFile).filename().string(), ReportDate(when)};
}

std::string ReportDate(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    // If the time cannot be converted, the date is an empty string rather than a failure.
    if (!localtime_r(&t, &local)) return {};
    // Day and month are padded to two digits, so the 5th of month 3 becomes "05.03." followed by
    // the four-digit year.
    const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return two(local.tm_mday) + "." + two(local.tm_mon + 1) + "." +
           std::to_string(local.tm_year + 1900);
}

std::vector<ReportPicture> WithPng(std::vector<ReportPicture> pictures, bool pdf) {
    for (ReportPicture& p : pictures)
        if (p.png.empty() && p.makePng && !(pdf && p.drawing)) p.png = p.makePng();
    return pictures;
}

std::string PicturesRtf(const std::vector<ReportPicture>& pictures) {
    // Twips: 15 to a pixel at 96 dpi; the page keeps 17 by 24 cm for a picture.
    constexpr double kTwipsPerPixel = 15, kMaxWidth = 9638, kMaxHeight = 13600;
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (const ReportPicture& p : pictures) {
        // Pictures with no PNG data or no positive size are skipped without a page.
        if (p.png.empty() || p.width <= 0 || p.height <= 0) continue;
        // Pictures are only ever shrunk, never enlarged. A 1000-pixel-wide picture is 15000 twips;
        // 9638 / 15000 gives a scale of about 0.64, so it is set about 9638 twips wide. Its height
        // scales by the same factor, which keeps the proportions.
        const double scale = std::min({1.0, kMaxWidth / (p.width * kTwipsPerPixel),
                                       kMaxHeight / (p.height * kTwipsPerPixel)});
        // The stored pixel size grows with dpi above 96. At 192 dpi a width of 1000 is written as
        // picw 2000, while dpi at or below 96 leaves it unchanged.
        const auto pixels = [&](int size) {
            return std::to_string(std::lround(size * std::max(1.0, p.dpi / 96)));
        };
        // Each picture starts a new page with its heading in bold and centred above it.
        out += "\\page\\pard\\plain\\qc\\sb120\\sa240\\b\\fs28 ";
        AppendRtfText(out, p.heading);
        out += "\\b0\\par\\pard\\qc{\\pict\\pngblip\\picw" + pixels(p.width) + "\\pich" +
               pixels(p.height) + "\\picwgoal" +
               std::to_string(static_cast<long>(p.width * kTwipsPerPixel * scale)) + "\\pichgoal" +
               std::to_string(static_cast<long>(p.height * kTwipsPerPixel * scale)) + "\n";
        // RTF embeds the PNG as hex, two digits per byte and high nibble first, with a line break
        // after every 64 bytes.
        for (std::size_t i = 0; i < p.png.size(); ++i) {
            const auto byte = static_cast<unsigned char>(p.png[i]);
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
            if (i % 64 == 63) out += '\n';
        }
        out += "}\\par\n";
    }
    return out;
}

namespace {

// A template needs no more markers than the scan region's two, for every band its block's
// two and one for each cell, and the scheme and the date in the title and on the pages; more
// would only be repeated for every record.
void LimitToBands(TemplateFiller& filler) {
    // With, say, 10 bands of 11 cells each, this allows 2 + 10 × 13 + 6 = 138 markers.
    filler.LimitMarkers(2 + ReportBands().size() * (2 + kReportCells) + 2 * 3);
}

// The records poured into a loaded template, and the pictures after them.
Result<std::string> FillReport(TemplateFiller& filler, const std::vector<ReportRecord>& records,
                               const std::vector<ReportPicture>& pictures,
                               const ReportFacts& facts) {
    // The scheme and date markers are filled once and are the same on every page.
    filler.CreateText("scheme", facts.scheme);
    filler.CreateText("date", facts.date);
    const auto& bands = ReportBands();
    std::vector<std::size_t> switches;
    // switches[i] belongs to bands[i]; the scan below relies on this shared order to find a band's
    // switch.
    for (const auto& band : bands) switches.push_back(filler.CreateSwitch(band));
    std::array<std::size_t, kReportCells> cells{};
    for (std::size_t i = 0; i < kReportCells; ++i)
        cells[i] = filler.CreateText("n" + std::to_string(i + 1));

    // The handler of each record: its band's switch alone on, its cells in n1..n11.
    auto scan = [&](std::size_t i) {
        const ReportRecord& record = records[i];
        // All switches go off first, so only the record's own band is emitted for it.
        for (std::size_t s : switches) filler.SetSwitch(s, false);
        const auto band = std::find_if(bands.begin(), bands.end(), [&](const std::string& b) {
            return SameBand(b, record.Band());
        });
        // A record whose band the template list does not know stops the whole fill with an error
        // rather than being skipped.
        if (band == bands.end()) {
            filler.Fail("неизвестная полоса отчета: " + std::string(record.Band()));
            return false;
        }
        filler.SetSwitch(switches[static_cast<std::size_t>(band - bands.begin())], true);
        // All cells are set for every record, so cells a record lacks take whatever Cell gives for
        // them instead of keeping the previous record's text.
        for (std::size_t c = 0; c < kReportCells; ++c) filler.SetText(cells[c], record.Cell(c));
        return true;
    };
    std::string document;
    if (!filler.Produce(records.size(), scan, document)) return Failure{filler.Error()};
    if (!pictures.empty()) {
        // Inside the document's outermost group, after everything else.
        const std::size_t end = document.rfind('}');
        if (end == std::string::npos) return Failure{"в шаблоне отчета нет конца документа"};
        document.insert(end, PicturesRtf(pictures));
    }
    return document;
}

}  // namespace

Result<std::string> FillReportTemplate(const std::vector<ReportRecord>& records,
                                       std::string_view rtf,
                                       const std::vector<ReportPicture>& pictures,
                                       const ReportFacts& facts) {
    TemplateFiller filler;
    // The marker limit is set before the template is read.
    LimitToBands(filler);
    if (!filler.SetTemplate(rtf)) return Failure{filler.Error()};
    return FillReport(filler, records, pictures, facts);
}

Result<void> WriteReportDocument(const std::vector<ReportRecord>& records,
                                 const fs::path& templateFile, const fs::path& output,
                                 const std::vector<ReportPicture>& pictures,
                                 const ReportFacts& facts) {
    TemplateFiller filler;
    LimitToBands(filler);
    if (!filler.LoadTemplate(templateFile)) return Failure{filler.Error()};
    const auto document = FillReport(filler, records, pictures, facts);
    if (!document) return Failure{document.error()};

    std::error_code ec;
    // Missing folders are created where possible. A failure here is ignored and surfaces as the
    // write failure below.
    if (output.has_parent_path()) fs::create_directories(output.parent_path(), ec);
    if (const WriteResult written = WriteFileReplacing(output, *document); !written)
        return Failure{WriteFailureText("не удалось записать отчет: ", output.string(), written)};
    return {};
}

ReportDocument PrintShortReport(const Workspace& ws, const CalcValues& values, ReportStream& report,
                                UserInterface& ui, const fs::path& output, AfterWriting after,
                                const ReportTypesetter* pdf) {
    ReportDocument doc;
    try {
        // Without an output name, a new file name in the reports folder is used, and the stream
        // records it as its output file.
        report.StartReportStream(output.empty() ? NewReportFileName(ReportsFolder(ws.state))
                                                : output);
        ReportHeading(ws, report);
        ReportResults(ws, values, report);
        // No wait window here, and no pictures: only the heading and results records.
        doc = Produce(report.Records(), ws.state, report.OutputFile(), ui, false, after, pdf);
    } catch (const std::exception& e) {
        doc.error = std::string("внутренняя ошибка: ") + e.what();
    }
    // Closed also after a failure: an open stream would let the next full report print
    // these records instead of calculating.
    report.Close();
    if (!doc.Ok()) ShowFailure(ui);
    return doc;
}

// Writes the records of the last calculation, which must still have its stream open. Pictures come
// from the `pictures` callback when one is set.
ReportDocument PrintFullReport(const Workspace& ws, const ReportStream& report, UserInterface& ui,
                               const fs::path& output, const ReportPictures& pictures,
                               AfterWriting after, const ReportTypesetter* pdf,
                               const ReportChapter* chapter) {
    ReportDocument doc;
    if (!report.IsOpen()) {
        doc.error = "расчет не произведен";
        return doc;
    }
    try {
        const fs::path file = output.empty() ? NewReportFileName(ReportsFolder(ws.state)) : output;
        std::vector<ReportPicture> all = pictures ? pictures(ws) : std::vector<ReportPicture>{};
        if (!chapter) {
            doc = Produce(report.Records(), ws.state, file, ui, true, after, pdf, all);
        } else {
            all.insert(all.end(), chapter->pictures.begin(), chapter->pictures.end());
            doc = Produce(WithChapter(report.Records(), chapter->at, chapter->records), ws.state,
                          file, ui, true, after, pdf, all);
        }
    } catch (const std::exception& e) {
        doc.error = std::string("внутренняя ошибка: ") + e.what();
    }
    // Every failure, including an exception thrown while writing, ends in the same message box.
    if (!doc.Ok()) ShowFailure(ui);
    return doc;
}

CalcValues StoredCalcValues(const Workspace& ws) {
    CalcValues v;
    const auto& rows = ws.scheme.Shem.rows;
    // Only sections with nonzero flow add to the total. With flows of 100 and 250, q_obsh is 350.
    // q_vent is 350 for natural draught and 385 for the other kinds.
    for (const auto& s : rows)
        if (s.Rash != 0) v.q_obsh += s.Rash;
    v.q_vent = IsNaturalKind(ws.state.calcKind) ? RoundDecimals(3, v.q_obsh)
                                                : RoundDecimals(3, 1.1L * v.q_obsh);
    // With no sections the losses stay at their default and only the flows are set.
    if (rows.empty()) return v;
    // The heads fall from the start head at the roots; the deepest fall is the main line.
    long double start = rows.front().napor1, lowest = rows.front().napor;
    for (const auto& s : rows) {
        start = std::max<long double>(start, s.napor1);
        lowest = std::min<long double>(lowest, s.napor);
    }
    // The losses are the highest start head minus the lowest remaining head. For example, 500 -
    // 120 = 380.
    v.Poter = RoundDecimals(3, start - lowest);
    return v;
}

}  // namespace kvilon
