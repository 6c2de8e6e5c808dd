#include "support/report_stream.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "test_support.hpp"

namespace kvilon {
namespace {

using testing::ReportLines;

TEST(ReportStream, LinesAndRecords) {
    ReportStream s;
    s.AddReportLine("dropped while closed");
    EXPECT_TRUE(s.Records().empty());
    s.StartReportStream();
    s.AddReportLine("");
    s.AddReportLine("Число Рейнольдса", "rei=1");
    s.AddReportRefLine("[7] таб. 12.23", "x");
    s.AddReportRecord(
        " str4 ", {ReportCell::C("Расход qi:"), ReportCell::F(1234.5, 3), ReportCell::C("м3/ч")});
    s.AddReportRecord("str3", {ReportCell::F(0, 2), ReportCell::F(-2.5, 1),
                               ReportCell::F(1234567, 0), ReportCell::I(7)});
    EXPECT_EQ(ReportLines(s), (std::vector<std::string>{
                                  "str",
                                  "str|Число Рейнольдса",
                                  "str|        rei=1",
                                  "str0|[7] таб. 12.23",
                                  "str|        x",
                                  "str4|Расход qi:|1`234.500|м3/ч",
                                  "str3|-|-2.5|1`234`567|7",
                              }));
    EXPECT_EQ(s.Records()[5].Cell(9), "");
    s.StartReportStream();  // a new run discards the old stream
    EXPECT_TRUE(s.Records().empty());
    // A run nobody reads the record of keeps none, and the stream stays open.
    s.DiscardRecords(true);
    s.AddReportLine("x");
    s.AddReportRecord("str", {ReportCell::C("y")});
    EXPECT_TRUE(s.IsOpen());
    EXPECT_TRUE(s.Records().empty());
}

TEST(ReportStream, CellsAreCutTo255Characters) {
    ReportStream s;
    s.StartReportStream();
    std::string longText;
    for (int i = 0; i < 300; ++i) longText += "ж";
    s.AddReportLine(longText);
    EXPECT_EQ(s.Records()[0].Cell(0).size(), 255u * 2);  // two bytes a letter in UTF-8
}

TEST(ReportStream, NewFileNameTakesTheFirstFreeNumber) {
    testing::TempFolder dir;
    std::filesystem::create_directories(dir / "TEMP");
    EXPECT_EQ(NewReportFileName(dir), dir / "TEMP" / "_ot1.rtf");
    std::ofstream(dir / "TEMP" / "_ot1.rtf") << "x";
    std::ofstream(dir / "TEMP" / "_ot3.rtf") << "x";
    EXPECT_EQ(NewReportFileName(dir), dir / "TEMP" / "_ot2.rtf");
}

}  // namespace
}  // namespace kvilon
