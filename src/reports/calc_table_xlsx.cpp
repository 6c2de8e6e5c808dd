/*
 * Builds an Excel workbook of the current scheme with libxlsxwriter and writes it over the target
 * file. WriteCalcTableXlsx creates a scratch folder and a Book that holds the workbook, its header
 * format and a cache of cell formats. It then has WriteCalcSheet and WriteResistancesSheet add
 * their sheets, each fitting column widths through Widths and setting the print layout. Closing
 * the workbook writes it inside the scratch folder, and only those finished bytes are passed to
 * WriteFileReplacing. The destructor of the scratch folder removes it on every return path.
 */
#include "reports/calc_table_xlsx.hpp"

#include <stdlib.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/calc_table_columns.hpp"
#include "workspace/calc_table_rules.hpp"

namespace kvilon {

namespace {

namespace fs = std::filesystem;

constexpr lxw_color_t kGreen = 0x008000;
constexpr lxw_color_t kRed = 0xFF0000;
constexpr lxw_color_t kYellow = 0xFFFF00;
constexpr double kMaxColumnWidth = 60;

// A folder of its own for the library's file, removed with everything in it.
class ScratchFolder {
  public:
    // mkdtemp replaces the trailing XXXXXX of the name in place, which is why the writable data()
    // buffer is passed. If it fails, path_ stays empty and errno holds the reason, which the
    // caller reports.
    ScratchFolder() {
        std::string name = (fs::temp_directory_path() / "kvilon-xlsx-XXXXXX").string();
        if (::mkdtemp(name.data())) path_ = name;
    }
    // Removal goes through an error_code so that a destructor never throws; whatever the library
    // left in the folder goes with it.
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// "0.000" for three decimals; "0" for none.
std::string NumberFormat(int decimals) {
    // For decimals of 0 or less the result is "General"; for 2 it is "0.00". Negative counts fall
    // into the "General" branch, so they never reach the string constructor.
    return decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "General";
}

// Column widths in characters, grown to the longest text written.
class Widths {
  public:
    // One width per sheet column, starting at 0. Every later Fit must use a column below this
    // count, because chars_ is indexed without a check.
    explicit Widths(std::size_t columns) : chars_(columns, 0) {}
    void Fit(std::size_t column, std::size_t chars) {
        // Only grows: the final width comes from the longest text reported for the column.
        chars_[column] = std::max(chars_[column], chars);
    }
    void Apply(lxw_worksheet* sheet) const {
        // Each width gets two characters of margin and is capped at kMaxColumnWidth. So 10
        // characters become 12, while 70 become 60.
        for (std::size_t c = 0; c < chars_.size(); ++c)
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::min(kMaxColumnWidth, static_cast<double>(chars_[c]) + 2),
                                 nullptr);
    }

