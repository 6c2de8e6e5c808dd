#pragma once
// What an undo step restores: the scheme tables, the current values of the first tab and the
// floors tab as the user left it. Tables that did not change are shared between states, so a
// long history of small edits of a large scheme costs little memory.

#include <memory>
#include <string>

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

struct SchemeState {
    std::shared_ptr<const Table<ParamRecord>> Param;
    std::shared_ptr<const Table<ShemRecord>> Shem;
    std::shared_ptr<const Table<MestRecord>> Mest;
    std::shared_ptr<const Table<EtazRecord>> Etaz;
    CurrentValues values;
    FloorsForm floors;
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
