/*
 * Captures, compares, restores and names the workspace states kept in the undo history.
 * CaptureState builds a SchemeState whose tables share unchanged chunks with the previous state.
 * RestoreState copies a state back and marks the calculation outdated. DescribeEdit names a step
 * by checking, in turn, the Shem table, the Mest table, the fan and closed sections in the extras,
 * the calculation kind and the floors, and falls back to the parameter name. Those last two names
 * are the only ones Mergeable accepts.
 */
#include "session/edit_history.hpp"

#include <vector>

namespace kvilon {

namespace {

// Mergeable compares step names with these strings, so a step named by any other text is never
// folded.
constexpr const char* kParameters = "изменение параметров среды";
constexpr const char* kFloors = "изменение этажей";

// How one table changed: a record added or removed (at `index` of the longer table), one
// record changed, or more than that.
enum class Change { None, Added, Removed, OneChanged, Several };
struct TableChange {
    Change change = Change::None;
    // The first position where the tables differ. For Added it indexes after, for Removed before.
    std::size_t index = 0;
};

template <class R>
TableChange Compare(const SharedRows<R>& b, const SharedRows<R>& a) {
    // Equal tables report None; the comparison is cheap when chunks are shared.
    if (b == a) return {};
    std::size_t first = 0;
    while (first < b.Size() && first < a.Size() && b[first] == a[first]) ++first;
    // The rest equal after one record inserted or removed at `first`.
    auto restEqual = [](const SharedRows<R>& longer, const SharedRows<R>& shorter, std::size_t at) {
        // Example: before holds sections 1,2,3 and after holds 1,9,2,3. first is 1, and
        // after[2..3] equal before[1..2], so the result is Added at 1.
        for (std::size_t i = at; i < shorter.Size(); ++i)
            if (!(shorter[i] == longer[i + 1])) return false;
        return true;
    };
    if (a.Size() == b.Size() + 1 && restEqual(a, b, first)) return {Change::Added, first};
    if (b.Size() == a.Size() + 1 && restEqual(b, a, first)) return {Change::Removed, first};
    // Equal sizes with exactly one differing record give OneChanged, and first is that record
    // since all earlier ones are equal. Anything else gives Several.
    if (a.Size() == b.Size()) {
        std::size_t changed = 0;
        for (std::size_t i = first; i < a.Size(); ++i) changed += !(a[i] == b[i]);
        if (changed == 1) return {Change::OneChanged, first};
    }
    return {Change::Several, first};
}

std::string Numbered(const char* what, std::int32_t n) {
    return std::string(what) + std::to_string(n);
}

}  // namespace

std::shared_ptr<const SchemeState> CaptureState(const Workspace& ws, const FloorsForm& floors,
                                                const SchemeState* previous) {
    auto state = std::make_shared<SchemeState>();
    const Scheme& s = ws.scheme;
    // Each table is shared chunk by chunk against the same table of previous; without previous,
    // every chunk is a fresh copy.
    state->Param = {s.Param, previous ? &previous->Param : nullptr};
    state->Shem = {s.Shem, previous ? &previous->Shem : nullptr};
    state->Mest = {s.Mest, previous ? &previous->Mest : nullptr};
    state->Etaz = {s.Etaz, previous ? &previous->Etaz : nullptr};
    const WorkspaceState& st = ws.state;
    state->values = {st.calcKind, st.airTemp,   st.airDensity,  st.outsideTemp,   st.fanHead,
                     st.fanFlow,  st.windSpeed, st.deflectorOn, st.deflectorShape};
    // The floors form and the extras are copied whole, not shared.
    state->floors = floors;
    state->extras = ws.extras;
    return state;
}

bool SameState(const SchemeState& a, const SchemeState& b) {
    return a.Param == b.Param && a.Shem == b.Shem && a.Mest == b.Mest && a.Etaz == b.Etaz &&
           a.values == b.values && a.floors == b.floors && a.extras == b.extras;
}

void RestoreState(const SchemeState& state, Workspace& ws, FloorsForm& floors) {
    Scheme& s = ws.scheme;
    state.Param.CopyTo(s.Param);
    state.Shem.CopyTo(s.Shem);
    state.Mest.CopyTo(s.Mest);
    state.Etaz.CopyTo(s.Etaz);
    WorkspaceState& st = ws.state;
    const CurrentValues& v = state.values;
    st.calcKind = v.calcKind;
    st.airTemp = v.airTemp;
    st.airDensity = v.airDensity;
    st.outsideTemp = v.outsideTemp;
    st.fanHead = v.fanHead;
    st.fanFlow = v.fanFlow;
    st.windSpeed = v.windSpeed;
    st.deflectorOn = v.deflectorOn;
    st.deflectorShape = v.deflectorShape;
    // Set because a state carries no calculation results, so those in the workspace no longer
    // match its tables.
    st.needsRecalc = true;
    floors = state.floors;
    ws.extras = state.extras;
}

bool EditStep::Mergeable() const {
    return what == kParameters || what == kFloors;
}

std::string DescribeEdit(const SchemeState& before, const SchemeState& after) {
    // Shem is checked first, so an edit touching both tables is named after its sections.
    const TableChange shem = Compare(before.Shem, after.Shem);
    switch (shem.change) {
        case Change::None:
            break;
        case Change::Added:
            // Added and changed records are read from after and a removed one from before, the
            // table in which index exists.
            return Numbered("добавление участка № ", after.Shem[shem.index].N_uch);
        case Change::Removed:
            return Numbered("удаление участка № ", before.Shem[shem.index].N_uch);
        case Change::OneChanged:
            return Numbered("изменение участка № ", after.Shem[shem.index].N_uch);
        case Change::Several:
            return "изменение участков";
    }
    const TableChange mest = Compare(before.Mest, after.Mest);
    switch (mest.change) {
        case Change::None:
            break;
        case Change::Added:
            return Numbered("добавление местного сопротивления на участке № ",
                            after.Mest[mest.index].N_uch);
        case Change::Removed:
            return Numbered("удаление местного сопротивления на участке № ",
                            before.Mest[mest.index].N_uch);
        case Change::OneChanged:
            return Numbered("изменение местного сопротивления на участке № ",
                            after.Mest[mest.index].N_uch);
        case Change::Several:
            return "изменение местных сопротивлений";
    }
    const SchemeExtras &was = before.extras, &is = after.extras;
    // Any change of the fan's name or curve is named here before closed sections, calculation kind
    // or floors are looked at.
    if (was.fanName != is.fanName || was.fanCurve != is.fanCurve)
        return "изменение характеристики вентилятора";
    if (was.closed != is.closed) return "изменение закрытых участков";
    if (before.values.calcKind != after.values.calcKind) return "изменение вида расчета";
    if (!(before.Etaz == after.Etaz) || !(before.floors == after.floors)) return kFloors;
    // Everything else, no change at all included, is named a parameter change, which Mergeable
    // folds with neighbouring steps of the same name.
    return kParameters;
}

}  // namespace kvilon
