#include "reports/pdf_report.hpp"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>

#include "reports/rtf_filler.hpp"
#include "support/safe_file.hpp"
#include "support/text.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {

namespace fs = std::filesystem;

namespace {

constexpr double kTwip = 1.0 / 20;  // in points
constexpr double kCellPadding = 1;  // above and below a cell's text
constexpr double kPixel = 0.75;     // a picture's pixel at 96 dpi
constexpr Rgb kBlack{};

bool Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

struct Line {
    std::string text;
    double width = 0;
};

std::size_t CodePointEnd(std::string_view s, std::size_t pos) {
    NextCodePoint(s, pos);
    return pos;
}

// A word wider than the line, in pieces that fit (at least one character each).
void BreakWord(std::string_view word, double width, const ReportFont& font,
               const ReportTypesetter& ts, std::vector<Line>& lines) {
    std::size_t start = 0;
    while (start < word.size()) {
        std::size_t end = CodePointEnd(word, start);
        double used = ts.TextWidth(font, word.substr(start, end - start));
        while (end < word.size()) {
            const std::size_t next = CodePointEnd(word, end);
            const double w = ts.TextWidth(font, word.substr(start, next - start));
            if (w > width) break;
            end = next;
            used = w;
        }
        lines.push_back({std::string(word.substr(start, end - start)), used});
        start = end;
    }
}

void WrapLine(std::string_view text, double width, const ReportFont& font,
              const ReportTypesetter& ts, std::vector<Line>& lines) {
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
        const bool opening = line.empty() && lines.size() == first;
        double gap = blanks.empty() || (line.empty() && !opening) ? 0 : ts.TextWidth(font, blanks);
        const double wordWidth = ts.TextWidth(font, run);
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
        if (lineWidth + wordWidth > width) {
            // Too wide for a line of its own: broken where it must be.
            if (!line.empty() && line.find_first_not_of(' ') != std::string::npos)
                lines.push_back({line, lineWidth});
            std::vector<Line> pieces;
            BreakWord(run, width, font, ts, pieces);
            for (std::size_t i = 0; i + 1 < pieces.size(); ++i) lines.push_back(pieces[i]);
            line = pieces.back().text;
            lineWidth = pieces.back().width;
            continue;
        }
        line += run;
        lineWidth += wordWidth;
    }
    if (!line.empty() || lines.size() == first) lines.push_back({line, lineWidth});
}

std::vector<Line> Wrap(std::string_view text, double width, const ReportFont& font,
                       const ReportTypesetter& ts) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        WrapLine(text.substr(start, end == std::string_view::npos ? end : end - start), width, font,
                 ts, lines);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

ReportFont FontOf(const TextLook& look) {
    return {look.family, look.halfPoints / 2.0, look.bold, look.letterSpacing * kTwip};
}

std::string Compose(const std::vector<TextPiece>& pieces, const ReportRecord* record,
                    int page = 0) {
    std::string out;
    for (const TextPiece& p : pieces) {
        if (p.cell == TextPiece::kLiteral)
            out += p.text;
        else if (p.cell == TextPiece::kPageNumber)
            out += std::to_string(page);
        else if (record)
            out += record->Cell(static_cast<std::size_t>(p.cell));
    }
    return out;
}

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

class Layout {
  public:
    Layout(const ReportLook& look, const ReportTypesetter& ts, ReportPages& out)
        : look_(look), ts_(ts), out_(out) {
        const PageLook& p = look.page;
        out_.width = p.width * kTwip;
        out_.height = p.height * kTwip;
        left_ = p.left * kTwip;
        right_ = std::max(left_ + 36, (p.width - p.right) * kTwip);
        top_ = p.top * kTwip;
        bottom_ = std::max(top_ + 72, (p.height - p.bottom) * kTwip);
        NewPage();
    }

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

