#include "resistances/table_text.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "support/numbers.hpp"

namespace kvilon {

namespace {

// Width in characters: a Cyrillic letter is two bytes of UTF-8 and one column.
std::size_t Columns(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Left-padded to `width`, with at least one blank before a wider text.
std::string Cell(const std::string& s, std::size_t width = 6) {
    return std::string(s.size() < width ? width - s.size() : 1, ' ') + s;
}

std::string Label(const std::string& s) {
    const std::size_t n = Columns(s);
    return s + std::string(n < 10 ? 10 - n : 1, ' ');
}

std::string PlainRow(const std::string& label, std::span<const double> values, std::size_t from) {
    std::string line = Label(label);
    // A cell the source leaves empty (NaN in its grid as printed) shows as "-".
    for (std::size_t i = from; i < values.size(); ++i)
        line += Cell(std::isnan(values[i]) ? "-" : FormatFloatGeneral(values[i]));
    return line;
}

// "4.0", "1.15", "30.0": at least one decimal.
std::string Decimal(double v) {
    std::string s = FormatFloatGeneral(v);
    if (s.find_first_of(".E") == std::string::npos) s += ".0";
    return s;
}

std::string Right(const std::string& s, std::size_t width) {
    return std::string(s.size() < width ? width - s.size() : 0, ' ') + s;
}

std::string Centre(const std::string& s, std::size_t width) {
    const std::size_t room = s.size() < width ? width - s.size() : 0;
    return std::string(room / 2, ' ') + s + std::string(room - room / 2, ' ');
}

}  // namespace

std::vector<std::string> PlainCurveText(const NumberTable& curve, const char* argument,
                                        const char* value, std::size_t perLine) {
    const std::size_t size = curve.columns.size();
    const std::size_t step = perLine == 0 ? size : perLine;
    std::vector<std::string> lines;
    for (std::size_t from = curve.hiddenColumns; from < size; from += step) {
        const std::size_t to = std::min(size, from + step);
        lines.push_back(PlainRow(argument, curve.columns.first(to), from));
        lines.push_back(PlainRow(value, curve.values.front().first(to), from));
    }
    return lines;
}

std::vector<std::string> PlainGridText(const NumberTable& grid, const char* corner) {
    std::vector<std::string> lines{PlainRow(corner, grid.columns, grid.hiddenColumns)};
    for (std::size_t r = 0; r < grid.rows.size(); ++r)
        lines.push_back(
            PlainRow(FormatFloatGeneral(grid.rows[r]), grid.values[r], grid.hiddenColumns));
    return lines;
}

std::vector<std::string> RuledCurveText(const NumberTable& curve, const char* argument,
                                        const char* value) {
    const auto& x = curve.columns;
    const auto& y = curve.values.front();
    std::string keys = std::string(" ") + argument + " |";
    std::string values = std::string(" ") + value + " |";
    for (std::size_t i = curve.hiddenColumns; i < x.size(); ++i) {
        const char* gap = i == curve.hiddenColumns ? "" : " ";
        const bool atLeast = curve.lastAtLeast && i + 1 == x.size();
        keys += gap + Right(atLeast ? ">=" + FormatFloatGeneral(x[i]) : Decimal(x[i]), 5);
        values += gap + Right(Decimal(y[i]), 5);
    }
    const std::string rule(std::max(keys.size(), values.size()), '-');
    return {rule, keys, rule, values, rule};
}

std::vector<std::string> RuledGridText(const NumberTable& grid, const char* rowName,
                                       const char* columnName) {
    auto cells = [&](std::span<const double> v) {
        std::string line;
        for (std::size_t i = grid.hiddenColumns; i < v.size(); ++i)
            line += Right(Decimal(v[i]), 5) + " ";
        return line;
    };
    const std::size_t width = 6 * (grid.columns.size() - grid.hiddenColumns);
    const std::string rule(8 + width, '-');
    std::vector<std::string> lines = {rule, Centre(rowName, 7) + "|" + Centre(columnName, width),
                                      std::string(7, ' ') + "|" + cells(grid.columns), rule};
    for (std::size_t r = 0; r < grid.rows.size(); ++r)
        lines.push_back(Right(FormatFloatGeneral(grid.rows[r]), 5) + "  |" + cells(grid.values[r]));
    lines.push_back(rule);
    return lines;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace kvilon
