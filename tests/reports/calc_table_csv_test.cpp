/*
 * Tests the CSV export of the calculation table. CsvField and SpreadsheetList are first checked
 * against tables of inputs and expected outputs. Then every example is read, calculated and
 * exported in the Russian and the C locale, and ReadBack parses each file the way a spreadsheet
 * would. Each cell is compared with the scheme table: sufficiency verdicts, texts, integers, and
 * floating values that must parse back at full precision and use only the locale's decimal mark.
 */
#include "reports/calc_table_csv.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "calculation/calc_fixture.hpp"
#include "support/numbers.hpp"
#include "workspace/calc_table_columns.hpp"
#include "workspace/calc_table_rules.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

// Reads a file back as a spreadsheet would: records end with CRLF outside quotes, a quoted
// field may hold separators, doubled quotes and line breaks.
std::vector<std::vector<std::string>> ReadBack(std::string_view csv, char separator) {
    // Parsing starts with one record of one empty field; each separator opens a new field and each
    // CRLF outside quotes a new record, so a file ending in CRLF leaves an empty record at the
    // end.
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        std::string& field = records.back().back();
        if (quoted) {
            // Inside quotes, a doubled quote stands for one quote and a single quote ends quoting;
            // separators and line breaks are kept as text.
            if (c != '"')
                field += c;
            else if (i + 1 < csv.size() && csv[i + 1] == '"')
                field += csv[++i];
            else
                quoted = false;
        } else if (c == '"') {
            // A quote outside quoting opens it even in the middle of a field, so stray quotes are
            // read leniently rather than rejected.
            quoted = true;
        } else if (c == separator) {
            records.back().emplace_back();
        } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
            // Skips the LF of the pair; a lone CR or LF outside quotes is kept as part of the
            // field.
            ++i;
            records.emplace_back(1);
        } else {
            field += c;
        }
    }
    EXPECT_FALSE(quoted) << "a quote is not closed";
    // For example, "a;b" followed by CRLF gives the records {a, b} and {""}; the last must be that
    // single empty field, proving the final CRLF, and it is then dropped.
    EXPECT_EQ(records.back(), std::vector<std::string>(1)) << "the last record has no CRLF";
    records.pop_back();
    return records;
}

TEST(CalcTableCsv, FieldsAreQuotedAsTheRfcSays) {
    struct {
        const char* text;
        char separator;
        bool quote;
        const char* field;
    } const table[] = {
        {"12.5", ';', false, "12.5"},
        {"3,4", ';', false, "3,4"},
        {"3,4", ',', false, "\"3,4\""},
        {"a;b", ';', false, "\"a;b\""},
        {"дюйм \"2\"", ';', false, "\"дюйм \"\"2\"\"\""},
        {"две\nстроки", ';', false, "\"две\nстроки\""},
        {"cr\r", ',', false, "\"cr\r\""},
        {"", ';', true, "\"\""},
        {" круг. ", ';', true, "\" круг. \""},
    };
    // A field is quoted when it holds the separator, a quote, CR or LF, or when quoting is forced:
    // "3,4" stays bare with ';' but is quoted with ',', and quotes inside are doubled.
    for (const auto& row : table)
        EXPECT_EQ(CsvField(row.text, row.separator, row.quote), row.field) << row.text;
}

// Lists keep their numbers and get a blank after each comma, which no spreadsheet reads as a
// number (LibreOffice's reading is checked in tests/app/spreadsheet_test.sh).
TEST(CalcTableCsv, ListsAreWrittenSoThatSpreadsheetsKeepThemAsText) {
    const std::pair<const char*, const char*> table[] = {
        {"1,10", "1, 10"}, {"2, 11", "2, 11"}, {" 3 ,4,5 ", "3, 4, 5"}, {"7", "7"},
        {"", ""},          {"1,,2", "1, , 2"}, {"12,1", "12, 1"},
    };
    // Items are trimmed and joined by a comma and one blank, with empty items kept: "1,,2" becomes
    // "1, , 2", and an empty list stays empty.
    for (const auto& [stored, written] : table) EXPECT_EQ(SpreadsheetList(stored), written);
}