    void Pictures(const std::vector<ReportPicture>& pictures) {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const ReportPicture& pic = pictures[i];
            if (pic.png.empty() || pic.width <= 0 || pic.height <= 0) continue;
            if (!PageEmpty()) NewPage();
            TextLook heading;
            heading.bold = true;
            heading.halfPoints = 28;
            heading.align = TextAlign::Center;
            heading.spaceBefore = 120;
            heading.spaceAfter = 240;
            Para({heading, {{pic.heading, TextPiece::kLiteral}}}, nullptr, nullptr, nullptr);
            const double room = std::max(1.0, bottom_ - y_);
            const double scale =
                std::min({kPixel, (right_ - left_) / pic.width, room / pic.height});
            const double w = pic.width * scale, h = pic.height * scale;
            Page().images.push_back({left_ + (right_ - left_ - w) / 2, y_, w, h, i});
            y_ += h;
        }
        out_.pictures = pictures;
    }

    // The running header and footer, once the number of pages is known.
    void Finish() {
        for (std::size_t i = 0; i < out_.pages.size(); ++i) {
            const int number = static_cast<int>(i + 1);
            ReportPage& page = out_.pages[i];
            if (look_.header) RunningLine(page, *look_.header, number, true);
            if (look_.footer) RunningLine(page, *look_.footer, number, false);
        }
    }

  private:
    ReportPage& Page() { return out_.pages.back(); }
    // Nothing placed on the page yet, not even an empty line.
    bool PageEmpty() const { return y_ <= top_; }

    void NewPage() {
        out_.pages.emplace_back();
        y_ = top_;
    }

    void RunningLine(ReportPage& page, const Paragraph& p, int number, bool header) {
        const ReportFont font = FontOf(p.look);
        const double lh = ts_.LineHeight(font), ascent = ts_.Ascent(font);
        const std::vector<Line> lines =
            Wrap(Compose(p.text, nullptr, number), right_ - left_, font, ts_);
        const double height = lh * static_cast<double>(lines.size());
        double y =
            header ? look_.page.headerY * kTwip : out_.height - look_.page.footerY * kTwip - height;
        const Rgb colour = p.look.colour.value_or(kBlack);
        for (const Line& l : lines) {
            page.texts.push_back(
                {AlignedX(p.look.align, left_, right_, l.width), y + ascent, font, colour, l.text});
            y += lh;
        }
        if (p.look.bottomBorder > 0) {
            const double at = y + p.look.bottomBorderSpace * kTwip;
            page.lines.push_back({left_, at, right_, at, p.look.bottomBorder * kTwip, colour});
        }
    }

    // The height of what a record puts first on a page, for a paragraph kept with it.
    double LeadingHeight(const ReportRecord& record, const BandLook& band) {
        if (band.isRow) return MeasureRow(record, band).height;
        if (band.paragraphs.empty()) return 0;
        const TextLook& look = band.paragraphs.front().look;
        return look.spaceBefore * kTwip + ts_.LineHeight(FontOf(look));
    }

    void Para(const Paragraph& p, const ReportRecord* record, const ReportRecord* next,
              const BandLook* nextBand) {
        const ReportFont font = FontOf(p.look);
        const double lh = ts_.LineHeight(font), ascent = ts_.Ascent(font);
        const std::vector<Line> lines = Wrap(Compose(p.text, record), right_ - left_, font, ts_);
        const double before = p.look.spaceBefore * kTwip, after = p.look.spaceAfter * kTwip;
        if (p.look.pageBefore && !PageEmpty()) NewPage();
        if (p.look.keepNext && next && nextBand && !PageEmpty()) {
            const double own = before + lh * static_cast<double>(lines.size()) + after;
            if (y_ + own + LeadingHeight(*next, *nextBand) > bottom_) NewPage();
        }
        if (!PageEmpty()) y_ += before;
        const Rgb colour = p.look.colour.value_or(kBlack);
        for (const Line& l : lines) {
            if (y_ + lh > bottom_ && !PageEmpty()) NewPage();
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

    void Row(const ReportRecord& record, const BandLook& band) {
        if (!inTable_) {
            inTable_ = true;
            headerOpen_ = true;
            table_.clear();
        }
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
        y_ += row.height;
    }

    const ReportLook& look_;
    const ReportTypesetter& ts_;
    ReportPages& out_;
    double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, y_ = 0;
    bool inTable_ = false, headerOpen_ = false;
    // The header rows of the table being laid out.
    std::vector<std::pair<const ReportRecord*, const BandLook*>> table_;
};

}  // namespace

std::vector<std::string> WrapText(std::string_view utf8, double width, const ReportFont& font,
                                  const ReportTypesetter& typesetter) {
    std::vector<std::string> out;
    for (Line& l : Wrap(utf8, width, font, typesetter)) out.push_back(std::move(l.text));
    return out;
}

bool LayOutReport(const std::vector<ReportRecord>& records, const ReportLook& look,
                  const std::vector<ReportPicture>& pictures, const ReportTypesetter& typesetter,
                  ReportPages& pages, std::string* error) {
    pages = {};
    pages.title = look.title;
    // Each record's band, found once; a band of the stream the template leaves out shows
    // nothing, as in the RTF document.
    std::vector<const BandLook*> bands(records.size(), nullptr);
    const auto& known = ReportBands();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string_view name = records[i].Band();
        bands[i] = look.Band(name);
        if (!bands[i] && std::none_of(known.begin(), known.end(),
                                      [&](const std::string& b) { return EqualsNoCase(b, name); }))
            return Fail(error, "неизвестная полоса отчета: " + std::string(name));
    }
    Layout layout(look, typesetter, pages);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!bands[i]) continue;
        std::size_t n = i + 1;
        while (n < records.size() && !bands[n]) ++n;
        layout.Record(records[i], *bands[i], n < records.size() ? &records[n] : nullptr,
                      n < records.size() ? bands[n] : nullptr);
    }
    layout.Pictures(pictures);
    layout.Finish();
    return true;
}

bool IsPdfFile(const fs::path& file) {
    return EqualsNoCase(file.extension().string(), ".pdf");
}

bool WritePdfReport(const std::vector<ReportRecord>& records, const fs::path& templateFile,
                    const fs::path& output, const ReportTypesetter* typesetter, std::string* error,
                    const std::vector<ReportPicture>& pictures) {
    if (!typesetter) return Fail(error, "отчет в PDF в этой сборке недоступен (собрана без Qt)");
    // The template the RTF document would be made of, refused for the same faults.
    TemplateFiller filler;
    if (!filler.LoadTemplate(templateFile)) return Fail(error, filler.Error());
    std::string rtf;
    {
        std::ifstream in(templateFile, std::ios::binary);
        rtf.assign(std::istreambuf_iterator<char>(in), {});
    }
    ReportLook look;
    if (!ReadReportLook(rtf, look, error)) return false;
    ReportPages pages;
    if (!LayOutReport(records, look, pictures, *typesetter, pages, error)) return false;
    std::string pdf;
    if (!typesetter->WritePdf(pages, pdf, error)) return false;
    std::error_code ec;
    if (output.has_parent_path()) fs::create_directories(output.parent_path(), ec);
    if (const WriteResult written = WriteFileReplacing(output, pdf); !written)
        return Fail(error,
                    WriteFailureText("не удалось записать отчет: ", output.string(), written));
    return true;
}

}  // namespace kvilon
