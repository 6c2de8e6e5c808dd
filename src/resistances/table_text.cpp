/*
 * Turns a NumberTable's numbers into lines of text, in two layouts: plain columns and tables ruled
 * with dashes. Every layout skips the first hiddenColumns columns of each row. When lastAtLeast is
 * set, a grid's last row and a ruled curve's last argument are marked with ">=". Plain rows come
 * from PlainRow, which joins a padded label and six-wide cells in their shortest form. Ruled
 * layouts right-align numbers printed with at least one decimal and size their dashed rules to the
 * lines they enclose. Each function returns a vector of lines, and Join concatenates such vectors
 * in order into one text.
 */
#include "resistances/table_text.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "support/numbers.hpp"

namespace kvilon {

namespace {

// Width in characters: a Cyrillic letter is two bytes of UTF-8 and one column.
std::size_t Columns(const std::string& s) {
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so "alf" gives 3 and a
    // three-letter Cyrillic word of six bytes also gives 3.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Left-padded to `width`, with at least one blank before a wider text.
std::string Cell(const std::string& s, std::size_t width = 6) {
    // Measures bytes, not columns: "0.3" gets three blanks to make 6, "-21.4" gets one, and a
    // seven-character number still gets one blank so neighbouring cells never touch.
    return std::string(s.size() < width ? width - s.size() : 1, ' ') + s;
}

// Pads a row label to 10 columns as counted by Columns, so Cyrillic labels line up with Latin
// ones; a label of 10 or more columns gets a single trailing blank.
std::string Label(const std::string& s) {
    const std::size_t n = Columns(s);
    return s + std::string(n < 10 ? 10 - n : 1, ' ');
}

// Prints values from index `from` to the end of the span; callers cut the span at the end of the
// piece they want, so `from` and the span's size together choose the window.
std::string PlainRow(const std::string& label, std::span<const double> values, std::size_t from) {
    std::string line = Label(label);
    // A cell the source leaves empty (NaN in its grid as printed) shows as "-".
    for (std::size_t i = from; i < values.size(); ++i)
        line += Cell(std::isnan(values[i]) ? "-" : FormatFloatGeneral(values[i]));
    return line;
}

// "4.0", "1.15", "30.0": at least one decimal.
std::string Decimal(double v) {
    // A value printed as "4" gains ".0"; one that already has a point or an exponent mark, such as
    // "1.15", is kept as it is.
    std::string s = FormatFloatGeneral(v);
    if (s.find_first_of(".E") == std::string::npos) s += ".0";
    return s;
}

// Pads on the left to width; unlike Cell, a text as wide as width or wider gets no blank.
std::string Right(const std::string& s, std::size_t width) {
    return std::string(s.size() < width ? width - s.size() : 0, ' ') + s;
}

std::string Left(const std::string& s, std::size_t width) {
    return s + std::string(s.size() < width ? width - s.size() : 0, ' ');
}

// The odd blank goes to the right: "alf" in 7 gets two blanks on each side, "h/d" in 8 gets two
// before and three after.
std::string Centre(const std::string& s, std::size_t width) {
    const std::size_t room = s.size() < width ? width - s.size() : 0;
    return std::string(room / 2, ' ') + s + std::string(room - room / 2, ' ');
}

// "0.6", and ">=0.7" for a last row that stands for itself and above.
std::string RowKey(const NumberTable& grid, std::size_t r) {
    // Only the last row is marked, and only when the grid sets lastAtLeast.
    const bool atLeast = grid.lastAtLeast && r + 1 == grid.rows.size();
    return (atLeast ? ">=" : "") + FormatFloatGeneral(grid.rows[r]);
}

}  // namespace

std::vector<std::string> PlainCurveText(const NumberTable& curve, const char* argument,
                                        const char* value, std::size_t perLine) {
    const std::size_t size = curve.columns.size();
    // A perLine of 0 prints the whole curve as one pair of lines. With 12 columns, none hidden,
    // and perLine 5, the pieces cover 0-4, 5-9 and 10-11, giving six lines.
    const std::size_t step = perLine == 0 ? size : perLine;
    std::vector<std::string> lines;
    for (std::size_t from = curve.hiddenColumns; from < size; from += step) {
        const std::size_t to = std::min(size, from + step);
        lines.push_back(PlainRow(argument, curve.columns.first(to), from));
        // Only the first value row is printed, so the curve must have at least one.
        lines.push_back(PlainRow(value, curve.values.front().first(to), from));
    }
    return lines;
}

std::vector<std::string> PlainGridText(const NumberTable& grid, const char* corner) {
    // The header row prints the column arguments after the corner label; each following row is
    // keyed by RowKey.
    std::vector<std::string> lines{PlainRow(corner, grid.columns, grid.hiddenColumns)};
    for (std::size_t r = 0; r < grid.rows.size(); ++r)
        lines.push_back(PlainRow(RowKey(grid, r), grid.values[r], grid.hiddenColumns));
    return lines;
}

std::vector<std::string> RuledCurveText(const NumberTable& curve, const char* argument,
                                        const char* value) {
    const auto& x = curve.columns;
    const auto& y = curve.values.front();
    // The two labels take the width of the longer.
    const std::size_t label =
        std::max(std::string_view(argument).size(), std::string_view(value).size());
    // Both labels are padded to the same width so their bars align: with "h/d" and "eps_o" both
    // lines begin with a five-wide label.
    std::string keys = " " + Left(argument, label) + " |";
    std::string values = " " + Left(value, label) + " |";
    for (std::size_t i = curve.hiddenColumns; i < x.size(); ++i) {
        // The first visible cell sits right after the bar; each later cell gets one blank before
        // its right-alignment to 5.
        const char* gap = i == curve.hiddenColumns ? "" : " ";
        // The marked last argument uses the shortest form, e.g. ">=1" rather than ">=1.0".
        const bool atLeast = curve.lastAtLeast && i + 1 == x.size();
        keys += gap + Right(atLeast ? ">=" + FormatFloatGeneral(x[i]) : Decimal(x[i]), 5);
        values += gap + Right(Decimal(y[i]), 5);
    }
    const std::string rule(std::max(keys.size(), values.size()), '-');
    return {rule, keys, rule, values, rule};
}

std::vector<std::string> RuledGridText(const NumberTable& grid, const char* rowName,
                                       const char* columnName) {
    // Cells of 5, wider where a number needs it ("-21.2"), so that a blank parts every two.
    std::size_t cell = 5;
    // Scans the header and every value row over the visible columns; a widest "-21.4" makes cell
    // 6, so each number keeps a blank to its left inside its cell.
    auto widen = [&](std::span<const double> v) {
        for (std::size_t i = grid.hiddenColumns; i < v.size(); ++i)
            cell = std::max(cell, Decimal(v[i]).size() + 1);
    };
    widen(grid.columns);
    for (const auto& row : grid.values) widen(row);
    auto cells = [&](std::span<const double> v) {
        std::string line;
        for (std::size_t i = grid.hiddenColumns; i < v.size(); ++i)
            line += Right(Decimal(v[i]), cell) + " ";
        return line;
    };
    // Each cell is followed by one blank, so a row of cells is cell+1 times the number of visible
    // columns; hiddenColumns must not exceed the number of columns.
    const std::size_t width = (cell + 1) * (grid.columns.size() - grid.hiddenColumns);
    // The 8 is the row-key column: seven characters plus the bar, matching Right(key, 5) plus two
    // blanks plus "|" in every data row.
    const std::string rule(8 + width, '-');
    std::vector<std::string> lines = {rule, Centre(rowName, 7) + "|" + Centre(columnName, width),
                                      std::string(7, ' ') + "|" + cells(grid.columns), rule};
    for (std::size_t r = 0; r < grid.rows.size(); ++r)
        lines.push_back(Right(RowKey(grid, r), 5) + "  |" + cells(grid.values[r]));
    lines.push_back(rule);
    return lines;
}

// Appends the parts' lines in the order given; an empty part adds nothing.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace kvilon
