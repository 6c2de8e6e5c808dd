#pragma once
// "Пересчитывать автоматически": every change of the scheme is calculated at once and shown
// without a window. A run that fails puts its red lines in a panel under the calculation
// table, which keeps showing the last good results, greyed, until a run passes again.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "calculation/pipeline.hpp"
#include "workspace/scheme_tables.hpp"

namespace kvilon {

inline constexpr const char* kLiveResultsTitle = "Пересчитывать автоматически";
inline constexpr const char* kLastGoodNote =
    "Расчет не выполнен: в таблице серым показаны результаты последнего успешного расчета.";

// The option as the user's config folder remembers it (off when nothing is remembered).
bool ReadLiveResultsOption(const std::filesystem::path& configFolder);
bool WriteLiveResultsOption(const std::filesystem::path& configFolder, bool on);

// What a failed run has to tell, line by line: the red lines of its input errors, or why
// it stopped at the floors or the heads. Empty for a run that calculated.
std::vector<std::string> FailureLines(const CalcResult& result);

// The calculation table while a run fails: the sections as they are now, with the result
// columns of the kind taken from `good` for the section of the same number (zero for a
// section `good` does not have).
void PutLastGoodResults(Table<ShemRecord>& now, const Table<ShemRecord>& good, int kind);

// The panel under the calculation table.
struct LivePanel {
    bool shown = false;
    std::vector<std::string> lines;  // in red
    std::string note;
};

class LiveResults {
  public:
    bool On() const { return on_; }
    // Off hides the panel; the results the tables hold stay as they are.
    void Switch(bool on);
    // Another scheme is open: the results its tables hold stand for it.
    void Reset(const Table<ShemRecord>& shem);
    // After every run, live or asked for: a calculated one becomes the last good results
    // and hides the panel, a failed one fills the panel.
    void Ran(const CalcResult& result, const Table<ShemRecord>& shem);
    const LivePanel& Panel() const { return panel_; }
    // The rows the calculation table shows: `now` itself, or while the panel is shown the
    // sections of `now` with the last good results.
    const Table<ShemRecord>& Shown(const Table<ShemRecord>& now, int kind);

  private:
    bool on_ = false;
    LivePanel panel_;
    Table<ShemRecord> good_;
    Table<ShemRecord> shown_;
};

}  // namespace kvilon
