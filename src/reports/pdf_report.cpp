/*
 * Lays out report records, styled by a template's look, into pages of placed text, rules, shaded
 * boxes and images, and writes those pages as PDF. BandsOf matches each record to its band once.
 * RunLayout then feeds the records in order to a Layout, which wraps text using the typesetter's
 * widths, breaks pages, repeats a table's header rows after a break, and adds pictures and tiled
 * drawings after the records. The running header and footer are added only in Finish, once the
 * page count is known. LayOutReport keeps every page in memory, while WritePdfReport hands each
 * page to the PDF document as soon as it is complete and adds the running lines to those pages by
 * index at the end.
 */
#include "reports/pdf_report.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "reports/rtf_filler.hpp"
#include "support/safe_file.hpp"
#include "support/text.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {

namespace fs = std::filesystem;

namespace {

// The template measures in twips, a twentieth of a point; multiplying by this gives points, so
// 1440 twips become 72 points.
constexpr double kTwip = 1.0 / 20;  // in points
// MeasureRow adds this twice, once above and once below, to every row's height.
constexpr double kCellPadding = 1;  // above and below a cell's text
// A 96-dpi pixel is 72/96 of a point. No picture is drawn larger than this per pixel, so none
// exceeds its screen size.
constexpr double kPixel = 0.75;     // a picture's pixel at 96 dpi
// A drawing is not made smaller than this share of its size on the screen: its 11-pixel
// labels stay above 6 points.
constexpr double kLegibleShare = 0.75;
// The most sheets a tiled drawing may take; Drawing shrinks its scale in 5% steps until columns
// times rows is at or below this.
constexpr int kMostSheets = 48;
// The colour used where a look gives none, and for every cell border.
constexpr Rgb kBlack{};

// One output line and its measured width in points; AlignedX needs the width to place the line.
struct Line {
    std::string text;
    double width = 0;
};

// Returns the index just past the code point that starts at pos, so a break never splits a UTF-8
// sequence. It relies on NextCodePoint moving pos forward.
std::size_t CodePointEnd(std::string_view s, std::size_t pos) {
    NextCodePoint(s, pos);
    return pos;
}

// A word wider than the line, in pieces that fit (at least one character each).
void BreakWord(std::string_view word, double width, const ReportFont& font,
               const ReportTypesetter& ts, std::vector<Line>& lines) {
    // Each pass makes one piece, measured as a whole substring rather than by summing characters.
    std::size_t start = 0;
    while (start < word.size()) {
        // The first code point is taken whatever its width, so every piece is non-empty and the
        // loop always advances.
        std::size_t end = CodePointEnd(word, start);
        double used = ts.TextWidth(font, word.substr(start, end - start));
        while (end < word.size()) {
            const std::size_t next = CodePointEnd(word, end);
            const double w = ts.TextWidth(font, word.substr(start, next - start));
            if (w > width) break;
            end = next;
            used = w;
        }
        // `used` is the measured width of exactly the text pushed.
        lines.push_back({std::string(word.substr(start, end - start)), used});
        start = end;
    }
}

// Wraps one line that has no newline into lines of at most `width` points, appending them to
// `lines`. It always appends at least one Line, even for empty input. Blanks after the last word
// are never emitted.
void WrapLine(std::string_view text, double width, const ReportFont& font,
              const ReportTypesetter& ts, std::vector<Line>& lines) {
    // Fast path: a line that fits is kept whole, blanks included.
    const double whole = ts.TextWidth(font, text);
    if (whole <= width) {
        lines.push_back({std::string(text), whole});
        return;
    }
    // Runs of blanks and of the rest; a line breaks at blanks, which it drops. Blanks
    // before the first word stay: they indent the text.
    const std::size_t first = lines.size();
    std::string line;
    double lineWidth = 0;
    // The run of blanks seen since the last word; it is emitted only if a word follows on the same
    // line.
    std::string_view blanks;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const bool blank = text[pos] == ' ';
        std::size_t end = pos;
        while (end < text.size() && (text[end] == ' ') == blank) ++end;
        const std::string_view run = text.substr(pos, end - pos);
        pos = end;
        if (blank) {
            blanks = run;
            continue;
        }
        // True only for the first word of the text, before anything has been output for it.
        const bool opening = line.empty() && lines.size() == first;
        // Blanks at the start of a wrapped continuation line are dropped; only the opening indent
        // is kept.
        double gap = blanks.empty() || (line.empty() && !opening) ? 0 : ts.TextWidth(font, blanks);
        const double wordWidth = ts.TextWidth(font, run);
        // The word does not fit after what the line holds, so the line is closed and the blanks
        // between them vanish at the break.
        if (!line.empty() && lineWidth + gap + wordWidth > width) {
            lines.push_back({line, lineWidth});
            line.clear();
            lineWidth = 0;
            gap = 0;
        }
        if (gap > 0) {
            line += blanks;
            lineWidth += gap;
        }
        blanks = {};
        // Even on a fresh line (or after the indent) the word is wider than the width.
        if (lineWidth + wordWidth > width) {
            // Too wide for a line of its own: broken where it must be.
            if (!line.empty() && line.find_first_not_of(' ') != std::string::npos)
                lines.push_back({line, lineWidth});
            std::vector<Line> pieces;
            BreakWord(run, width, font, ts, pieces);
            // Every piece but the last becomes a line. The last stays open so that following words
            // can join it.
            for (std::size_t i = 0; i + 1 < pieces.size(); ++i) lines.push_back(pieces[i]);
            line = pieces.back().text;
            lineWidth = pieces.back().width;
            continue;
        }
        line += run;
        lineWidth += wordWidth;
    }
    // Text made only of blanks and wider than the width still yields one empty Line, so the line
    // keeps its height.
    if (!line.empty() || lines.size() == first) lines.push_back({line, lineWidth});
}