  private:
    std::vector<std::size_t> chars_;
};

std::size_t Chars(const std::string& utf8) {
    return CharCount(utf8);
}

// The open workbook together with the formats the sheets share, so that equal cells reuse one
// format object instead of adding one per cell.
struct Book {
    // Null when workbook_new_opt failed; the caller checks this before any other use.
    lxw_workbook* book;
    // Bold, wrapped, centred, filled and bordered: the format of the first row of both sheets.
    lxw_format* header;
    // Looks up (decimals, fill, font) in the cache with a linear search and only adds a workbook
    // format on a miss. A zero fill or font leaves that property unset, so 0 means "none" rather
    // than black.
    lxw_format* Format(int decimals, lxw_color_t fill, lxw_color_t font) {
        const auto key = std::make_tuple(decimals, fill, font);
        for (const auto& [k, f] : formats)
            if (k == key) return f;
        lxw_format* f = workbook_add_format(book);
        format_set_num_format(f, NumberFormat(decimals).c_str());
        if (fill) format_set_bg_color(f, fill);
        if (font) format_set_font_color(f, font);
        formats.emplace_back(key, f);
        return f;
    }
    // Every format made so far with its key, in creation order.
    std::vector<std::pair<std::tuple<int, lxw_color_t, lxw_color_t>, lxw_format*>> formats;
};

// Normal, and any value not listed, gives 0, which Book::Format reads as no fill.
lxw_color_t Fill(CellColour colour) {
    switch (colour) {
        case CellColour::Yellow:
            return kYellow;
        case CellColour::Red:
            return kRed;
        case CellColour::Normal:
            break;
    }
    return 0;
}

// The number as the table shows it: rounded to the report's decimals where the report prints
// the column, in full otherwise.
double Shown(const ShemColumn& column, double value) {
    // Columns the report does not print keep full precision. For the others the value is rounded,
    // so a 3-decimal column holds 1.2346 as 1.235 and the cell equals the printed table.
    if (column.report == ShemColumn::Report::None) return value;
    return static_cast<double>(RoundDecimals(column.decimals, value));
}

// Printed across the page's width, landscape, the header on every page.
void PrintLayout(lxw_worksheet* sheet) {
    constexpr uint8_t kA4 = 9;
    // worksheet_set_paper takes the library's paper index; 9 is its A4 code.
    worksheet_set_paper(sheet, kA4);
    worksheet_set_landscape(sheet);
    // One page wide and 0 for height, meaning as many pages tall as the rows need.
    worksheet_fit_to_pages(sheet, 1, 0);
    // Row 0, the header, repeats at the top of every printed page.
    worksheet_repeat_rows(sheet, 0, 0);
}

// Writes only the columns visible for the calculation kind. Sheet column k corresponds to
// visible[k], and each scheme row r goes to sheet row r + 1 under the header.
void WriteCalcSheet(Book& b, const Workspace& ws) {
    lxw_worksheet* sheet = workbook_add_worksheet(b.book, kCalcSheetName);
    const int kind = ws.state.calcKind;
    const auto& columns = CalcTableColumnList();
    const auto visible = VisibleCalcColumns(kind);
    const auto& shem = ws.scheme.Shem;
    Widths widths(visible.size());
    for (std::size_t k = 0; k < visible.size(); ++k) {
        const std::string title = OneLineColumnTitle(static_cast<std::size_t>(visible[k]));
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(k), title.c_str(), b.header);
        // The header wraps, so a long title counts as at most 12 characters and does not widen its
        // column by itself.
        widths.Fit(k, std::min<std::size_t>(Chars(title), 12));
    }
    worksheet_set_row(sheet, 0, 45, nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    PrintLayout(sheet);
    for (std::size_t r = 0; r < shem.Size(); ++r) {
        const ShemRecord& s = shem.rows[r];
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (std::size_t k = 0; k < visible.size(); ++k) {
            const auto col = static_cast<lxw_col_t>(k);
            const ShemColumn& column = columns.at(static_cast<std::size_t>(visible[k]));
            // A visible column with no field is the sufficiency verdict. It is written only when
            // SufficiencyOf gives one: green text when enough, red otherwise.
            if (!column.field) {
                if (const auto sufficiency = SufficiencyOf(kind, s)) {
                    worksheet_write_string(sheet, row, col, sufficiency->text.c_str(),
                                           b.Format(0, 0, sufficiency->enough ? kGreen : kRed));
                    widths.Fit(k, Chars(sufficiency->text));
                }
                continue;
            }
            // The value is read through the field's index in Shem, so the column list and the
            // record table must agree on field names.
            const FieldValue value = Table<ShemRecord>::GetField(
                s, static_cast<std::size_t>(shem.FieldIndex(column.field)));
            if (const auto* text = std::get_if<std::string>(&value)) {
                worksheet_write_string(sheet, row, col, text->c_str(), nullptr);
                widths.Fit(k, Chars(*text));
                continue;
            }
            // Values that WithoutMeaning rejects for this row leave the cell empty rather than
            // writing a number.
            if (WithoutMeaning(s, column.field)) continue;
            const double number = Shown(column, std::holds_alternative<std::int32_t>(value)
                                                    ? std::get<std::int32_t>(value)
                                                    : std::get<double>(value));
            CellColour colour = CellColour::Normal;
            // Only the napor and grav_p columns carry colour marks, each decided by its own rule
            // for the kind; all other numbers stay unfilled.
            if (std::string_view(column.field) == "napor") colour = NaporCellColour(kind, s);
            if (std::string_view(column.field) == "grav_p") colour = GravCellColour(kind, s);
            worksheet_write_number(sheet, row, col, number,
                                   b.Format(column.decimals, Fill(colour), 0));
            // The width estimate formats the number the way the cell shows it. With 3 decimals,
            // 12.5 becomes "12.500", which is 6 characters. Columns without decimals use default
            // formatting with 6 significant digits.
            std::ostringstream shown;
            shown.precision(column.decimals > 0 ? column.decimals : 6);
            if (column.decimals > 0) shown << std::fixed;
            shown << number;
            widths.Fit(k, shown.str().size());
        }
    }
    // Widths are applied after all rows, once the longest text of each column is known.
    widths.Apply(sheet);
}

// One row per Mest record in four columns: section number, code, name and coefficient.
void WriteResistancesSheet(Book& b, const Workspace& ws) {
    lxw_worksheet* sheet = workbook_add_worksheet(b.book, kResistancesSheetName);
    const char* titles[] = {"№ участка", "Код", "Местное сопротивление",
                            "Коэф. местного сопротивления"};
    Widths widths(std::size(titles));
    for (std::size_t k = 0; k < std::size(titles); ++k) {
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(k), titles[k], b.header);
        widths.Fit(k, std::min<std::size_t>(Chars(titles[k]), 12));
    }
    worksheet_freeze_panes(sheet, 1, 0);
    PrintLayout(sheet);
    constexpr int kEpsDecimals = 3;
    // The coefficient is rounded to three decimals and shown with the "0.000" format, so 0.5
    // displays as 0.500.
    lxw_format* eps = b.Format(kEpsDecimals, 0, 0);
    const auto& mest = ws.scheme.Mest;
    for (std::size_t r = 0; r < mest.Size(); ++r) {
        const MestRecord& m = mest.rows[r];
        const auto row = static_cast<lxw_row_t>(r + 1);
        worksheet_write_number(sheet, row, 0, m.N_uch, nullptr);
        worksheet_write_number(sheet, row, 1, m.cod, nullptr);
        worksheet_write_string(sheet, row, 2, m.name.c_str(), nullptr);
        worksheet_write_number(sheet, row, 3,
                               static_cast<double>(RoundDecimals(kEpsDecimals, m.eps)), eps);
        // Only the number, name and coefficient columns grow from data. The code column keeps its
        // header width, and the coefficient column counts as 8 characters.
        widths.Fit(0, std::to_string(m.N_uch).size());
        widths.Fit(2, Chars(m.name));
        widths.Fit(3, 8);
    }
    widths.Apply(sheet);
}

}  // namespace

