#pragma once
// The report record stream: every printable document is a list of records, each a
// band name and up to eleven cell texts, poured into the template later.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvilon {

inline constexpr std::size_t kReportCells = 11;
inline constexpr std::size_t kReportCellWidth = 255;

// One record: a view of its band and cells, each ended by '\0', in the text its stream keeps.
// A calculation of a large network writes hundreds of thousands of them, so they hold no
// text of their own; they stay valid until the stream is started again or closed.
class ReportRecord {
  public:
    std::string_view Band() const;
    // Cell i (0 for n1); empty beyond the cells that were set.
    std::string_view Cell(std::size_t i) const;
    std::size_t CellCount() const;

  private:
    friend class ReportStream;
    ReportRecord(const char* data, std::uint32_t size) : data_(data), size_(size) {}
    std::string_view Text() const { return {data_, size_}; }

    const char* data_;
    std::uint32_t size_;
};

// One cell of AddRecord: a number ("F", grouped with `decimals`), an integer ("I"),
// or text ("c").
struct ReportCell {
    enum class Kind { Number, Integer, Text } kind = Kind::Text;
    long double number = 0;
    std::string text;
    int decimals = 0;

    static ReportCell F(long double value, int decimals) {
        return {Kind::Number, value, {}, decimals};
    }
    static ReportCell I(long double value) { return {Kind::Integer, value, {}, 0}; }
    static ReportCell C(std::string text) { return {Kind::Text, 0, std::move(text), 0}; }
};

// The eighteen bands every report starts with.
const std::vector<std::string>& ReportBands();

class ReportStream {
  public:
    // Opens a new, empty stream (discarding the previous one) that will be written to
    // `outputFile`.
    void StartReportStream(std::filesystem::path outputFile = {});
    void Close();
    bool IsOpen() const { return open_; }
    const std::filesystem::path& OutputFile() const { return output_; }

    // A line of band "str" (and an indented formula line when the formula is not empty);
    // nothing while the stream is closed.
    void AddReportLine(std::string_view text, std::string_view formula = {});
    // The same with the first record of band "str0" (reference lines).
    void AddReportRefLine(std::string_view text, std::string_view formula = {});
    // Cells n1.. in order; texts longer than a cell are cut. A closed stream drops the
    // record, as the line operations do.
    void AddReportRecord(std::string_view band, const std::vector<ReportCell>& cells);

    const std::vector<ReportRecord>& Records() const { return records_; }
    // A run whose record nobody reads (the headless calculator without a trace or a report)
    // keeps none: every addition is dropped as while closed, the stream stays open.
    void DiscardRecords(bool discard) { discard_ = discard; }
    // Whether an addition is kept: a writer may skip forming lines nobody will read.
    bool Keeping() const { return open_ && !discard_; }
    // Room for about `records` records, so that a long run does not move them as it grows.
    void Reserve(std::size_t records) {
        if (!discard_) records_.reserve(records);
    }

  private:
    void Append(std::string_view band, std::string_view n1);
    // Adds the record whose text is in `text` (band and cells, each ended by '\0').
    void Keep(std::string_view text);
    void Clear();

    bool open_ = false;
    bool discard_ = false;
    std::filesystem::path output_;
    std::vector<ReportRecord> records_;
    // The records' text in blocks that never move, so the views stay valid as it grows.
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockUsed_ = 0, blockSize_ = 0;
    std::string scratch_;  // a record being put together
};

// "<folder>/TEMP/_otN.rtf" for the smallest N = 1, 2, ... that does not exist yet.
std::filesystem::path NewReportFileName(const std::filesystem::path& programFolder);

}  // namespace kvilon
