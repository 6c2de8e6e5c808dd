/*
 * Holds what the session's features share and keeps the edit history around base, the snapshot the
 * next step starts from. Record compares a fresh snapshot with base, tells the listener of a step
 * when they differ and moves base forward. Rebase moves base without a step, so refills and
 * results are not taken for the user's edits.
 */
#include "session/session_core.hpp"

#include "session/recent_schemes.hpp"
#include "workspace/physics.hpp"

namespace kvilon {

// Members are initialized in declaration order; ws, window and floors come before run and
// document, so they exist when those take references to them.
SessionCore::SessionCore(UserInterface& port, std::filesystem::path programFolder)
    : ui(port), run(ws, window, port), document(ws, window, port, floors, run) {
    ws.state.programFolder = std::move(programFolder);
    ResetState();
}

void SessionCore::ResetState() {
    auto& st = ws.state;
    st.schemeModified = false;
    st.needsRecalc = true;
    window.helpTopic.clear();
    st.calcKind = 0;
    st.airTemp = 20;
    st.outsideTemp = 5;
    st.airDensity = static_cast<double>(kAirDensityAt20);
    st.fanHead = 0;
    st.fanFlow = 0;
    st.windSpeed = 0;
    st.deflectorOn = false;
    st.deflectorShape = 0;
    run.ClearLossSummary();
}

bool SessionCore::Checkpoint(std::string what) {
    if (!Record(std::move(what))) return false;
    CalculateLive();
    return true;
}

bool SessionCore::Record(std::string what) {
    auto now = CaptureState(ws, floors, base.get());
    // An edit of the sections can leave a shut number on no end section; it goes with the edit.
    if (base && !(base->Shem == now->Shem) && DropStaleClosed(ws.extras, ws.scheme.Shem))
        now = CaptureState(ws, floors, base.get());
    // With no base yet, the first capture only becomes the base and no step is reported.
    const bool changed = base && !SameState(*base, *now);
    if (changed) {
        KeepFlows(std::nullopt);  // solved for the scheme before the change
        if (editListener.recorded)
            editListener.recorded(
                EditStep{what.empty() ? DescribeEdit(*base, *now) : std::move(what), base, now});
    }
    base = std::move(now);
    return changed;
}

bool SessionCore::Step(const char* step, const std::function<bool()>& change) {
    // The first checkpoint keeps edits made before the command out of its step; when change
    // returns false, only that earlier step may be recorded.
    Checkpoint();
    if (!change()) return false;
    Checkpoint(step);
    return true;
}

void SessionCore::Rebase() {
    base = CaptureState(ws, floors, base.get());
}

void SessionCore::AfterOpening(const std::string& fileBefore) {
    NoteRecent();
    auto now = CaptureState(ws, floors, base.get());
    // Another scheme means no base yet, a different file, or a state that differs from base.
    const bool another =
        !base || fileBefore != ws.state.currentSchemeFile || !SameState(*base, *now);
    base = std::move(now);
    // The run of the scheme before says nothing of this one: entering the table calculates.
    if (another) ws.state.needsRecalc = true;
    if (another) KeepFlows(std::nullopt);
    if (another && editListener.cleared) editListener.cleared();
}

void SessionCore::CalculateLive() {
    if (!run.Live().On() || !document.TabAreaVisible()) return;
    run.Run(floors);
    Rebase();  // the results are no change of the user's
}

CalcOutcome SessionCore::Calculate() {
    // Record, not Checkpoint, so pending edits are stored without a live run just before the full
    // one.
    Record({});
    const CalcOutcome outcome = run.Calculate(floors);
    Rebase();
    return outcome;
}

bool SessionCore::ResultsCurrent() const {
    return !ws.state.needsRecalc && run.CalculatedKind() == ws.state.calcKind;
}

void SessionCore::KeepFlows(std::optional<ActualFlows> kept) {
    flows = std::move(kept);
    // The chart goes with any change of the kept solve; run gets a pointer into the member flows,
    // valid while they are kept.
    chart.reset();
    run.SetActualFlows(flows ? &*flows : nullptr);
}

void SessionCore::NoteRecent() {
    const std::string& file = ws.state.currentSchemeFile;
    // Nothing is written when there is no file or it already heads the list.
    if (file.empty() || (!recent.empty() && recent.front() == file)) return;
    recent = RecentWith(std::move(recent), file);
    WriteRecentSchemes(ConfigFolder(ws.state), recent);
}

}  // namespace kvilon