// Splits at each '\n' and wraps each part on its own. Two newlines in a row give an empty line,
// and a trailing newline gives a final empty line.
std::vector<Line> Wrap(std::string_view text, double width, const ReportFont& font,
                       const ReportTypesetter& ts) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        // For the last part `end` is npos, and substr with a count of npos takes the rest of the
        // text.
        WrapLine(text.substr(start, end == std::string_view::npos ? end : end - start), width, font,
                 ts, lines);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// Half-points become points and letter spacing in twips becomes points; for example, 24
// half-points gives a 12-point font.
ReportFont FontOf(const TextLook& look) {
    return {look.family, look.halfPoints / 2.0, look.bold, look.letterSpacing * kTwip};
}

// Where the pieces of a running line or the title take their values from.
struct Running {
    const ReportFacts* facts = nullptr;
    int page = 0, pages = 0;
};

// Joins the pieces in order. A non-negative cell index is read from the record. Any other piece
// adds nothing when there is no record, or when its value is not one of the named kinds and is
// negative.
std::string Compose(const std::vector<TextPiece>& pieces, const ReportRecord* record,
                    const Running& running = {}) {
    std::string out;
    for (const TextPiece& p : pieces) {
        switch (p.cell) {
            case TextPiece::kLiteral:
                out += p.text;
                break;
            case TextPiece::kPageNumber:
                out += std::to_string(running.page);
                break;
            case TextPiece::kPageCount:
                out += std::to_string(running.pages);
                break;
            case TextPiece::kScheme:
                if (running.facts) out += running.facts->scheme;
                break;
            case TextPiece::kDate:
                if (running.facts) out += running.facts->date;
                break;
            default:
                if (record && p.cell >= 0) out += record->Cell(static_cast<std::size_t>(p.cell));
        }
    }
    return out;
}

// Returns the left x of a line `width` wide between left and right; for example, centring 100
// points between 72 and 540 gives 72 + (468 − 100)/2 = 256.
double AlignedX(TextAlign align, double left, double right, double width) {
    switch (align) {
        case TextAlign::Center:
            return left + (right - left - width) / 2;
        case TextAlign::Right:
            return right - width;
        case TextAlign::Left:
            break;
    }
    return left;
}

