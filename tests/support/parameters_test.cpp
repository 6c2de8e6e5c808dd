#include "support/parameters.hpp"

#include <gtest/gtest.h>

namespace kvilon {
namespace {

using enum Parameter::Type;

bool Even(std::string_view text) {
    return !text.empty() && (text.back() - '0') % 2 == 0;
}

// Each type refuses what it is not, naming the parameter and saying what it takes.
TEST(Parameters, ARefusalNamesTheParameterAndWhatItTakes) {
    const Parameter tolerance{
        .name = "--tolerance", .value = "10", .type = Number, .max = 99.9, .unit = "%"};
    const Parameter hours{.name = "--hours", .value = "H", .type = Number, .max = 8784};
    const Parameter to{.name = "--to", .value = "N", .type = Integer};
    const Parameter way{.name = "--way", .value = "diaphragm|valve|gate", .type = Choice};
    const Parameter report{.name = "--report", .value = "ОТЧЕТ.rtf|ОТЧЕТ.pdf", .type = File};
    const Parameter csv{.name = "--csv", .value = "ТАБЛИЦА.csv|-", .type = File};
    const Parameter even{.name = "--even", .value = "2N", .accepts = Even};
    const struct {
        const Parameter& p;
        const char* value;
        const char* refusal;  // empty: taken
    } table[] = {
        {tolerance, "10", ""},
        {tolerance, "7,5", ""},
        {tolerance, "99.9", ""},
        {tolerance, "0", "--tolerance: от 0 до 99.9 %"},
        {tolerance, "100", "--tolerance: от 0 до 99.9 %"},
        {tolerance, "x", "--tolerance: от 0 до 99.9 %"},
        {hours, "9000", "--hours: от 0 до 8784"},
        {to, "-3", ""},
        {to, "3.5", "--to: ожидается целое число"},
        {way, "valve", ""},
        {way, "Valve", "--way: diaphragm, valve или gate"},
        {report, "a/b.PDF", ""},
        {report, "r.rtf", ""},
        {report, "r.doc", "--report: нужен файл .rtf или .pdf: r.doc"},
        {report, "-", "--report: нужен файл .rtf или .pdf: -"},
        {report, "dir/.rtf", "--report: нужен файл .rtf или .pdf: dir/.rtf"},
        {csv, "-", ""},
        {csv, "t.xlsx", "--csv: нужен файл .csv или \"-\": t.xlsx"},
        {even, "12", ""},
        {even, "13", "--even: ожидается 2N"},
    };
    for (const auto& row : table)
        EXPECT_EQ(ValueRefusal(row.p, row.value), row.refusal) << row.p.name << " " << row.value;
}

TEST(Parameters, ChoicesAreFoundByTheirPlace) {
    const Parameter way{.name = "--way", .value = "diaphragm|valve|gate", .type = Choice};
    EXPECT_EQ(ChoiceIndex(way, "diaphragm"), 0u);
    EXPECT_EQ(ChoiceIndex(way, "gate"), 2u);
    EXPECT_EQ(ChoiceIndex(way, "drain"), std::nullopt);
    const std::vector<Parameter> all = {way, {.name = "--json"}};
    EXPECT_EQ(FindParameter(all, "--json"), &all[1]);
    EXPECT_TRUE(all[1].Flag());
    EXPECT_EQ(FindParameter(all, "--bogus"), nullptr);
}

}  // namespace
}  // namespace kvilon
