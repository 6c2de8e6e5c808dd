#pragma once
// Report documents: the record stream poured into the template blank.rtf of the program
// folder, written as an RTF document and opened with its application.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calculation/pipeline.hpp"
#include "support/report_stream.hpp"
#include "support/result.hpp"
#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

inline constexpr const char* kReportFailure = "|Не могу создать отчет !|";
inline constexpr const char* kReportWait = "Запись результатов расчета...";

class ReportTypesetter;

// The template the program folder holds.
std::filesystem::path ReportTemplate(const std::filesystem::path& programFolder);
// The template a report is made of: the user's own copy in the user's data folder, so that
// it can be adapted without writing to the program's folder, else the program's.
std::filesystem::path ReportTemplate(const WorkspaceState& state);

// What a report says of itself on every page and in its title: the scheme's file name and
// the day it was written ("14.12.2026"). The template shows them where it has the markers
// <<scheme>> and <<date>>.
struct ReportFacts {
    std::string scheme, date;
};
ReportFacts ReportFactsOf(const WorkspaceState& state);
std::string ReportDate(std::chrono::system_clock::time_point when);

// What draws a picture as lines and text: known only to the painter that made it and to the
// PDF typesetter of the same module.
struct ReportDrawing {
    virtual ~ReportDrawing() = default;
};

// A picture at the end of the full report, on a page of its own under its heading.
struct ReportPicture {
    std::string heading;
    std::string png;            // the PNG file's bytes
    int width = 0, height = 0;  // its size on the screen: pixels at 96 dpi
    // The PNG's pixels per inch at that size; more than 96 for print.
    double dpi = 96;
    // A PDF draws this rather than the PNG, on landscape pages, over several when large.
    std::shared_ptr<const ReportDrawing> drawing{};
    // Paints the PNG when a document needs it and `png` is empty (a PDF with the drawing
    // does not).
    std::function<std::string()> makePng{};
};
// The pictures with their PNG painted where a document of that kind shows it.
std::vector<ReportPicture> WithPng(std::vector<ReportPicture> pictures, bool pdf);
// Made by whoever can paint (the window, kvilon-calc) from the calculated tables.
using ReportPictures = std::function<std::vector<ReportPicture>(const Workspace&)>;

// The RTF of the pictures: each on a new page, fitted to the page's width and height.
std::string PicturesRtf(const std::vector<ReportPicture>& pictures);

// Writes the records through the template into `output`, creating its folder when
// missing. The document replaces an old one only once it is complete. Refused when the
// template is missing or damaged, a record's band is not one of the eighteen, or the file
// cannot be written.
Result<void> WriteReportDocument(const std::vector<ReportRecord>& records,
                                 const std::filesystem::path& templateFile,
                                 const std::filesystem::path& output,
                                 const std::vector<ReportPicture>& pictures = {},
                                 const ReportFacts& facts = {});

// The same document's text from the template's text, without files.
Result<std::string> FillReportTemplate(const std::vector<ReportRecord>& records,
                                       std::string_view rtf,
                                       const std::vector<ReportPicture>& pictures = {},
                                       const ReportFacts& facts = {});

struct ReportDocument {
    std::filesystem::path file;  // the document written; empty when none was
    std::string error;           // why it failed; empty on success
    bool opened = false;         // an application showed it
    bool Ok() const { return error.empty(); }
};

// A document written that no application opens is no failure: the user is told where it is
// and may open its folder (the first button).
std::string ReportNotOpenedText(const std::filesystem::path& file);
inline const Buttons kReportNotOpenedButtons{"   Открыть папку   ", "      Ок      "};

// What becomes of a document written: opened for the user ("Печать"), or kept where it was
// written ("Сохранить отчет как…").
enum class AfterWriting { Open, Keep };

// "Печать": the heading and input part and the results part of the calculation kind,
// built from the tables as they are, written to `output` or to a new TEMP/_otN.rtf of the
// program folder, and opened. Discards the calculation's stream and leaves the stream
// closed, so that the next full report calculates again. A failure shows
// "|Не могу создать отчет !|".
// An `output` named *.pdf is written as PDF by `pdf` (see pdf_report.hpp).
ReportDocument PrintShortReport(const Workspace& ws, const CalcValues& values, ReportStream& report,
                                UserInterface& ui, const std::filesystem::path& output = {},
                                AfterWriting after = AfterWriting::Open,
                                const ReportTypesetter* pdf = nullptr);

// What a solve adds to the full report: its chapter, put in before record `at` (after the
// results), and its chart among the pictures at the end.
struct ReportChapter {
    std::size_t at = 0;
    std::vector<ReportRecord> records;  // views into the chapter's own stream
    std::vector<ReportPicture> pictures;
};

// "Печать расчета": writes the stream a calculation left open (its reports a
// CalculationReports, so that the run wrote the whole report) to `output` or to a new
// TEMP/_otN.rtf and opens it. The stream stays open: another call writes the same records
// into the next file. A failure to produce the document shows "|Не могу создать отчет !|";
// without an open stream (the caller calculates first, and a calculation that stopped has
// already said why) there is no document and no message.
// `pictures`, when given, adds the network diagram and the pressure profile at the end.
ReportDocument PrintFullReport(const Workspace& ws, const ReportStream& report, UserInterface& ui,
                               const std::filesystem::path& output = {},
                               const ReportPictures& pictures = {},
                               AfterWriting after = AfterWriting::Open,
                               const ReportTypesetter* pdf = nullptr,
                               const ReportChapter* chapter = nullptr);

// The working values a report needs as the stored tables give them after a calculation:
// q_vent from the flows, Poter from the heads of the sections.
CalcValues StoredCalcValues(const Workspace& ws);

}  // namespace kvilon
