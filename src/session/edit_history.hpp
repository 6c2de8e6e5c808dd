#pragma once
// What an undo step restores: the scheme tables, the current values of the first tab, the
// floors tab as the user left it and the extras kept beside the scheme. Records that did not change
// are shared between states, so a long history of small edits of a large scheme costs little
// memory.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "session/floors_form.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

struct CurrentValues {
    int calcKind = 0;
    double airTemp = 0, airDensity = 0, outsideTemp = 0, fanHead = 0, fanFlow = 0;
    double windSpeed = 0;
    bool deflectorOn = false;
    int deflectorShape = -1;

    bool operator==(const CurrentValues&) const = default;
};

// A table's records kept in chunks that states share: a change of one record of a large
// scheme copies the chunk that holds it, not the whole table.
template <class R>
class SharedRows {
  public:
    static constexpr std::size_t kChunk = 128;

    SharedRows() = default;
    // The records of `now`; chunks equal to those of `previous` at the same place are shared.
    SharedRows(const Table<R>& now, const SharedRows* previous) : size_(now.rows.size()) {
        const auto& rows = now.rows;
        for (std::size_t at = 0, c = 0; at < rows.size(); at += kChunk, ++c) {
            const auto first = rows.begin() + static_cast<std::ptrdiff_t>(at);
            const auto last =
                rows.begin() + static_cast<std::ptrdiff_t>(std::min(at + kChunk, rows.size()));
            if (previous && c < previous->chunks_.size()) {
                const auto& old = previous->chunks_[c];
                if (old->size() == static_cast<std::size_t>(last - first) &&
                    std::equal(first, last, old->begin())) {
                    chunks_.push_back(old);
                    continue;
                }
            }
            chunks_.push_back(std::make_shared<const std::vector<R>>(first, last));
        }
    }

    std::size_t Size() const { return size_; }
    const R& operator[](std::size_t i) const { return (*chunks_[i / kChunk])[i % kChunk]; }
    // Whether every chunk is the same object as in `other` (nothing was copied).
    bool SharedWith(const SharedRows& other) const { return chunks_ == other.chunks_; }
    void CopyTo(Table<R>& table) const {
        table.rows.clear();
        table.rows.reserve(size_);
        for (const auto& chunk : chunks_)
            table.rows.insert(table.rows.end(), chunk->begin(), chunk->end());
    }
    bool operator==(const SharedRows& other) const {
        if (size_ != other.size_) return false;
        for (std::size_t c = 0; c < chunks_.size(); ++c)
            if (chunks_[c] != other.chunks_[c] && !(*chunks_[c] == *other.chunks_[c])) return false;
        return true;
    }

  private:
    std::vector<std::shared_ptr<const std::vector<R>>> chunks_;
    std::size_t size_ = 0;
};

struct SchemeState {
    SharedRows<ParamRecord> Param;
    SharedRows<ShemRecord> Shem;
    SharedRows<MestRecord> Mest;
    SharedRows<EtazRecord> Etaz;
    CurrentValues values;
    FloorsForm floors;
    SchemeExtras extras;  // a curve and a list of numbers: copied whole
};

// The state of the workspace now; tables equal to those of `previous` are shared with it.
std::shared_ptr<const SchemeState> CaptureState(const Workspace& ws, const FloorsForm& floors,
                                                const SchemeState* previous);
bool SameState(const SchemeState& a, const SchemeState& b);
// Puts the state back; the calculation is outdated afterwards.
void RestoreState(const SchemeState& state, Workspace& ws, FloorsForm& floors);

// One change of the scheme as the "Схема" menu names it ("добавление участка № 3").
struct EditStep {
    std::string what;
    std::shared_ptr<const SchemeState> before, after;
    // Consecutive steps that may be folded into one (typing a value digit by digit).
    bool Mergeable() const;
};

// The name of the change from `before` to `after`.
std::string DescribeEdit(const SchemeState& before, const SchemeState& after);

}  // namespace kvilon