// Every example, calculated, in both locales: a BOM, the visible columns with their titles,
// one record per section, numbers that read back to the table's values, texts as they are.
TEST(CalcTableCsv, ExamplesReadBackWithTheirColumnsAndValues) {
    for (const char* name :
         {"office-supply.sxm", "workshop-aspiration.sxm", "residential-gravity.sxm"}) {
        testing::Calc c(0);
        ASSERT_TRUE(ReadTableSet(std::string(KVILON_EXAMPLES) + "/" + name, c.ws.scheme.Tables()));
        ParametersFromParam(c.ws);
        ASSERT_EQ(c.Run(), CalcOutcome::Calculated) << name;
        const int kind = c.ws.state.calcKind;
        const auto visible = VisibleCalcColumns(kind);
        const auto& shem = c.ws.scheme.Shem;
        for (auto [locale, separator, decimal] :
             {std::tuple{CsvLocale::Russian, ';', ','}, std::tuple{CsvLocale::C, ',', '.'}}) {
            SCOPED_TRACE(std::string(name) + " " + separator);
            const std::string csv = CalcTableCsv(c.ws, locale);
            // The file must begin with the UTF-8 byte order mark; parsing starts after its three
            // bytes.
            ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
            const auto records = ReadBack(std::string_view(csv).substr(3), separator);
            // There is one title record plus one per section, and every record is as wide as the
            // visible columns of this calculation kind.
            ASSERT_EQ(records.size(), shem.Size() + 1);
            for (const auto& r : records) ASSERT_EQ(r.size(), visible.size());
            // Titles in one line, the words the grid breaks whole.
            EXPECT_EQ(records[0][0], "№ участка");
            EXPECT_EQ(records[0][3], "Расход (м3/ч)");
            for (const auto& title : records[0])
                EXPECT_EQ(title.find_first_of("\r\n"), std::string::npos) << title;
            for (std::size_t row = 0; row < shem.Size(); ++row)
                for (std::size_t k = 0; k < visible.size(); ++k) {
                    const auto& column =
                        CalcTableColumnList()[static_cast<std::size_t>(visible[k])];
                    const std::string& cell = records[row + 1][k];
                    // A column without a field holds the sufficiency verdict, which is empty for
                    // sections that have none.
                    if (!column.field) {
                        auto s = SufficiencyOf(kind, shem.rows[row]);
                        EXPECT_EQ(cell, s ? s->text : "");
                        continue;
                    }
                    const auto value =
                        shem.Get(row, static_cast<std::size_t>(shem.FieldIndex(column.field)));
                    if (auto* text = std::get_if<std::string>(&value)) {
                        // The N_pred list is written in spreadsheet form, so it is compared after
                        // the same conversion.
                        EXPECT_EQ(cell, std::string_view(column.field) == "N_pred"
                                            ? SpreadsheetList(*text)
                                            : *text);
                    } else if (auto* number = std::get_if<std::int32_t>(&value)) {
                        EXPECT_EQ(cell, std::to_string(*number));
                    } else {
                        // A number may carry only the locale's decimal mark: no dot in the Russian
                        // file, no comma in the C one.
                        EXPECT_EQ(cell.find(decimal == ',' ? '.' : ','), std::string::npos);
                        std::string dotted = cell;
                        std::replace(dotted.begin(), dotted.end(), ',', '.');
                        const auto parsed = ParseFloat(dotted);
                        ASSERT_TRUE(parsed) << cell;
                        const double expected = std::get<double>(value);
                        // The relative tolerance of 1e-12 demands that the value be written at
                        // full precision, not rounded as the grid shows it.
                        EXPECT_NEAR(*parsed, expected, 1e-12 * std::max(1.0, std::fabs(expected)))
                            << column.field;
                    }
                }
        }
    }
}

}  // namespace
}  // namespace kvilon
