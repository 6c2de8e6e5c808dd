/*
 * Runs the scheme tools on the shared session core: each command reads or edits the workspace in
 * `c_`, records its change as a history step through Checkpoint or Step, and then recalculates, or
 * keeps or drops the last actual-flows solve. Commands that open a window set the F1 help topic.
 * Long work is wrapped in a wait window opened with 1 and closed with -1.
 */
#include "session/tool_commands.hpp"

#include <algorithm>

#include "resistances/element_commands.hpp"
#include "workspace/leakage_part.hpp"

namespace kvilon {

bool ToolCommands::WriteFan(const FanForm& form) {
    const SchemeExtras before = c_.ws.extras;
    if (!WriteFanForm(c_.ws, form, c_.ui)) return false;
    // Only a changed fan name or curve drops the kept solve; an unchanged form is still
    // checkpointed once it is written.
    if (c_.ws.extras != before) c_.KeepFlows(std::nullopt);
    c_.Checkpoint("Вентилятор");
    return true;
}

ActualFlowsRun ToolCommands::OpenActualFlows() {
    c_.window.helpTopic = OperationNamed("solve").helpTopic;
    return SolveActual(ShutEnds(c_.ws.scheme.Shem, c_.ws.extras.closed));
}

ActualFlowsRun ToolCommands::SolveActual(const std::set<std::int32_t>& closed) {
    Workspace& ws = c_.ws;
    // Edits not yet recorded go first: recorded after the solve they would drop it.
    c_.Checkpoint();
    if (closed != ws.extras.closed) {
        ws.extras.closed = closed;
        ws.extras.Replace(kClosedPartName);
        ws.state.schemeModified = true;
        c_.Checkpoint();  // the shut ends are a change of the scheme, one step of the history
    }
    PrepareCalculation(ws, c_.floors);
    c_.Rebase();  // the floors tab stored is no change
    ActualFlowsRun run = RunActualFlows(ws, closed, c_.ui);
    // A run that did not solve clears the kept flows. The chart is copied only while flows are
    // kept, so LastChart never shows a chart without its solve.
    c_.KeepFlows(run.flows.status == SolveStatus::Solved ? std::optional(run.flows) : std::nullopt);
    if (c_.flows) c_.chart = run.chart;
    return run;
}

bool ToolCommands::WriteLeakage(const LeakageInput& leakage) {
    return c_.Step("Утечки", [&] {
        SchemeExtras& extras = c_.ws.extras;
        // An input equal to the current one returns false and sets neither the modified flag nor
        // the recalculation flag.
        if (extras.leakage == leakage) return false;
        extras.leakage = leakage;
        extras.Replace(kLeakagePartName);
        c_.ws.state.schemeModified = true;
        c_.ws.state.needsRecalc = true;
        return true;
    });
}

bool ToolCommands::WriteNoise(const NoiseInputs& inputs) {
    return c_.Step("Шум", [&] {
        // The whole extras are compared before and after, because KeepNoiseInputs may store
        // nothing new.
        const SchemeExtras before = c_.ws.extras;
        KeepNoiseInputs(c_.ws.extras, inputs);
        if (c_.ws.extras == before) return false;
        c_.ws.state.schemeModified = true;
        return true;
    });
}

std::optional<NetworkBalance> ToolCommands::BalancePreview(const BalanceForm& form) {
    const BalanceInput input = BalanceInputOf(form);
    // A form value that does not parse gives no options. Its error is shown between bars and no
    // balance is computed.
    if (!input.options) {
        c_.ui.ShowMessageBox(
            {"|" + input.error + "|", button::kOkCyrillic, kBalanceTitle, Picture::Warning});
        return std::nullopt;
    }
    // A large network takes a second or two: say that it works.
    const bool wait = c_.ws.scheme.Shem.Size() >= kActualFlowsProgressFrom;
    if (wait) c_.ui.ShowWaitWindow(1, "Подбор сечений для увязки сети...");
    NetworkBalance balance = BalanceNetwork(c_.ws, *input.options, kBalanceWays[form.way]);
    if (wait) c_.ui.ShowWaitWindow(-1, "");
    return balance;
}

bool ToolCommands::BalanceApplied(const NetworkBalance& balance) {
    // An invalid balance is refused before any step, so the history and the tables stay as they
    // were.
    if (balance.status == BalancePlan::Status::Invalid) return false;
    c_.Step(kBalanceStep, [&] {
        ApplyBalance(c_.ws, balance);
        return true;
    });
    c_.Calculate();
    return true;
}

std::optional<CompensationWizard> ToolCommands::Compensation(std::optional<std::size_t> row) {
    const auto& rows = c_.ws.scheme.Shem.rows;
    // No selection or a row past the table returns nothing silently. A refusal by
    // CompensationRequested has already shown its reason.
    if (!row || *row >= rows.size()) return std::nullopt;
    if (!CompensationRequested(c_.ui, rows[*row])) return std::nullopt;
    c_.window.helpTopic = OperationNamed("compensate").helpTopic;
    CompensationWizard wizard(c_.ws, *row);
    if (HasNoiseData()) {
        c_.ui.ShowWaitWindow(1, "Расчет шума в помещении для каждого устройства...");
        wizard.SetNoise(NoiseOfWays(c_.ws, *row, NoiseData(), c_.ui));
        c_.ui.ShowWaitWindow(-1, "");
    }
    return wizard;
}

bool ToolCommands::CompensationApplied(const CompensationWizard& wizard, std::size_t selected) {
    if (!wizard.Apply(c_.ws, selected)) return false;
    // Every kind is recalculated, so the table never shows heads without the new device.
    c_.Calculate();
    return true;
}

bool ToolCommands::CompensateAllEnds() {
    Workspace& ws = c_.ws;
    UserInterface& ui = c_.ui;
    // A pending recalculation must succeed first so that the checks below see current results. If
    // it is refused, the command ends with no change.
    if (ws.state.needsRecalc && c_.Calculate() != CalcOutcome::Calculated) return false;
    const auto& rows = ws.scheme.Shem.rows;
    if (std::none_of(rows.begin(), rows.end(), NeedsCompensation)) {
        ui.ShowMessageBox(
            {kNoExcessAnywhere, button::kOkCyrillic, kAllEndsCaption, Picture::Information});
        return false;
    }
    const std::string closedNote = ClosedEndsNote(ws);
    // When ends need compensation but none is left to compensate, only the note on closed ends is
    // shown.
    if (EndsToCompensate(ws).empty()) {
        ui.ShowMessageBox(
            {"|" + closedNote, button::kOkCyrillic, kAllEndsCaption, Picture::Information});
        return false;
    }
    const auto answer = AskWayForAllEnds(ui, HasNoiseData());
    if (!answer) return false;
    std::vector<EndCompensation> done;
    if (answer->byNoise) {
        auto chosen = CompensateAllEndsByNoise(ws, NoiseData(), ui);
        // A cancelled noise choice ends the command before any recalculation.
        if (!chosen) return false;
        done = std::move(*chosen);
    } else {
        done = kvilon::CompensateAllEnds(ws, answer->way, ui);
    }
    // One recalculation after all ends. The report then appends the same closed-ends note.
    c_.Calculate();
    ui.ShowMessageBox({AllEndsReport(done, ws.scheme.Shem) + closedNote, button::kOkCyrillic,
                       kAllEndsCaption, Picture::Information});
    return true;
}

}  // namespace kvilon
