#pragma once
// What "Применить" writes into the scheme, and the chosen way applied to every end section
// with excess head at once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "acoustics/silencer.hpp"
#include "session/compensation/device_sizing.hpp"
#include "session/compensation/section_search.hpp"
#include "workspace/user_interface.hpp"

namespace kvilon {

// The section takes the candidate's size and keeps it (zad "d").
void ApplySection(Workspace& ws, std::size_t row, bool round, const SectionCandidate& c);
// A new Mest record on the section, numbered one above the highest n_zap; Mest sorted.
// Returns its index after the sort.
std::size_t ApplyDevice(Workspace& ws, std::size_t row, MestRecord device);

// The way's entry `index` (0 for the diaphragm and the gate, which have no list) computed
// for the section as the tables hold it and applied: a short description of what was
// added or changed, or nothing when the way's list has no such entry.
std::optional<std::string> ApplyWay(Workspace& ws, std::size_t row, CompensationWay way,
                                    std::size_t index, UserInterface& ui);

// Every end section with excess head, balanced by one way (its first entry), from the
// results of one calculation; the caller recalculates once afterwards.
struct EndCompensation {
    std::int32_t section = 0;
    double before = 0;   // napor before
    std::string added;   // empty: the way found nothing for it
    std::string note{};  // a line of its own under the section's, when there is more to say
    std::optional<CompensationWay> way{};  // what `added` came from, with its list entry
    std::size_t index = 0;
    std::optional<InsertionLoss> silencer{};  // the room no way quietens enough needs it
};
std::vector<EndCompensation> CompensateAllEnds(Workspace& ws, CompensationWay way,
                                               UserInterface& ui);
// The same on the given Shem rows only (in table order).
std::vector<EndCompensation> CompensateEnds(Workspace& ws, const std::vector<std::size_t>& rows,
                                            CompensationWay way, UserInterface& ui);
// The way and entry chosen for a row (nothing: the row is left as it is), with its note and
// the insertion loss of a silencer its room still needs.
struct ChosenWay {
    CompensationWay way = CompensationWay::Diaphragm;
    std::size_t index = 0;
    std::string note{};
    std::optional<InsertionLoss> silencer{};
};
using WayChooser = std::function<std::optional<ChosenWay>(std::size_t row)>;
// The same with each row's own way, every choice made on the results of one calculation.
std::vector<EndCompensation> CompensateEnds(Workspace& ws, const std::vector<std::size_t>& rows,
                                            const WayChooser& choose, UserInterface& ui);
// The end sections the main window's button would compensate.
bool NeedsCompensation(const ShemRecord& s);
// Their Shem rows, in table order, without the end sections shut in the actual flows: no
// air passes them to balance.
std::vector<std::size_t> EndsToCompensate(const Workspace& ws);
// Those shut ends with excess head named as left alone ("|"-ended line); empty for none.
std::string ClosedEndsNote(const Workspace& ws);

// "Компенсировать все концевые участки…": the way asked of the user (nothing when cancelled).
// With `offerNoise` one more answer before "Отмена" asks for each section's way by the noise
// of its room.
struct AllEndsWay {
    CompensationWay way = CompensationWay::Diaphragm;
    bool byNoise = false;
};
std::optional<AllEndsWay> AskWayForAllEnds(UserInterface& ui, bool offerNoise);
inline constexpr const char* kByNoiseButton = "  По шуму  ";
// What was done, with the heads of the recalculated tables: one line per section, at most
// `lines` of them, then how many more.
std::string AllEndsReport(const std::vector<EndCompensation>& done, const Table<ShemRecord>& shem,
                          std::size_t lines = 15);
inline constexpr const char* kAllEndsCaption = "Компенсация избыточного давления";
inline constexpr const char* kNoExcessAnywhere =
    "|Ни на одном концевом участке нет избыточного давления.|Компенсация не требуется.|";

}  // namespace kvilon
