/*
 * Keeps the automatic-recalculation option in kvilon.cfg and tracks the last good calculation
 * results. Ran is called after each run. A calculated run copies the section table into good_ and
 * hides the panel; a failed run fills the panel, but only while the option is on. Whenever the
 * panel is shown, Shown lays the result columns of good_ over the current sections, matched by
 * section number.
 */
#include "session/live_results.hpp"

#include <unordered_map>

#include "session/scheme_document.hpp"
#include "support/regular_file.hpp"
#include "support/safe_file.hpp"
#include "workspace/calc_table_columns.hpp"
#include "workspace/calc_table_rules.hpp"

namespace kvilon {

namespace fs = std::filesystem;

namespace {

// Beside ravo.cfg, whose one line other programs read too.
constexpr const char* kOptionsFile = "kvilon.cfg";
constexpr const char* kLiveKey = "live_results";

// The members behind the calculation table's result columns of a kind.
std::vector<double ShemRecord::*> ResultMembers(int kind) {
    std::vector<double ShemRecord::*> members;
    const auto& descriptors = ShemRecord::Descriptors();
    for (const ShemColumn& column : CalcTableColumnList()) {
        // Only field columns that count as results for the kind are kept. Each is matched to a
        // double member of ShemRecord by a case-insensitive name comparison.
        if (column.kind != ShemColumn::Kind::Field || !IsResultColumn(kind, column.field)) continue;
        for (const auto& d : descriptors)
            if (const auto* m = std::get_if<double ShemRecord::*>(&d.member);
                m && EqualsNoCase(d.info.name, column.field))
                members.push_back(*m);
    }
    return members;
}

}  // namespace

bool ReadLiveResultsOption(const fs::path& configFolder) {
    constexpr std::size_t kMaxBytes = 64 * 1024;
    std::string text;
    if (!ReadRegularFile(configFolder / kOptionsFile, text, kMaxBytes)) return false;
    // A missing or unreadable file, or any value other than 1, leaves the option off.
    return ConfigValue(text, kLiveKey) == "1";
}

bool WriteLiveResultsOption(const fs::path& configFolder, bool on) {
    // The written text is the key line alone, e.g. live_results=1 followed by a newline.
    return WriteFileReplacing(configFolder / kOptionsFile,
                              std::string(kLiveKey) + "=" + (on ? "1" : "0") + "\n")
        .Ok();
}

std::vector<std::string> FailureLines(const CalcResult& result) {
    if (result.status == CalcOutcome::Calculated) return {};
    std::vector<std::string> lines;
    for (const ResultLine& line : result.results.Lines())
        if (line.red) lines.push_back(line.text);
    // A failure with no red result lines falls back to the result's message lines.
    if (lines.empty()) lines = result.message;
    return lines;
}

void PutLastGoodResults(Table<ShemRecord>& now, const Table<ShemRecord>& good, int kind) {
    std::unordered_map<std::int32_t, const ShemRecord*> byNumber;
    byNumber.reserve(good.rows.size());
    for (const ShemRecord& r : good.rows) byNumber.emplace(r.N_uch, &r);
    const auto members = ResultMembers(kind);
    for (ShemRecord& r : now.rows) {
        const auto found = byNumber.find(r.N_uch);
        // Sections absent from good, such as ones added since, get zero in every result column.
        for (double ShemRecord::*m : members)
            r.*m = found == byNumber.end() ? 0 : found->second->*m;
    }
}

void LiveResults::Switch(bool on) {
    on_ = on;
    if (!on) panel_ = {};
}

void LiveResults::Reset(const Table<ShemRecord>& shem) {
    good_ = shem;
    panel_ = {};
}

void LiveResults::Ran(const CalcResult& result, const Table<ShemRecord>& shem) {
    if (result.status == CalcOutcome::Calculated) {
        good_ = shem;
        panel_ = {};
        return;
    }
    if (!on_) return;
    panel_ = {true, FailureLines(result), kLastGoodNote};
}

const Table<ShemRecord>& LiveResults::Shown(const Table<ShemRecord>& now, int kind) {
    if (!panel_.shown) return now;
    // The copy is kept in shown_, so the returned reference stays valid until the next call.
    shown_ = now;
    PutLastGoodResults(shown_, good_, kind);
    return shown_;
}

}  // namespace kvilon