// Places content top-down, keeping a cursor y_ within the current page's margins, and appends
// pages to out_.pages. With a sink, out_.pages never holds more than the page being filled.
class Layout {
  public:
    // With a sink each page goes there once complete, and is not kept; its running lines go
    // to `running` at the end, when the number of pages is known, each with the number of
    // its page (from 0).
    using Sink = std::function<void(ReportPage&)>;
    using RunningSink = std::function<void(std::size_t, const ReportPage&)>;
    // Margins are converted from twips. Right stays at least 36 points past left and bottom at
    // least 72 below top, so even a degenerate page has room. NewPage opens the first page, so
    // Page() is valid from here on.
    Layout(const ReportLook& look, const ReportTypesetter& ts, const ReportFacts& facts,
           ReportPages& out, Sink sink = {}, RunningSink running = {})
        : look_(look),
          ts_(ts),
          facts_(facts),
          out_(out),
          sink_(std::move(sink)),
          running_(std::move(running)) {
        const PageLook& p = look.page;
        out_.width = p.width * kTwip;
        out_.height = p.height * kTwip;
        left_ = p.left * kTwip;
        // portraitRight_ keeps the portrait right margin for running lines after right_ has been
        // changed for a drawing.
        right_ = portraitRight_ = std::max(left_ + 36, (p.width - p.right) * kTwip);
        top_ = p.top * kTwip;
        bottom_ = std::max(top_ + 72, (p.height - p.bottom) * kTwip);
        NewPage();
    }

    // A row band becomes a table row. Any other band ends the current table, so the next row band
    // starts a new table with its own header rows. Only the last paragraph is told the next
    // record, for keep-with-next.
    void Record(const ReportRecord& record, const BandLook& band, const ReportRecord* next,
                const BandLook* nextBand) {
        if (band.isRow) {
            Row(record, band);
            return;
        }
        table_.clear();
        inTable_ = false;
        for (std::size_t i = 0; i < band.paragraphs.size(); ++i) {
            const Paragraph& p = band.paragraphs[i];
            const bool last = i + 1 == band.paragraphs.size();
            Para(p, &record, last && next ? next : nullptr, last ? nextBand : nullptr);
        }
    }

