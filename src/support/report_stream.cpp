#include "support/report_stream.hpp"

#include <algorithm>

#include "support/numbers.hpp"
#include "support/text.hpp"

namespace kvilon {

namespace {

// A cell text as the 255-character field keeps it; a NUL would end it early.
std::string CellText(std::string_view text) {
    // A text of at most 255 bytes has at most 255 characters.
    std::string s =
        text.size() <= kReportCellWidth ? std::string(text) : CutChars(text, kReportCellWidth);
    for (char& c : s)
        if (c == '\0') c = ' ';
    return s;
}

}  // namespace

ReportRecord::ReportRecord(std::string_view band, const std::vector<std::string>& cells) {
    data_ = Trim(band);
    data_ += '\0';
    std::size_t used = std::min(cells.size(), kReportCells);
    while (used > 0 && cells[used - 1].empty()) --used;
    for (std::size_t i = 0; i < used; ++i) {
        data_ += CellText(cells[i]);
        data_ += '\0';
    }
}

ReportRecord::ReportRecord(std::string_view band, std::string_view n1) {
    data_.reserve(band.size() + n1.size() + 2);
    data_ = band;
    data_ += '\0';
    if (!n1.empty()) {
        data_ += CellText(n1);
        data_ += '\0';
    }
}

std::string_view ReportRecord::Band() const {
    return std::string_view(data_.data(), data_.find('\0'));
}

std::string_view ReportRecord::Cell(std::size_t i) const {
    std::size_t start = data_.find('\0') + 1;
    for (std::size_t k = 0; k < i && start < data_.size(); ++k) start = data_.find('\0', start) + 1;
    if (start >= data_.size()) return {};
    return std::string_view(data_.data() + start, data_.find('\0', start) - start);
}

std::size_t ReportRecord::CellCount() const {
    std::size_t n = 0;
    for (char c : data_) n += c == '\0';
    return n - 1;
}

const std::vector<std::string>& ReportBands() {
    static const std::vector<std::string> bands = {"zag",  "zag1", "zag2", "zag3", "zag4", "zag5",
                                                   "zag6", "zag7", "str",  "str1", "str2", "str3",
                                                   "str4", "str5", "str0", "str6", "str7", "str8"};
    return bands;
}

void ReportStream::StartReportStream(std::filesystem::path outputFile) {
    open_ = true;
    output_ = std::move(outputFile);
    records_.clear();
}

void ReportStream::Close() {
    open_ = false;
    records_.clear();
}

void ReportStream::Append(std::string_view band, std::string_view n1) {
    records_.emplace_back(band, n1);
}

void ReportStream::AddReportLine(std::string_view text, std::string_view formula) {
    if (!open_) return;
    Append("str", text);
    if (!formula.empty()) Append("str", "        " + std::string(formula));
}

void ReportStream::AddReportRefLine(std::string_view text, std::string_view formula) {
    if (!open_) return;
    Append("str0", text);
    if (!formula.empty()) Append("str", "        " + std::string(formula));
}

void ReportStream::AddReportRecord(std::string_view band, const std::vector<ReportCell>& cells) {
    if (!open_) return;
    std::vector<std::string> texts;
    for (const auto& c : cells) {
        switch (c.kind) {
            case ReportCell::Kind::Number:
                texts.push_back(FormatReportNumber(c.decimals, c.number));
                break;
            case ReportCell::Kind::Integer:
                texts.push_back(std::to_string(RoundHalfUp(c.number)));
                break;
            case ReportCell::Kind::Text:
                texts.push_back(c.text);
                break;
        }
    }
    records_.emplace_back(band, texts);
}

std::filesystem::path NewReportFileName(const std::filesystem::path& programFolder) {
    std::error_code ec;
    for (long n = 1;; ++n) {
        auto p = programFolder / "TEMP" / ("_ot" + std::to_string(n) + ".doc");
        if (!std::filesystem::exists(std::filesystem::symlink_status(p, ec))) return p;
    }
}

}  // namespace kvilon
