/*
 * Tests the XLSX export of the calculation table by reading the workbook back with small helpers.
 * Unzip walks the zip central directory and inflates members with zlib, SharedStrings and Cells
 * extract texts and values from the XML with regular expressions, and Reference turns a zero-based
 * column and row into an A1 name. For each calculated example, the first sheet is compared cell by
 * cell with the scheme table, and the page setup, print titles, document title and yellow fills
 * are checked. The second sheet is compared with the local resistances. A last test checks that
 * writes to impossible paths fail and leave what was there.
 */
#include "reports/calc_table_xlsx.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <regex>
#include <string>

#include "calculation/calc_fixture.hpp"
#include "support/numbers.hpp"
#include "test_support.hpp"
#include "workspace/calc_table_columns.hpp"
#include "workspace/calc_table_rules.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {
namespace {

namespace fs = std::filesystem;

// Reads the bytes as a little-endian number, the zip byte order: 0x34 then 0x12 give 0x1234; at()
// throws if the read runs past the end.
std::uint32_t Le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b.at(at + static_cast<std::size_t>(i)));
    return v;
}

// The members of a zip file by name, inflated: enough of the format to read a workbook.
std::map<std::string, std::string> Unzip(const std::string& zip) {
    std::map<std::string, std::string> members;
    // The end-of-central-directory record is found by its signature, searching from the back;
    // without one the map stays empty.
    const std::size_t end = zip.rfind("PK\x05\x06");
    if (end == std::string::npos) return members;
    // The end record gives where the central directory starts and how many entries it holds, and
    // each entry is read in turn.
    std::size_t at = Le(zip, end + 16, 4);
    for (std::uint32_t n = Le(zip, end + 10, 2); n > 0; --n) {
        const std::uint32_t method = Le(zip, at + 10, 2), packed = Le(zip, at + 20, 4),
                            size = Le(zip, at + 24, 4), nameLength = Le(zip, at + 28, 2),
                            extra = Le(zip, at + 30, 2), comment = Le(zip, at + 32, 2),
                            local = Le(zip, at + 42, 4);
        const std::string name = zip.substr(at + 46, nameLength);
        // Entries vary in length: the fixed header is followed by the name, the extra field and
        // the comment.
        at += 46 + nameLength + extra + comment;
        // The data begins after the local header, whose own name and extra lengths are read
        // because they may differ from the central entry's.
        const std::size_t data = local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
        std::string out(size, '\0');
        // Method 0 is stored data, copied as it is; any other method is inflated as raw deflate,
        // which the negative window size selects in zlib.
        if (method == 0) {
            out = zip.substr(data, packed);
        } else {
            z_stream z{};
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            // The output buffer has the member's uncompressed size, so Z_FINISH inflates the whole
            // member in one call.
            z.avail_out = size;
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
        }
        members[name] = out;
    }
    return members;
}

// Cell texts of a sheet by reference ("C2"): numbers as written, shared strings resolved.
std::map<std::string, std::string> Cells(const std::string& sheet,
                                         const std::vector<std::string>& strings) {
    std::map<std::string, std::string> cells;
    // Only cells with a direct <v> value match, so other cells are absent from the map; t="s"
    // marks a shared-string index, which is replaced by its text.
    static const std::regex cell(R"re(<c r="([A-Z]+[0-9]+)"([^>]*)><v>([^<]*)</v></c>)re");
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cell);
         it != std::sregex_iterator(); ++it) {
        const std::string attributes = (*it)[2], value = (*it)[3];
        cells[(*it)[1]] =
            attributes.find("t=\"s\"") != std::string::npos ? strings.at(std::stoul(value)) : value;
    }
    return cells;
}

std::vector<std::string> SharedStrings(const std::string& xml) {
    std::vector<std::string> strings;
    // Items are collected in order, so a position in the vector is the shared-string index the
    // cells refer to.
    static const std::regex item(R"re(<si><t[^>]*>([^<]*)</t></si>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator();
         ++it)
        strings.push_back((*it)[1]);
    return strings;
}

