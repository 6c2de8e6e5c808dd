#pragma once
// The tools on the scheme: the fan and the solve of the actual flows, the ducts' leakage, the
// noise, the balance by sizes and the compensation of excess head.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>

#include "acoustics/scheme_noise.hpp"
#include "session/actual_flows_view.hpp"
#include "session/compensation.hpp"
#include "session/fan_catalogue.hpp"
#include "session/fan_form.hpp"
#include "session/network_balance.hpp"
#include "session/operations.hpp"
#include "session/session_core.hpp"

namespace kvilon {

class ToolCommands {
  public:
    explicit ToolCommands(SessionCore& core) : c_(core) {}

    // The "Вентилятор" dialog as it opens on the scheme's curve (F1 then shows "fakt"), and
    // its "Записать".
    FanForm FanDialog() {
        c_.window.helpTopic = "fakt";
        return FanFormOf(c_.ws.extras.fanName, c_.ws.extras.fanCurve);
    }
    bool WriteFan(const FanForm& form);
    // Closing it (Отмена, Escape) with a curve typed and not written asks whether to write
    // it; false keeps the dialog open.
    bool FanDialogMayClose(const FanForm& form) {
        return !FanFormEdited(c_.ws.extras, form) ||
               MayCloseUnwritten(c_.ui, kFanUnwrittenQuestion, kFanDialogTitle,
                                 [&] { return WriteFan(form); });
    }
    // "Импорт из CSV…": the points of the file the user chooses.
    std::optional<FanForm> ImportFan() { return AskImportFanCsv(c_.ws.state, c_.window, c_.ui); }
    // The user's catalogue of fans, read now.
    FanCatalogue OpenFanCatalogue() { return FanCatalogue(MaterialsFolder(c_.ws.state), c_.ui); }

    // "Фактические расходы": the network solved with the scheme's curve and the end sections
    // `closed`, which become the scheme's shut ones. The diagram may colour by this solve
    // until the scheme changes.
    ActualFlowsRun SolveActual(const std::set<std::int32_t>& closed);
    // The window opening: its help topic, and the solve with the scheme's shut end sections.
    ActualFlowsRun OpenActualFlows();
    bool HasSolve() const { return c_.flows.has_value(); }
    // The last solve is kept, and gives the full report its chapter, until the scheme is
    // changed or another one opened.
    const std::optional<ActualFlows>& LastFlows() const { return c_.flows; }
    // The chart of the window's last solve while it is kept (the report's chapter shows it).
    // Natural ventilation has no fan chart.
    const FanChart* LastChart() const {
        return c_.flows && c_.chart && !c_.chart->Empty() ? &*c_.chart : nullptr;
    }

    // The ducts' airtightness of the first tab (and the sections' own classes): one step of
    // the history; false when nothing changed.
    bool WriteLeakage(const LeakageInput& leakage);
    const LeakageInput& Leakage() const { return c_.ws.extras.leakage; }
    bool HasLeakage() const { return c_.ws.extras.leakage.Active(); }

    // The "Шум" dialog's data: the scheme's own, or none kept (a part that did not read was
    // said and left out when the scheme opened).
    NoiseInputs NoiseData() const { return c_.NoiseData(); }
    bool HasNoiseData() const { return c_.HasNoiseData(); }
    // Its "Записать": the data kept in the side file, one step of the history; false when
    // nothing changed.
    bool WriteNoise(const NoiseInputs& inputs);
    // The scheme's noise as kvilon-calc computes it, on a copy: the tables stay as they are.
    CalculatedNoise Noise() const { return NoiseOf(NoiseData()); }
    // The same with other sound data (the dialog's, not yet written).
    CalculatedNoise NoiseOf(const NoiseInputs& inputs) const {
        return NoiseOnACopy(c_.ws, c_.floors, inputs);
    }

    // "Увязка сети подбором сечений…" as it opens (F1 then shows "uvyazka"); the balance of
    // the form's values, for the preview; nothing when a value is wrong (said in a message box).
    BalanceForm BalanceDialog() {
        c_.window.helpTopic = OperationNamed("balance").helpTopic;
        return {};
    }
    std::optional<NetworkBalance> BalancePreview(const BalanceForm& form);
    // "Применить" on the preview: sizes fixed, devices added, recalculated; one step.
    bool BalanceApplied(const NetworkBalance& balance);

    // "Компенсация избыточного давления": the wizard for the row, or nothing when the
    // section needs none (the reason was shown).
    std::optional<CompensationWizard> Compensation(std::optional<std::size_t> row);
    // "Применить" with the selected list entry: written, then recalculated.
    bool CompensationApplied(const CompensationWizard& wizard, std::size_t selected);
    // "Компенсировать все концевые участки…": one way on every end section with excess
    // head, one recalculation, a report. True when the scheme changed.
    bool CompensateAllEnds();

  private:
    SessionCore& c_;
};

}  // namespace kvilon
