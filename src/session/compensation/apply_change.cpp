/*
 * Turns a chosen way of absorbing an end section's excess head into edits of the workspace.
 * PlanWay works only on a copy of one section's inputs and returns either a new duct size or a
 * device record, each with a short description. ApplyWay writes that plan for one section.
 * CompensateEnds writes each row's size as soon as it is planned, but collects the devices and
 * adds them in one AddMestRecords call. EndsToCompensate and ClosedEndsNote split the sections
 * NeedsCompensation selects by whether they are in the closed set, and AskWayForAllEnds and
 * AllEndsReport are the dialog before a batch and the summary after it.
 */
#include "session/compensation/apply_change.hpp"

#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/sections.hpp"

namespace kvilon {

// Round sections take only the candidate's d, and rectangular ones only a and b; the other
// dimensions stay as they were. The schemeModified flag marks the workspace as changed.
void ApplySection(Workspace& ws, std::size_t row, bool round, const SectionCandidate& c) {
    ShemRecord& s = ws.scheme.Shem.rows.at(row);
    if (round) {
        s.D = c.d;
    } else {
        s.A = c.a;
        s.B = c.b;
    }
    s.zad = "d";
    ws.state.schemeModified = true;
}

// The record is tied to the section's N_uch and marked for calculation before AddMestRecord takes
// it.
std::size_t ApplyDevice(Workspace& ws, std::size_t row, MestRecord device) {
    device.N_uch = ws.scheme.Shem.rows.at(row).N_uch;
    device.ne_raschet = false;
    return AddMestRecord(ws, std::move(device));
}

namespace {

// What a way's entry would change on one section, worked out from the section alone.
struct PlannedChange {
    std::string text;  // the short description
    std::optional<SectionCandidate> size;
    bool round = false;
    std::optional<MestRecord> device;
};

// Nothing in the workspace is written here. A listed way yields nullopt when its page has no entry
// at index, for example index 2 on a valve page with two entries. The diaphragm and the gate
// ignore index. Each plan sets either a size or a device, never both.
std::optional<PlannedChange> PlanWay(const CompensationInput& in, CompensationWay way,
                                     std::size_t index, UserInterface& ui) {
    PlannedChange plan;
    switch (way) {
        case CompensationWay::Section: {
            const SectionSearch found = SearchSection(in, ui);
            if (index >= found.candidates.size()) return std::nullopt;
            const SectionCandidate& c = found.candidates[index];
            plan.size = c;
            plan.round = found.round;
            plan.text = found.round ? "диаметр " + FormatPlain(0, c.d) + " мм"
                                    : "сечение " + FormatPlain(0, c.a) + " x " +
                                          FormatPlain(0, c.b) + " мм";
            return plan;
        }
        case CompensationWay::Diaphragm: {
            const DiaphragmPage p = Diaphragm(in);
            plan.device = DiaphragmRecord(p);
            plan.text = "диафрагма с острой кромкой d = " + FormatPlain(0, p.d0) + " мм";
            return plan;
        }
        case CompensationWay::Valve: {
            const ValvePage p = Valve(in);
            if (index >= p.entries.size()) return std::nullopt;
            plan.device = ValveRecord(p, index);
            const ValveEntry& e = p.entries[index];
            plan.text = "дроссель-клапан n = " + std::to_string(e.n) +
                        ", alf = " + FormatPlain(0, e.angle) + " град.";
            return plan;
        }
        case CompensationWay::Gate: {
            const GatePage p = Gate(in);
            plan.device = GateRecord(p, in.Round());
            plan.text = "шибер h = " + FormatPlain(0, p.h) + " мм";
            return plan;
        }
        case CompensationWay::Conical: {
            const ConicalPage p = Conical(in);
            if (index >= p.variants.size()) return std::nullopt;
            plan.device = ConicalRecord(p, index);
            const ConicalVariant& v = p.variants[index];
            plan.text = "диафрагма конусная alf = " + FormatPlain(0, v.alf) +
                        " град., d2 = " + FormatPlain(0, v.d2) + " мм";
            return plan;
        }
    }
    // Reached only for a value outside the five enumerators.
    return std::nullopt;
}

}  // namespace

// The section's input is read from the row as the tables hold it now. When the plan is nullopt the
// workspace is left untouched.
std::optional<std::string> ApplyWay(Workspace& ws, std::size_t row, CompensationWay way,
                                    std::size_t index, UserInterface& ui) {
    auto plan = PlanWay(CompensationInputOf(ws, row), way, index, ui);
    if (!plan) return std::nullopt;
    if (plan->size) ApplySection(ws, row, plan->round, *plan->size);
    if (plan->device) ApplyDevice(ws, row, std::move(*plan->device));
    return std::move(plan->text);
}

// A row qualifies when Rash is nonzero, N_pred is blank after trimming, and napor is at least 0.1.
// For example, napor 0.05 is skipped.
bool NeedsCompensation(const ShemRecord& s) {
    return s.Rash != 0 && Trim(s.N_pred).empty() && s.napor >= 0.1;
}

std::vector<std::size_t> EndsToCompensate(const Workspace& ws) {
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < ws.scheme.Shem.Size(); ++row) {
        const ShemRecord& s = ws.scheme.Shem.rows[row];
        // The closed set is keyed by section number (N_uch), not by row index.
        if (NeedsCompensation(s) && !ws.extras.closed.count(s.N_uch)) rows.push_back(row);
    }
    return rows;
}

