#pragma once
// The report as pages: the records laid out in the look of the template (text wrapped to
// the page or to a cell's column, rows as tall as their tallest cell, header rows repeated
// on each page a table runs over, the pictures each on a page of its own; a picture that can
// be drawn as lines on landscape pages, over as many as it needs to stay legible) as plain
// data that a painter draws. Distances in points from the page's top left corner.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reports/documents.hpp"
#include "reports/report_look.hpp"
#include "support/report_stream.hpp"
#include "support/safe_file.hpp"

namespace kvilon {

struct ReportFont {
    FontFamily family = FontFamily::Serif;
    double points = 12;
    bool bold = false;
    double letterSpacing = 0;  // points added after each character
    bool operator==(const ReportFont&) const = default;
};

struct PageText {
    double x = 0, baseline = 0;
    ReportFont font;
    Rgb colour;
    std::string text;
};

struct PageBox {
    double x = 0, y = 0, width = 0, height = 0;
    Rgb fill;
};

struct PageLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0.5;
    Rgb colour;
};

struct PageImage {
    double x = 0, y = 0, width = 0, height = 0;
    std::size_t picture = 0;  // index into ReportPages::pictures
    // The part of the picture shown, in its pixels at 96 dpi; an empty one: the whole.
    double partX = 0, partY = 0, partWidth = 0, partHeight = 0;
};

struct ReportPage {
    bool landscape = false;      // turned: the width and the height of ReportPages swap
    std::vector<PageBox> boxes;  // drawn first
    std::vector<PageText> texts;
    std::vector<PageLine> lines;
    std::vector<PageImage> images;
};

struct ReportPages {
    double width = 0, height = 0;
    std::string title;
    std::vector<ReportPage> pages;
    std::vector<ReportPicture> pictures;
};

// A PDF made page by page: a long report's pages are painted as they are laid out, not all
// kept until the end.
class PdfDocument {
  public:
    virtual ~PdfDocument() = default;
    virtual void AddPage(const ReportPage& page) = 0;
    // More drawn over a page added before (its running lines, once the number of pages is
    // known); `index` counts the pages from 0.
    virtual void AddToPage(std::size_t index, const ReportPage& more) = 0;
    // The document's last bytes written; false, with the reason in `error`, when it could not
    // be made.
    virtual bool Finish(std::string* error = nullptr) = 0;
};

// What only a painter knows: the size of text in its fonts, and how pages become a PDF.
class ReportTypesetter {
  public:
    virtual ~ReportTypesetter() = default;
    virtual double TextWidth(const ReportFont& font, std::string_view utf8) const = 0;
    // From one baseline to the next, and from a line's top to its baseline.
    virtual double LineHeight(const ReportFont& font) const = 0;
    virtual double Ascent(const ReportFont& font) const = 0;
    // A document of `width` by `height` points (turned where a page says so) with its title
    // and the pictures its pages show, its bytes given to `out` as they are made; none, with
    // the reason in `error`, when it cannot begin.
    virtual std::unique_ptr<PdfDocument> StartPdf(double width, double height,
                                                  const std::string& title,
                                                  const std::vector<ReportPicture>& pictures,
                                                  PieceWriter out,
                                                  std::string* error = nullptr) const = 0;
    // The PDF of pages laid out beforehand.
    Result<std::string> WritePdf(const ReportPages& pages) const;
};

// Breaks text into lines no wider than `width`: at blanks where it can, inside a word too
// long for a line, and at every line break.
std::vector<std::string> WrapText(std::string_view utf8, double width, const ReportFont& font,
                                  const ReportTypesetter& typesetter);

// Lays the records out. A band the template lacks shows nothing, as in the RTF document;
// refused when a record's band is not one of the eighteen.
Result<ReportPages> LayOutReport(const std::vector<ReportRecord>& records, const ReportLook& look,
                                 const std::vector<ReportPicture>& pictures,
                                 const ReportTypesetter& typesetter, const ReportFacts& facts = {});

// A report document is a PDF when its name ends in ".pdf", in any case.
bool IsPdfFile(const std::filesystem::path& file);

// The records through the template's look into a PDF file at `output`, which replaces an
// old one only once it is complete. Refused when the template is missing or damaged, a band
// is unknown, there is no typesetter (a build without Qt) or the file cannot be written.
Result<void> WritePdfReport(const std::vector<ReportRecord>& records,
                            const std::filesystem::path& templateFile,
                            const std::filesystem::path& output, const ReportTypesetter* typesetter,
                            const std::vector<ReportPicture>& pictures = {},
                            const ReportFacts& facts = {});

}  // namespace kvilon