std::string Reference(std::size_t column, std::size_t row) {
    std::string letters;
    // Column letters are base 26 with no zero digit: column 0, row 0 gives A1, column 26 gives AA,
    // and column 27, row 4 gives c = 28 → B, then c = 1 → A, so AB5.
    for (std::size_t c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

using CalcTableXlsx = testing::InTempFolder;

// Every kind of example: the numbers read back from the workbook's XML equal the calculation
// table's values, texts and titles are as the table has them, the header is frozen, and the
// second sheet lists the local resistances.
TEST_F(CalcTableXlsx, ExamplesReadBackWithTheTablesValues) {
    for (const char* name :
         {"office-supply.sxm", "workshop-aspiration.sxm", "residential-gravity.sxm"}) {
        SCOPED_TRACE(name);
        testing::Calc c(0);
        ASSERT_TRUE(ReadTableSet(std::string(KVILON_EXAMPLES) + "/" + name, c.ws.scheme.Tables()));
        ParametersFromParam(c.ws);
        // The file name is set so that the workbook's document title can be checked against it.
        c.ws.state.currentSchemeFile = name;
        ASSERT_EQ(c.Run(), CalcOutcome::Calculated);
        const fs::path file = folder / "table.xlsx";
        ASSERT_TRUE(WriteCalcTableXlsx(c.ws, file));
        auto members = Unzip(testing::FileBytes(file.string()));
        ASSERT_TRUE(members.count("xl/worksheets/sheet1.xml"));
        const auto strings = SharedStrings(members["xl/sharedStrings.xml"]);
        const auto& sheet = members["xl/worksheets/sheet1.xml"];
        EXPECT_NE(sheet.find("state=\"frozen\""), std::string::npos);
        EXPECT_NE(members["xl/workbook.xml"].find(kResistancesSheetName), std::string::npos);
        const auto cells = Cells(sheet, strings);
        const int kind = c.ws.state.calcKind;
        const auto visible = VisibleCalcColumns(kind);
        const auto& shem = c.ws.scheme.Shem;
        std::size_t numbers = 0, blanks = 0;
        for (std::size_t k = 0; k < visible.size(); ++k) {
            const auto index = static_cast<std::size_t>(visible[k]);
            // Row 1 holds each visible column's title on one line.
            EXPECT_EQ(cells.at(Reference(k, 0)), OneLineColumnTitle(index));
            const char* field = CalcTableColumnList()[index].field;
            for (std::size_t row = 0; row < shem.Size(); ++row) {
                const auto found = cells.find(Reference(k, row + 1));
                if (!field) {
                    const auto s = SufficiencyOf(kind, shem.rows[row]);
                    // An absent cell and an empty text both compare as "".
                    EXPECT_EQ(found != cells.end() ? found->second : "", s ? s->text : "");
                    continue;
                }
                const auto value = shem.Get(row, static_cast<std::size_t>(shem.FieldIndex(field)));
                if (const auto* text = std::get_if<std::string>(&value)) {
                    EXPECT_EQ(found != cells.end() ? found->second : "", *text);  // "" is blank
                    continue;
                }
                // What has no meaning for the section (a rectangular duct's diameter) is empty.
                if (WithoutMeaning(shem.rows[row], field)) {
                    EXPECT_EQ(found, cells.end()) << field << " " << Reference(k, row + 1);
                    ++blanks;
                    continue;
                }
                ASSERT_NE(found, cells.end()) << Reference(k, row + 1);
                const auto& column = CalcTableColumnList()[index];
                // Integer fields are compared as doubles too.
                double expected = std::holds_alternative<double>(value)
                                      ? std::get<double>(value)
                                      : std::get<std::int32_t>(value);
                // The table's decimals where the report prints the column, exactly.
                if (column.report != ShemColumn::Report::None)
                    expected = static_cast<double>(RoundDecimals(column.decimals, expected));
                const auto read = ParseFloat(found->second);
                ASSERT_TRUE(read) << found->second;
                EXPECT_NEAR(*read, expected, 1e-12 * std::max(1.0, std::fabs(expected)))
                    << field << " " << Reference(k, row + 1);
                ++numbers;
            }
        }
        // More than five numbers per section on average and at least one blank cell rule out a
        // sheet that writes almost nothing or fills every cell.
        EXPECT_GT(numbers, shem.Size() * 5);
        EXPECT_GT(blanks, 0u);
        // Printed landscape across one page's width, the header repeated; the scheme named.
        EXPECT_NE(sheet.find("orientation=\"landscape\""), std::string::npos);
        EXPECT_NE(sheet.find("fitToHeight=\"0\""), std::string::npos);
        EXPECT_NE(sheet.find("<pageSetUpPr fitToPage=\"1\"/>"), std::string::npos);
        EXPECT_NE(members["xl/workbook.xml"].find("_xlnm.Print_Titles"), std::string::npos);
        EXPECT_NE(members["docProps/core.xml"].find("<dc:title>" + c.ws.state.currentSchemeFile),
                  std::string::npos);
        // The table's colour marks as fills.
        const bool marked = std::any_of(shem.rows.begin(), shem.rows.end(), [&](const auto& s) {
            return NaporCellColour(kind, s) == CellColour::Yellow ||
                   GravCellColour(kind, s) == CellColour::Yellow;
        });
        // The yellow fill's colour appears in the styles exactly when some section carries a
        // yellow mark.
        EXPECT_EQ(members["xl/styles.xml"].find("FFFFFF00") != std::string::npos, marked);
        const auto resistances = Cells(members["xl/worksheets/sheet2.xml"], strings);
        const auto& mest = c.ws.scheme.Mest;
        ASSERT_GT(mest.Size(), 0u);
        for (std::size_t row = 0; row < mest.Size(); ++row) {
            // In the resistances sheet, column A holds the section number, C the name and D the
            // coefficient.
            EXPECT_EQ(resistances.at(Reference(0, row + 1)), std::to_string(mest.rows[row].N_uch));
            EXPECT_EQ(resistances.at(Reference(2, row + 1)), mest.rows[row].name);
            // The coefficient as the table shows it: 7.1, never 7.100000000000001.
            const auto eps = ParseFloat(resistances.at(Reference(3, row + 1)));
            ASSERT_TRUE(eps);
            EXPECT_EQ(*eps, static_cast<double>(RoundDecimals(3, mest.rows[row].eps)));
        }
    }
}

TEST_F(CalcTableXlsx, AFailedWriteKeepsThePreviousFile) {
    testing::Calc c(0);
    ASSERT_TRUE(
        ReadTableSet(std::string(KVILON_EXAMPLES) + "/office-supply.sxm", c.ws.scheme.Tables()));
    ParametersFromParam(c.ws);
    // A folder that does not exist makes the write fail.
    EXPECT_FALSE(WriteCalcTableXlsx(c.ws, folder / "missing" / "table.xlsx"));
    fs::create_directory(folder / "table.xlsx");
    // A directory standing at the target path makes the write fail too, and the directory must
    // still be there afterwards.
    EXPECT_FALSE(WriteCalcTableXlsx(c.ws, folder / "table.xlsx"));
    EXPECT_TRUE(fs::is_directory(folder / "table.xlsx"));
}

}  // namespace
}  // namespace kvilon
