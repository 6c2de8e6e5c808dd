#include "reports/report_stream.hpp"

#include "support/numbers.hpp"
#include "support/text.hpp"

namespace kvilon {

namespace {

std::string Cell(std::string_view text) {
    return CutChars(text, kReportCellWidth);
}

}  // namespace

const std::vector<std::string>& ReportBands() {
    static const std::vector<std::string> bands = {"zag",  "zag1", "zag2", "zag3", "zag4", "zag5",
                                                   "zag6", "zag7", "str",  "str1", "str2", "str3",
                                                   "str4", "str5", "str0", "str6", "str7", "str8"};
    return bands;
}

void ReportStream::Start(std::filesystem::path outputFile) {
    open_ = true;
    output_ = std::move(outputFile);
    records_.clear();
}

void ReportStream::Close() {
    open_ = false;
    records_.clear();
}

void ReportStream::Append(std::string_view band, std::string_view n1) {
    ReportRecord r;
    r.band = Trim(band);
    r.cells[0] = Cell(n1);
    records_.push_back(std::move(r));
}

void ReportStream::AddLine(std::string_view text, std::string_view formula) {
    if (!open_) return;
    Append("str", text);
    if (!formula.empty()) Append("str", "        " + std::string(formula));
}

void ReportStream::AddRefLine(std::string_view text, std::string_view formula) {
    if (!open_) return;
    Append("str0", text);
    if (!formula.empty()) Append("str", "        " + std::string(formula));
}

void ReportStream::AddRecord(std::string_view band, const std::vector<ReportCell>& cells) {
    if (!open_) return;
    ReportRecord r;
    r.band = Trim(band);
    for (std::size_t i = 0; i < cells.size() && i < kReportCells; ++i) {
        const auto& c = cells[i];
        switch (c.kind) {
            case ReportCell::Kind::Number:
                r.cells[i] = FormatReportNumber(c.decimals, c.number);
                break;
            case ReportCell::Kind::Integer:
                r.cells[i] = std::to_string(RoundHalfUp(c.number));
                break;
            case ReportCell::Kind::Text:
                r.cells[i] = Cell(c.text);
                break;
        }
    }
    records_.push_back(std::move(r));
}

std::filesystem::path NewReportFileName(const std::filesystem::path& programFolder) {
    std::error_code ec;
    for (long n = 1;; ++n) {
        auto p = programFolder / "TEMP" / ("_ot" + std::to_string(n) + ".doc");
        if (!std::filesystem::exists(std::filesystem::symlink_status(p, ec))) return p;
    }
}

}  // namespace kvilon