    // Each picture starts on a fresh page unless the current page is still empty, under its own
    // heading, centred and scaled to the width, the remaining height and kPixel. For example,
    // 800×600 pixels with 468×600 points of room gives min(0.75, 0.585, 1.0) = 0.585, so 468×351
    // points.
    void Pictures(const std::vector<ReportPicture>& pictures) {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const ReportPicture& pic = pictures[i];
            if (pic.width <= 0 || pic.height <= 0) continue;
            if (pic.drawing) {
                Drawing(pic, i);
                continue;
            }
            if (pic.png.empty()) continue;
            if (!PageEmpty()) NewPage();
            Para({PictureHeading(), {{pic.heading, TextPiece::kLiteral}}}, nullptr, nullptr,
                 nullptr);
            // Kept at least 1 so that a page already full still gives a positive scale.
            const double room = std::max(1.0, bottom_ - y_);
            const double scale =
                std::min({kPixel, (right_ - left_) / pic.width, room / pic.height});
            const double w = pic.width * scale, h = pic.height * scale;
            Page().images.push_back({left_ + (right_ - left_ - w) / 2, y_, w, h, i});
            y_ += h;
        }
        // Every picture is stored, including skipped ones, so the index i kept in each image stays
        // valid.
        out_.pictures = pictures;
    }

    // Bold 14 points, centred, with 6 points before and 12 after (120 and 240 twips).
    static TextLook PictureHeading() {
        TextLook heading;
        heading.bold = true;
        heading.halfPoints = 28;
        heading.align = TextAlign::Center;
        heading.spaceBefore = 120;
        heading.spaceAfter = 240;
        return heading;
    }

    // A drawing on landscape pages: fitted to one while it stays legible there, otherwise at
    // the smallest legible scale in sheets, row by row; each sheet says its place and scale.
    void Drawing(const ReportPicture& pic, std::size_t index) {
        // The portrait margins are saved and restored at the end, so only the drawing's sheets are
        // turned.
        const double right = right_, bottom = bottom_;
        // The right and bottom margins keep their distance from the page edge, measured along the
        // turned sides; for example, a 595×842 page with right edge 523 gets right edge 842 − 72 =
        // 770.
        right_ = out_.height - (out_.width - right);
        bottom_ = out_.width - (out_.height - bottom);
        landscape_ = true;
        // An empty page is turned rather than left blank in portrait.
        if (PageEmpty())
            Page().landscape = true;
        else
            NewPage();
        const Paragraph heading{PictureHeading(), {{pic.heading, TextPiece::kLiteral}}};
        TextLook noteLook;
        noteLook.halfPoints = 18;
        noteLook.align = TextAlign::Center;
        noteLook.spaceAfter = 120;
        const auto note = [&](std::string text) {
            return Paragraph{noteLook, {{std::move(text), TextPiece::kLiteral}}};
        };
        // The image top is set below the heading and a note measured on wide sample text, so the
        // image sits at the same height on every sheet.
        const double headed =
            top_ + HeightAtTop(heading) +
            HeightAtTop(note("Лист 99999 из 99999 (ряд 999, столбец 999). Масштаб 100 %"));
        const double roomW = right_ - left_, roomH = std::max(1.0, bottom_ - headed);
        const double w = pic.width, h = pic.height;
        const double fit = std::min({kPixel, roomW / w, roomH / h});
        // Legible means at least 0.5625 points per pixel (0.75 × 0.75).
        const bool whole = fit >= kPixel * kLegibleShare;
        double scale = whole ? fit : kPixel * kLegibleShare;
        // Sheets needed along one side. The 1e-9 keeps an exact fit from gaining a sheet through
        // rounding.
        const auto count = [&](double size, double room) {
            return static_cast<int>(std::ceil(size * scale / room - 1e-9));
        };
        // A network of thousands of sections would take hundreds of sheets: it is made
        // smaller until it takes no more than a report can sensibly hold.
        while (!whole && count(w, roomW) * count(h, roomH) > kMostSheets) scale *= 0.95;
        // The picture pixels one sheet shows: the whole drawing when it fits, otherwise what the
        // room holds at this scale.
        const double partW = whole ? w : roomW / scale, partH = whole ? h : roomH / scale;
        const int cols = static_cast<int>(std::ceil(w / partW - 1e-9));
        const int rows = static_cast<int>(std::ceil(h / partH - 1e-9));
        // The scale is shown relative to screen size, so 0.5625 prints as 75 %.
        const std::string scaleText =
            "Масштаб " + std::to_string(std::lround(scale / kPixel * 100)) + " %";
        // Sheets are numbered row by row. The first goes on the current page and each later one on
        // a new page.
        for (int r = 0, k = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c, ++k) {
                if (k > 0) NewPage();
                Para(heading, nullptr, nullptr, nullptr);
                // A drawing that fits on one sheet shows only its scale.
                const std::string sheet = whole ? ""
                                                : "Лист " + std::to_string(k + 1) + " из " +
                                                      std::to_string(cols * rows) + " (ряд " +
                                                      std::to_string(r + 1) + ", столбец " +
                                                      std::to_string(c + 1) + "). ";
                Para(note(sheet + scaleText), nullptr, nullptr, nullptr);
                const double px = c * partW, py = r * partH;
                // The last column and the last row take only the remainder of the drawing.
                const double pw = std::min(partW, w - px), ph = std::min(partH, h - py);
                const double dw = pw * scale, dh = ph * scale;
                // Only a whole drawing is centred. Sheets start at the left margin so that
                // neighbouring pieces line up.
                const double x = whole ? left_ + (roomW - dw) / 2 : left_;
                // Placed at the shared top, with the source rectangle px, py, pw, ph given in
                // picture pixels.
                Page().images.push_back({x, headed, dw, dh, index, px, py, pw, ph});
            }
        // The cursor is left at the foot so the page counts as used, and the next picture or
        // drawing opens a new page.
        y_ = bottom_;  // the sheet is the drawing's alone
        right_ = right;
        bottom_ = bottom;
        landscape_ = false;
    }

    // A paragraph's height at the top of a page, where it has no space before it.
    double HeightAtTop(const Paragraph& p) {
        const ReportFont font = FontOf(p.look);
        const auto lines = Wrap(Compose(p.text, nullptr), right_ - left_, font, ts_);
        return ts_.LineHeight(font) * static_cast<double>(lines.size()) + p.look.spaceAfter * kTwip;
    }

    // The running header and footer, once the number of pages is known.
    void Finish() {
        if (sink_) {
            Complete(out_.pages.back());
            out_.pages.clear();
            const int count = static_cast<int>(turned_.size());
            for (int i = 0; i < count && running_; ++i) {
                ReportPage lines;
                lines.landscape = turned_[static_cast<std::size_t>(i)];
                RunningLines(lines, i + 1, count);
                running_(static_cast<std::size_t>(i), lines);
            }
            return;
        }
        const int count = static_cast<int>(out_.pages.size());
        for (int i = 0; i < count; ++i)
            RunningLines(out_.pages[static_cast<std::size_t>(i)], i + 1, count);
    }

  private:
    // Always valid, because the constructor and NewPage keep at least one page.
    ReportPage& Page() { return out_.pages.back(); }
    // Nothing placed on the page yet, not even an empty line.
    bool PageEmpty() const { return y_ <= top_; }

    void RunningLines(ReportPage& page, int number, int count) {
        if (look_.header) RunningLine(page, *look_.header, number, count, true);
        if (look_.footer) RunningLine(page, *look_.footer, number, count, false);
    }

    // The orientation is recorded before hand-over, so that running lines can later be laid out
    // for it.
    void Complete(ReportPage& page) {
        turned_.push_back(page.landscape);
        sink_(page);
    }

    // In streaming mode, the page being left is handed to the sink and dropped before the next
    // page is opened.
    void NewPage() {
        if (sink_ && !out_.pages.empty()) {
            Complete(out_.pages.back());
            out_.pages.clear();
        }
        out_.pages.emplace_back();
        out_.pages.back().landscape = landscape_;
        y_ = top_;
    }

    // The header's first line sits headerY below the top. The footer is placed so its last line
    // ends footerY above the page's bottom. Both use the page's own orientation and never move the
    // cursor.
    void RunningLine(ReportPage& page, const Paragraph& p, int number, int count, bool header) {
        const ReportFont font = FontOf(p.look);
        const double lh = ts_.LineHeight(font), ascent = ts_.Ascent(font);
        const Running running{&facts_, number, count};
        const double pageHeight = page.landscape ? out_.width : out_.height;
        // The margins of the page's own orientation, whatever pages are being laid out now.
        const double right =
            page.landscape ? out_.height - (out_.width - portraitRight_) : portraitRight_;
        const std::vector<Line> lines =
            Wrap(Compose(p.text, nullptr, running), right - left_, font, ts_);
        const double height = lh * static_cast<double>(lines.size());
        double y =
            header ? look_.page.headerY * kTwip : pageHeight - look_.page.footerY * kTwip - height;
        const Rgb colour = p.look.colour.value_or(kBlack);
        for (const Line& l : lines) {
            page.texts.push_back(
                {AlignedX(p.look.align, left_, right, l.width), y + ascent, font, colour, l.text});
            y += lh;
        }
        if (p.look.bottomBorder > 0) {
            const double at = y + p.look.bottomBorderSpace * kTwip;
            page.lines.push_back({left_, at, right, at, p.look.bottomBorder * kTwip, colour});
        }
    }

    // The height of what a record puts first on a page, for a paragraph kept with it.
    double LeadingHeight(const ReportRecord& record, const BandLook& band) {
        if (band.isRow) return MeasureRow(record, band).height;
        if (band.paragraphs.empty()) return 0;
        const TextLook& look = band.paragraphs.front().look;
        return look.spaceBefore * kTwip + ts_.LineHeight(FontOf(look));
    }

    // The steps run in order: break for pageBefore, check keep-with-next, add space before
    // (skipped at a page top), place lines with a page break before any line that does not fit,
    // draw the optional rule, then add space after.
    void Para(const Paragraph& p, const ReportRecord* record, const ReportRecord* next,
              const BandLook* nextBand) {
        const ReportFont font = FontOf(p.look);
        const double lh = ts_.LineHeight(font), ascent = ts_.Ascent(font);
        const std::vector<Line> lines = Wrap(Compose(p.text, record), right_ - left_, font, ts_);
        const double before = p.look.spaceBefore * kTwip, after = p.look.spaceAfter * kTwip;
        if (p.look.pageBefore && !PageEmpty()) NewPage();
        // Moves the paragraph to a new page when it plus the start of the next record would
        // overflow the page. This is skipped on an empty page, where a break would gain nothing.
        if (p.look.keepNext && next && nextBand && !PageEmpty()) {
            const double own = before + lh * static_cast<double>(lines.size()) + after;
            if (y_ + own + LeadingHeight(*next, *nextBand) > bottom_) NewPage();
        }
        if (!PageEmpty()) y_ += before;
        const Rgb colour = p.look.colour.value_or(kBlack);
        for (const Line& l : lines) {
            // On an empty page a line is placed even if it does not fit, so an oversized line
            // cannot cause endless breaks.
            if (y_ + lh > bottom_ && !PageEmpty()) NewPage();
            // Empty lines take height but add no text.
            if (!l.text.empty())
                Page().texts.push_back({AlignedX(p.look.align, left_, right_, l.width), y_ + ascent,
                                        font, colour, l.text});
            y_ += lh;
        }
        if (p.look.bottomBorder > 0) {
            const double at = y_ + p.look.bottomBorderSpace * kTwip;
            Page().lines.push_back({left_, at, right_, at, p.look.bottomBorder * kTwip, colour});
        }
        y_ += after;
    }

    struct CellText {
        double x0 = 0, x1 = 0;
        ReportFont font;
        std::vector<Line> lines;
    };
    struct RowText {
        double height = 0;
        std::vector<CellText> cells;
    };

    // Cell right edges are offsets in twips from the band's left, not widths; for example, rights
    // of 1000 and 3000 give cells from 0 to 50 and from 50 to 150 points past left_. Text gets the
    // cell width less a gap on each side, at least 1 point. The row is as tall as its tallest cell
    // plus padding.
    RowText MeasureRow(const ReportRecord& record, const BandLook& band) {
        RowText row;
        const double gap = band.gap * kTwip;
        double edge = left_ + band.left * kTwip;
        for (const RowCell& cell : band.cells) {
            CellText c;
            c.x0 = edge;
            c.x1 = left_ + (band.left + cell.right) * kTwip;
            edge = c.x1;
            c.font = FontOf(cell.content.look);
            c.lines = Wrap(Compose(cell.content.text, &record),
                           std::max(1.0, c.x1 - c.x0 - 2 * gap), c.font, ts_);
            row.height =
                std::max(row.height, ts_.LineHeight(c.font) * static_cast<double>(c.lines.size()));
            row.cells.push_back(std::move(c));
        }
        row.height += 2 * kCellPadding;
        return row;
    }

    // Header rows are the header bands at the start of a table, up to its first body row. Rows are
    // never split. When a body row opens a new page, the header rows are drawn again above it.
    void Row(const ReportRecord& record, const BandLook& band) {
        if (!inTable_) {
            inTable_ = true;
            headerOpen_ = true;
            table_.clear();
        }
        // After the first body row, later header bands are drawn as ordinary rows and not
        // repeated.
        const bool isHeader = band.headerRow && headerOpen_;
        if (isHeader)
            table_.push_back({&record, &band});
        else
            headerOpen_ = false;
        const RowText row = MeasureRow(record, band);
        if (y_ + row.height > bottom_ && !PageEmpty()) {
            NewPage();
            if (!isHeader)
                for (const auto& [r, b] : table_) DrawRow(MeasureRow(*r, *b), *b);
        }
        DrawRow(row, band);
    }

    // Draws at the cursor: optional shading, text at the top after padding or centred vertically,
    // then each side's border at its width in twips, all in kBlack.
    void DrawRow(const RowText& row, const BandLook& band) {
        ReportPage& page = Page();
        const double gap = band.gap * kTwip;
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const CellText& c = row.cells[i];
            const RowCell& cell = band.cells[i];
            if (cell.shading)
                page.boxes.push_back({c.x0, y_, c.x1 - c.x0, row.height, *cell.shading});
            const double lh = ts_.LineHeight(c.font), ascent = ts_.Ascent(c.font);
            const double textHeight = lh * static_cast<double>(c.lines.size());
            double y = y_ + kCellPadding;
            if (cell.middle) y = y_ + (row.height - textHeight) / 2;
            const Rgb colour = cell.content.look.colour.value_or(kBlack);
            for (const Line& l : c.lines) {
                if (!l.text.empty())
                    page.texts.push_back(
                        {AlignedX(cell.content.look.align, c.x0 + gap, c.x1 - gap, l.width),
                         y + ascent, c.font, colour, l.text});
                y += lh;
            }
            const double top = y_, bottom = y_ + row.height;
            const auto& b = cell.borders;
            if (b[kTop]) page.lines.push_back({c.x0, top, c.x1, top, b[kTop] * kTwip, kBlack});
            if (b[kBottom])
                page.lines.push_back({c.x0, bottom, c.x1, bottom, b[kBottom] * kTwip, kBlack});
            if (b[kLeft]) page.lines.push_back({c.x0, top, c.x0, bottom, b[kLeft] * kTwip, kBlack});
            if (b[kRight])
                page.lines.push_back({c.x1, top, c.x1, bottom, b[kRight] * kTwip, kBlack});
        }
        // The cursor moves down by the row's full height, padding included.
        y_ += row.height;
    }

    const ReportLook& look_;
    const ReportTypesetter& ts_;
    const ReportFacts& facts_;
    ReportPages& out_;
    Sink sink_;
    RunningSink running_;
    // Filled by Complete; Finish uses it to give each page's running lines the right orientation.
    std::vector<bool> turned_;  // of each page given to the sink
    // Margins and cursor in points, for the orientation being laid out now.
    double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, y_ = 0, portraitRight_ = 0;
    // inTable_ is true while rows follow one another. headerOpen_ is true until the table's first
    // body row.
    bool inTable_ = false, headerOpen_ = false;
    bool landscape_ = false;  // the pages made now are turned
    // The header rows of the table being laid out.
    std::vector<std::pair<const ReportRecord*, const BandLook*>> table_;
};

}  // namespace

