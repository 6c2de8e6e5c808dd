#pragma once
// The look of a report as the template blank.rtf gives it, read for documents that are not
// RTF: the page and its margins, the running header and footer, and for each band of the
// scan region either a paragraph or a table row with its cells. Only the part of RTF the
// template uses is read; whatever else it holds is passed over.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"

namespace kvilon {

enum class TextAlign { Left, Center, Right };
enum class FontFamily { Serif, Sans, Mono };

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// Character and paragraph formatting; distances in twips.
struct TextLook {
    FontFamily family = FontFamily::Serif;
    int halfPoints = 24;  // \fs
    bool bold = false;
    TextAlign align = TextAlign::Left;
    int spaceBefore = 0, spaceAfter = 0;
    int letterSpacing = 0;  // \expndtw
    bool keepNext = false;
    bool pageBefore = false;
    std::optional<Rgb> colour;  // none: black
    int bottomBorder = 0;       // width of the line under the paragraph; 0 for none
    int bottomBorderSpace = 0;  // \brsp
    bool operator==(const TextLook&) const = default;
};

// A stretch of literal text (UTF-8), a cell of the record (0 for n1), the page number, the
// number of pages, or the scheme's file name and the date (the markers <<scheme>>, <<date>>).
struct TextPiece {
    static constexpr int kLiteral = -1, kPageNumber = -2, kPageCount = -3, kScheme = -4, kDate = -5;
    std::string text;
    int cell = kLiteral;
    bool operator==(const TextPiece&) const = default;
};

struct Paragraph {
    TextLook look;
    std::vector<TextPiece> text;
};

enum BorderSide { kTop, kLeft, kBottom, kRight };

struct RowCell {
    int right = 0;                 // \cellx: the right edge from the row's origin
    std::optional<Rgb> shading;    // \clcbpat
    std::array<int, 4> borders{};  // line widths by BorderSide; 0 for none
    bool middle = false;           // \clvertalc
    Paragraph content;
};

struct BandLook {
    std::string name;  // lower case
    bool isRow = false;
    std::vector<Paragraph> paragraphs;  // of a paragraph band
    // Of a row band.
    std::vector<RowCell> cells;
    bool headerRow = false;  // \trhdr: repeated on each page the table runs over
    int gap = 0;             // \trgaph: half the space between cells
    int left = 0;            // \trleft
};

struct PageLook {
    // A4 and the margins RTF assumes when the template names none.
    int width = 11906, height = 16838;
    int left = 1800, right = 1800, top = 1440, bottom = 1440;
    int headerY = 720, footerY = 720;
};

struct ReportLook {
    PageLook page;
    std::vector<TextPiece> title;  // \info\title
    std::optional<Paragraph> header, footer;
    std::vector<BandLook> bands;

    const BandLook* Band(std::string_view name) const;
};

// Refused when the text is no RTF, its groups do not close, a band does not end or a band's
// row has no cells.
Result<ReportLook> ReadReportLook(std::string_view rtf);

}  // namespace kvilon
