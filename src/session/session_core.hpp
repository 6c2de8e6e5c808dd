#pragma once
// What the session's features share: the workspace and the forms, the calculation run and the
// document, the window's own facts, and the history every change is recorded in.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diagram/fan_chart.hpp"
#include "session/calculation_run.hpp"
#include "session/edit_history.hpp"
#include "session/first_tab.hpp"
#include "session/floors_form.hpp"
#include "session/scheme_document.hpp"
#include "session/window_state.hpp"
#include "solve/actual_flows.hpp"
#include "workspace/sound_data.hpp"
#include "workspace/user_interface.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

// The window is told of every change recorded and of a history that starts anew (a scheme
// opened or created); it keeps the steps.
struct EditListener {
    std::function<void(EditStep)> recorded;
    std::function<void()> cleared;
};

class SessionCore {
  public:
    SessionCore(UserInterface& port, std::filesystem::path programFolder);
    SessionCore(const SessionCore&) = delete;
    SessionCore& operator=(const SessionCore&) = delete;

    // The state of a program just started, before a scheme opens.
    void ResetState();

    // Records what the user changed since the last record as one step, then calculates when
    // live results are on. True when a step was recorded.
    bool Checkpoint(std::string what = {});
    // Records the change since the last record as a step, without a live calculation.
    bool Record(std::string what);
    // A change made by `change` (false: none) recorded as one step named `step`.
    bool Step(const char* step, const std::function<bool()>& change);
    // The state now is where the next step starts from, without a step of its own.
    void Rebase();
    // After a document command: a history that starts anew when another scheme is open.
    void AfterOpening(const std::string& fileBefore);
    // With live results on and a scheme open: the calculation run without a window.
    void CalculateLive();
    // "Расчет": the pending edits recorded first, the results no change of the user's.
    CalcOutcome Calculate();
    // The tables hold the results of a calculation of the kind shown, made after the last edit.
    bool ResultsCurrent() const;
    // The kept solve replaced (none: dropped), and the full report told.
    void KeepFlows(std::optional<ActualFlows> flows);
    // The scheme open goes first in the recent list.
    void NoteRecent();

    // Obnov: the first tab refreshed from Param; ObnulEV, ObnovEV and ZapisEV as FloorsForm's.
    void Obnov() { kvilon::Obnov(ws, floors); }
    void ObnulEV() { floors.ObnulEV(ws); }
    void ObnovEV() { floors.ObnovEV(ws.scheme.Etaz); }
    void ZapisEV() { floors.ZapisEV(ws); }

    NoiseInputs NoiseData() const { return ws.extras.noise.value_or(NoiseInputs{}); }
    bool HasNoiseData() const { return ws.extras.noise.has_value(); }

    UserInterface& ui;
    Workspace ws;
    WindowState window;
    FloorsForm floors;
    CalculationRun run;
    SchemeDocument document;
    EditListener editListener;
    std::shared_ptr<const SchemeState> base;
    std::vector<std::string> recent;
    // The last solve of "Фактические расходы" and its chart, until the scheme changes.
    std::optional<ActualFlows> flows;
    std::optional<FanChart> chart;
};

}  // namespace kvilon