// Wraps text with the same rules as the report and returns only the lines, dropping their widths.
std::vector<std::string> WrapText(std::string_view utf8, double width, const ReportFont& font,
                                  const ReportTypesetter& typesetter) {
    std::vector<std::string> out;
    for (Line& l : Wrap(utf8, width, font, typesetter)) out.push_back(std::move(l.text));
    return out;
}

namespace {

// Each record's band, found once; a band of the stream the template leaves out shows
// nothing (none), as in the RTF document. Refused for a band of no stream.
Result<std::vector<const BandLook*>> BandsOf(const std::vector<ReportRecord>& records,
                                             const ReportLook& look) {
    // A null band means the record shows nothing and is skipped in layout.
    std::vector<const BandLook*> bands(records.size(), nullptr);
    const auto& known = ReportBands();
    // A few names over thousands of records: each looked up once.
    std::unordered_map<std::string_view, const BandLook*> named;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string_view name = records[i].Band();
        if (const auto it = named.find(name); it != named.end()) {
            bands[i] = it->second;
            continue;
        }
        // A null result is accepted only for a band name known to reports (compared without case).
        // An unknown name fails the whole report. Null results are remembered too.
        bands[i] = look.Band(name);
        if (!bands[i] && std::none_of(known.begin(), known.end(),
                                      [&](const std::string& b) { return EqualsNoCase(b, name); }))
            return Failure{"неизвестная полоса отчета: " + std::string(name)};
        named.emplace(name, bands[i]);
    }
    return bands;
}