std::string ClosedEndsNote(const Workspace& ws) {
    std::vector<std::string> numbers;
    for (const ShemRecord& s : ws.scheme.Shem.rows)
        if (NeedsCompensation(s) && ws.extras.closed.count(s.N_uch))
            numbers.push_back(std::to_string(s.N_uch));
    if (numbers.empty()) return {};
    // One number gives the singular wording; several are joined with ", " and take the plural
    // endings.
    return (numbers.size() == 1 ? "Участок № " + numbers[0] + " закрыт"
                                : "Участки № " + Join(numbers, ", ") + " закрыты") +
           " в фактических расходах: оставлен" + (numbers.size() == 1 ? "" : "ы") +
           " без изменений.|";
}

std::vector<EndCompensation> CompensateAllEnds(Workspace& ws, CompensationWay way,
                                               UserInterface& ui) {
    return CompensateEnds(ws, EndsToCompensate(ws), way, ui);
}

std::vector<EndCompensation> CompensateEnds(Workspace& ws, const std::vector<std::size_t>& rows,
                                            CompensationWay way, UserInterface& ui) {
    // The fixed way becomes a chooser that gives every row entry 0, with no note and no silencer.
    return CompensateEnds(
        ws, rows,
        [way](std::size_t) {
            return std::optional<ChosenWay>(ChosenWay{way, 0});
        },
        ui);
}

std::vector<EndCompensation> CompensateEnds(Workspace& ws, const std::vector<std::size_t>& rows,
                                            const WayChooser& choose, UserInterface& ui) {
    // A change on one section leaves the results of the others as they are, so each
    // section's entry comes from the same calculation. The devices are numbered on from the
    // highest n_zap in the order of the sections and sorted in once: the table one
    // ApplyWay after another would leave, without sorting it for every section.
    std::vector<EndCompensation> done;
    std::vector<MestRecord> devices;
    // Every row gets an entry, even when the chooser declines it or the plan fails (then added
    // stays empty), so done matches rows one to one and in order.
    for (std::size_t row : rows) {
        const ShemRecord& s = ws.scheme.Shem.rows.at(row);
        EndCompensation e{s.N_uch, s.napor, ""};
        std::optional<ChosenWay> chosen = choose(row);
        std::optional<PlannedChange> plan;
        if (chosen) plan = PlanWay(CompensationInputOf(ws, row), chosen->way, chosen->index, ui);
        if (plan) {
            e.added = std::move(plan->text);
            e.note = std::move(chosen->note);
            e.way = chosen->way;
            e.index = chosen->index;
            e.silencer = chosen->silencer;
            if (plan->size) ApplySection(ws, row, plan->round, *plan->size);
            if (plan->device) {
                // This does what ApplyDevice does, because the devices here are added together
                // below rather than through ApplyDevice.
                plan->device->N_uch = e.section;
                plan->device->ne_raschet = false;
                devices.push_back(std::move(*plan->device));
            }
        }
        done.push_back(std::move(e));
    }
    // Size changes were already written inside the loop; only the devices are added here, in one
    // call.
    if (!devices.empty()) AddMestRecords(ws, std::move(devices));
    return done;
}

std::optional<AllEndsWay> AskWayForAllEnds(UserInterface& ui, bool offerNoise) {
    constexpr int count = static_cast<int>(kAllEndsWays.size());
    Buttons buttons;
    for (CompensationWay way : kAllEndsWays)
        buttons.push_back(RowOf(kCompensationWays, way).allEnds);
    if (offerNoise) buttons.push_back(kByNoiseButton);
    buttons.push_back("   Отмена   ");
    const int answer = ui.ShowMessageBox(
        {"|Погасить избыточное давление на всех концевых участках ?|Выберите способ:|", buttons,
         kAllEndsCaption, Picture::Information});
    // Answers count from 1. The four ways are 1 to 4, the noise button is 5 when offered, and
    // Отмена comes last. With offerNoise, an answer of 5 means by noise, while 6, or anything
    // below 1, cancels.
    if (offerNoise && answer == count + 1) return AllEndsWay{.byNoise = true};
    if (answer < 1 || answer > count) return std::nullopt;
    return AllEndsWay{.way = kAllEndsWays[static_cast<std::size_t>(answer - 1)]};
}

std::string AllEndsReport(const std::vector<EndCompensation>& done, const Table<ShemRecord>& shem,
                          std::size_t lines) {
    std::string text = "|";
    for (std::size_t i = 0; i < done.size() && i < lines; ++i) {
        const EndCompensation& e = done[i];
        text += "Участок № " + std::to_string(e.section) + ": " +
                (e.added.empty() ? std::string("не подобрано") : e.added) + ", было " +
                FormatGrouped(3, 0, e.before) + " Па";
        // The "after" head is taken from the first Shem row with the same section number. If there
        // is none, the ", стало" part is left out.
        for (const auto& s : shem.rows)
            if (s.N_uch == e.section) {
                text += ", стало " + FormatGrouped(3, 0, s.napor) + " Па";
                break;
            }
        text += "|";
        if (!e.note.empty()) text += e.note + "|";
    }
    if (done.size() > lines) text += "и еще " + std::to_string(done.size() - lines) + " участков.|";
    return text;
}

}  // namespace kvilon