// The workbook is built completely in the scratch folder before the target is touched, so a
// failure along the way leaves `file` as it was.
WriteResult WriteCalcTableXlsx(const Workspace& ws, const fs::path& file) {
    ScratchFolder scratch;
    if (scratch.Path().empty()) return WriteResult::Error(errno);
    const fs::path made = scratch.Path() / "table.xlsx";
    lxw_workbook_options options{};
    const std::string tmpdir = scratch.Path().string();
    // The library's own temporary files go into the same scratch folder, and the destructor
    // removes them with it.
    options.tmpdir = const_cast<char*>(tmpdir.c_str());
    // The Book starts with an empty format cache. A null workbook is reported as ENOMEM.
    Book b{workbook_new_opt(made.c_str(), &options), nullptr, {}};
    if (!b.book) return WriteResult::Error(ENOMEM);
    b.header = workbook_add_format(b.book);
    format_set_bold(b.header);
    format_set_text_wrap(b.header);
    format_set_align(b.header, LXW_ALIGN_CENTER);
    format_set_align(b.header, LXW_ALIGN_VERTICAL_CENTER);
    format_set_bg_color(b.header, 0xE1E1E1);
    format_set_border(b.header, LXW_BORDER_THIN);
    // The document is the scheme's table: its file name as the title.
    const std::string scheme = ws.state.currentSchemeFile.empty()
                                   ? std::string()
                                   : fs::path(ws.state.currentSchemeFile).filename().string();
    // With no scheme file loaded, the sheet name serves as the title instead.
    const std::string title = scheme.empty() ? std::string(kCalcSheetName) : scheme;
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(title.c_str());
    workbook_set_properties(b.book, &properties);
    // Sheet order follows call order: the calculation table first, then the resistances.
    WriteCalcSheet(b, ws);
    WriteResistancesSheet(b, ws);
    // The library's own failures are of its scratch file: a full or failing disk.
    if (workbook_close(b.book) != LXW_NO_ERROR) return WriteResult::Error(EIO);
    // The finished file is read whole and handed to WriteFileReplacing, which decides how `file`
    // is replaced.
    std::ifstream in(made, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return WriteResult::Error(EIO);
    return WriteFileReplacing(file, bytes);
}

}  // namespace kvilon