// The layout of every record, then of the pictures: kept in `pages`, or each page to `sink`
// and its running lines to `running`.
void RunLayout(const std::vector<ReportRecord>& records, const std::vector<const BandLook*>& bands,
               const ReportLook& look, const std::vector<ReportPicture>& pictures,
               const ReportTypesetter& typesetter, const ReportFacts& facts, ReportPages& pages,
               Layout::Sink sink = {}, Layout::RunningSink running = {}) {
    // Reset, so output from an earlier call does not carry over.
    pages = {};
    // The title gets the scheme and date, but its page number and page count would read 0.
    pages.title = Compose(look.title, nullptr, {&facts});
    Layout layout(look, typesetter, facts, pages, std::move(sink), std::move(running));
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!bands[i]) continue;
        // The next record that is shown, skipping those with no band, so that keep-with-next looks
        // past hidden records.
        std::size_t n = i + 1;
        while (n < records.size() && !bands[n]) ++n;
        layout.Record(records[i], *bands[i], n < records.size() ? &records[n] : nullptr,
                      n < records.size() ? bands[n] : nullptr);
    }
    // Pictures always come after every record. Finish must come last, when the page count is
    // final.
    layout.Pictures(pictures);
    layout.Finish();
}

}  // namespace

// Keeps every page in memory; WritePdfReport streams instead.
Result<ReportPages> LayOutReport(const std::vector<ReportRecord>& records, const ReportLook& look,
                                 const std::vector<ReportPicture>& pictures,
                                 const ReportTypesetter& typesetter, const ReportFacts& facts) {
    const auto bands = BandsOf(records, look);
    if (!bands) return Failure{bands.error()};
    ReportPages pages;
    RunLayout(records, *bands, look, pictures, typesetter, facts, pages);
    return pages;
}

