/*
 * Turns the workspace's calculation table into CSV text and writes it to a file. CalcTableCsv
 * picks the columns visible for the current calculation kind and writes a byte-order mark and a
 * quoted title line. It then writes one line per row of the scheme, each cell made by Cell with
 * the separator and decimal mark that StyleOf chose for the locale. Every line ends in CR LF.
 */
#include "reports/calc_table_csv.hpp"

#include "support/numbers.hpp"
#include "support/safe_file.hpp"
#include "support/text.hpp"
#include "workspace/calc_table_columns.hpp"
#include "workspace/calc_table_rules.hpp"

namespace kvilon {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

struct Style {
    char separator;
    char decimal;
};

Style StyleOf(CsvLocale locale) {
    // Any locale other than C puts ";" between fields, so a decimal comma inside a number never
    // needs quoting.
    return locale == CsvLocale::C ? Style{',', '.'} : Style{';', ','};
}

// Numbers in full (no exponent, up to 15 digits), so that a spreadsheet reads them as
// numbers; texts always quoted.
std::string Cell(const ShemRecord& s, const ShemColumn& column, int field, int kind, Style style) {
    // The sufficiency column is computed from the row rather than read from a field; it is an
    // empty quoted text when SufficiencyOf gives nothing.
    if (column.kind == ShemColumn::Kind::Sufficiency) {
        const auto sufficiency = SufficiencyOf(kind, s);
        return CsvField(sufficiency ? sufficiency->text : "", style.separator, true);
    }
    const FieldValue value = Table<ShemRecord>::GetField(s, static_cast<std::size_t>(field));
    if (const auto* text = std::get_if<std::string>(&value))
        return CsvField(std::string_view(column.field) == "N_pred" ? SpreadsheetList(*text) : *text,
                        style.separator, true);
    if (const auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
    std::string number = FormatFloatFixed(std::get<double>(value));
    // FormatFloatFixed writes a point, which becomes the locale's mark: 12.5 turns into 12,5 for
    // Russian.
    for (char& c : number)
        if (c == '.') c = style.decimal;
    return number;
}

}  // namespace

std::string SpreadsheetList(std::string_view list) {
    std::string out;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = list.find(',', from);
        // substr clamps the npos count, so the last item runs to the end. For "1,10" the output is
        // first "1, " and then "1, 10".
        const std::string item = Trim(list.substr(from, comma - from));
        if (comma == std::string_view::npos) return out + item;
        out += item + ", ";
        from = comma + 1;
    }
}

std::string CsvField(std::string_view text, char separator, bool quote) {
    quote = quote ||
            text.find_first_of(std::string{separator, '"', '\r', '\n'}) != std::string_view::npos;
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string CalcTableCsv(const Workspace& ws, CsvLocale locale) {
    const Style style = StyleOf(locale);
    const int kind = ws.state.calcKind;
    const auto& columns = CalcTableColumnList();
    std::vector<const ShemColumn*> shown;
    std::vector<int> fields;
    std::vector<std::string> titles;
    for (int c : VisibleCalcColumns(kind)) {
        shown.push_back(&columns.at(static_cast<std::size_t>(c)));
        titles.push_back(OneLineColumnTitle(static_cast<std::size_t>(c)));
        // A column with no field gets -1 in place of an index.
        fields.push_back(shown.back()->field ? ws.scheme.Shem.FieldIndex(shown.back()->field) : -1);
    }
    const std::string separator(1, style.separator);
    std::string csv(kByteOrderMark);
    for (std::size_t k = 0; k < shown.size(); ++k)
        csv += (k ? separator : "") + CsvField(titles[k], style.separator, true);
    csv += kLineEnd;
    for (const auto& s : ws.scheme.Shem.rows) {
        for (std::size_t k = 0; k < shown.size(); ++k)
            csv += (k ? separator : "") + Cell(s, *shown[k], fields[k], kind, style);
        csv += kLineEnd;
    }
    return csv;
}

WriteResult WriteCalcTableCsv(const Workspace& ws, CsvLocale locale,
                              const std::filesystem::path& file) {
    // The whole text is built first and handed to WriteFileReplacing in one piece.
    return WriteFileReplacing(file, CalcTableCsv(ws, locale));
}

}  // namespace kvilon
