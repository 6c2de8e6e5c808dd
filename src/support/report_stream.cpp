#include "support/report_stream.hpp"

#include <algorithm>

#include "support/numbers.hpp"
#include "support/text.hpp"

namespace kvilon {

namespace {

constexpr std::size_t kBlock = 1 << 20;

// A cell text as the 255-character field keeps it, ended by '\0'; a NUL inside would end
// it early and becomes a blank.
void AppendCell(std::string& out, std::string_view text) {
    const std::size_t from = out.size();
    // A text of at most 255 bytes has at most 255 characters.
    if (text.size() <= kReportCellWidth)
        out.append(text);
    else
        out += CutChars(text, kReportCellWidth);
    if (out.find('\0', from) != std::string::npos)
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '\0', ' ');
    out += '\0';
}

}  // namespace

std::string_view ReportRecord::Band() const {
    return Text().substr(0, Text().find('\0'));
}

std::string_view ReportRecord::Cell(std::size_t i) const {
    const std::string_view text = Text();
    std::size_t start = text.find('\0') + 1;
    for (std::size_t k = 0; k < i && start < text.size(); ++k) start = text.find('\0', start) + 1;
    if (start >= text.size()) return {};
    return text.substr(start, text.find('\0', start) - start);
}

std::size_t ReportRecord::CellCount() const {
    const std::string_view text = Text();
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\0')) - 1;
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
    Clear();
}

void ReportStream::Close() {
    open_ = false;
    Clear();
}

void ReportStream::Clear() {
    records_.clear();
    blocks_.clear();
    blockUsed_ = blockSize_ = 0;
}

void ReportStream::Keep(std::string_view text) {
    if (blockUsed_ + text.size() > blockSize_) {
        blockSize_ = std::max(kBlock, text.size());
        blocks_.push_back(std::unique_ptr<char[]>(new char[blockSize_]));  // not zeroed
        blockUsed_ = 0;
    }
    char* at = blocks_.back().get() + blockUsed_;
    std::copy(text.begin(), text.end(), at);
    blockUsed_ += text.size();
    records_.push_back(ReportRecord(at, static_cast<std::uint32_t>(text.size())));
}

void ReportStream::Append(std::string_view band, std::string_view n1) {
    scratch_.assign(band);
    scratch_ += '\0';
    if (!n1.empty()) AppendCell(scratch_, n1);
    Keep(scratch_);
}

void ReportStream::AddReportLine(std::string_view text, std::string_view formula) {
    if (!open_ || discard_) return;
    Append("str", text);
    if (!formula.empty()) Append("str", "        " + std::string(formula));
}

void ReportStream::AddReportRefLine(std::string_view text, std::string_view formula) {
    if (!open_ || discard_) return;
    Append("str0", text);
    if (!formula.empty()) Append("str", "        " + std::string(formula));
}

void ReportStream::AddReportRecord(std::string_view band, const std::vector<ReportCell>& cells) {
    if (!open_ || discard_) return;
    scratch_ = Trim(band);
    scratch_ += '\0';
    // Empty cells at the end are not kept.
    std::size_t used = std::min(cells.size(), kReportCells);
    std::size_t kept = scratch_.size();
    for (std::size_t i = 0; i < used; ++i) {
        const ReportCell& c = cells[i];
        const std::size_t before = scratch_.size();
        switch (c.kind) {
            case ReportCell::Kind::Number:
                AppendCell(scratch_, FormatReportNumber(c.decimals, c.number));
                break;
            case ReportCell::Kind::Integer:
                AppendCell(scratch_, std::to_string(RoundHalfUp(c.number)));
                break;
            case ReportCell::Kind::Text:
                AppendCell(scratch_, c.text);
                break;
        }
        if (scratch_.size() - before > 1) kept = scratch_.size();
    }
    scratch_.resize(kept);
    Keep(scratch_);
}

std::filesystem::path NewReportFileName(const std::filesystem::path& programFolder) {
    std::error_code ec;
    for (long n = 1;; ++n) {
        // Named .rtf for what they hold: an application that opens by extension sees RTF.
        auto p = programFolder / "TEMP" / ("_ot" + std::to_string(n) + ".rtf");
        if (!std::filesystem::exists(std::filesystem::symlink_status(p, ec))) return p;
    }
}

}  // namespace kvilon