Result<std::string> ReportTypesetter::WritePdf(const ReportPages& pages) const {
    // The whole PDF is collected in one string through the writer callback.
    std::string pdf, why;
    auto document = StartPdf(
        pages.width, pages.height, pages.title, pages.pictures,
        [&](std::string_view bytes) { pdf += bytes; }, &why);
    if (!document) return Failure{why};
    for (const ReportPage& page : pages.pages) document->AddPage(page);
    const bool finished = document->Finish(&why);
    document.reset();  // nothing more into `pdf` once it is returned
    if (!finished) return Failure{why};
    return pdf;
}

// Compares the extension without regard to case, so "REPORT.PDF" counts.
bool IsPdfFile(const fs::path& file) {
    return EqualsNoCase(file.extension().string(), ".pdf");
}

// The steps run in order: require a typesetter, validate the template as the RTF path would, parse
// its look, and check the bands. All of this happens before the output file is touched, so a bad
// template or an unknown band leaves no file behind.
Result<void> WritePdfReport(const std::vector<ReportRecord>& records, const fs::path& templateFile,
                            const fs::path& output, const ReportTypesetter* typesetter,
                            const std::vector<ReportPicture>& pictures, const ReportFacts& facts) {
    if (!typesetter) return Failure{"отчет в PDF в этой сборке недоступен (собрана без Qt)"};
    // The template the RTF document would be made of, refused for the same faults.
    TemplateFiller filler;
    if (!filler.LoadTemplate(templateFile)) return Failure{filler.Error()};
    std::string rtf;
    {
        std::ifstream in(templateFile, std::ios::binary);
        // The template is read again as raw bytes, because ReadReportLook parses the RTF text
        // itself.
        rtf.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto read = ReadReportLook(rtf);
    if (!read) return Failure{read.error()};
    const ReportLook& look = *read;
    const auto found = BandsOf(records, look);
    if (!found) return Failure{found.error()};
    const std::vector<const BandLook*>& bands = *found;
    std::error_code ec;
    // Missing parent folders are created first; the error code is not consulted here.
    if (output.has_parent_path()) fs::create_directories(output.parent_path(), ec);
    // Laid out once into the document page by page, written to the file as it is made, so
    // that a report of thousands of pages is never held whole; the running lines, which
    // name the number of pages, are added to each page at the end.
    std::string why;
    // The callback's result says whether the PDF was finished; `write` receives the document's
    // bytes as they are made.
    const WriteResult written = WriteFileReplacing(output, [&](const PieceWriter& write) {
        ReportPages pages;
        std::unique_ptr<PdfDocument> document;
        bool failed = false;
        RunLayout(
            records, bands, look, pictures, *typesetter, facts, pages,
            [&](ReportPage& page) {
                // The size and the title are known before the first page is complete.
                if (!document && !failed) {
                    document = typesetter->StartPdf(pages.width, pages.height, pages.title,
                                                    pictures, write, &why);
                    failed = !document;
                }
                if (document) document->AddPage(page);
            },
            [&](std::size_t index, const ReportPage& lines) {
                // Running lines go to pages already written, addressed by their 0-based index.
                if (document) document->AddToPage(index, lines);
            });
        // Finish always hands over at least the last page, so a missing document here means
        // StartPdf failed and left its reason in `why`.
        return document && document->Finish(&why);
    });
    // The PDF writer's own message takes precedence over the file-writing failure text.
    if (!why.empty()) return Failure{why};
    if (!written)
        return Failure{WriteFailureText("не удалось записать отчет: ", output.string(), written)};
    return {};
}

}  // namespace kvilon
