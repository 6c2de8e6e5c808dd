#include "session/compensation/apply_change.hpp"

#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/sections.hpp"

namespace kvilon {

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

std::size_t ApplyDevice(Workspace& ws, std::size_t row, MestRecord device) {
    device.N_uch = ws.scheme.Shem.rows.at(row).N_uch;
    device.ne_raschet = false;
    return AddMestRecord(ws, std::move(device));
}

std::optional<std::string> ApplyWay(Workspace& ws, std::size_t row, CompensationWay way,
                                    std::size_t index, UserInterface& ui) {
    const CompensationInput in = CompensationInputOf(ws, row);
    switch (way) {
        case CompensationWay::Section: {
            const SectionSearch found = SearchSection(in, ui);
            if (index >= found.candidates.size()) return std::nullopt;
            const SectionCandidate& c = found.candidates[index];
            ApplySection(ws, row, found.round, c);
            return found.round ? "диаметр " + FormatPlain(0, c.d) + " мм"
                               : "сечение " + FormatPlain(0, c.a) + " x " + FormatPlain(0, c.b) +
                                     " мм";
        }
        case CompensationWay::Diaphragm: {
            const DiaphragmPage p = Diaphragm(in);
            ApplyDevice(ws, row, DiaphragmRecord(p));
            return "диафрагма с острой кромкой d = " + FormatPlain(0, p.d0) + " мм";
        }
        case CompensationWay::Valve: {
            const ValvePage p = Valve(in);
            if (index >= p.entries.size()) return std::nullopt;
            ApplyDevice(ws, row, ValveRecord(p, index));
            const ValveEntry& e = p.entries[index];
            return "дроссель-клапан n = " + std::to_string(e.n) +
                   ", alf = " + FormatPlain(0, e.angle) + " град.";
        }
        case CompensationWay::Gate: {
            const GatePage p = Gate(in);
            ApplyDevice(ws, row, GateRecord(p, in.Round()));
            return "шибер h = " + FormatPlain(0, p.h) + " мм";
        }
        case CompensationWay::Conical: {
            const ConicalPage p = Conical(in);
            if (index >= p.variants.size()) return std::nullopt;
            ApplyDevice(ws, row, ConicalRecord(p, index));
            const ConicalVariant& v = p.variants[index];
            return "диафрагма конусная alf = " + FormatPlain(0, v.alf) +
                   " град., d2 = " + FormatPlain(0, v.d2) + " мм";
        }
    }
    return std::nullopt;
}

bool NeedsCompensation(const ShemRecord& s) {
    return s.Rash != 0 && Trim(s.N_pred).empty() && s.napor >= 0.1;
}

std::vector<EndCompensation> CompensateAllEnds(Workspace& ws, CompensationWay way,
                                               UserInterface& ui) {
    // A change on one section leaves the results of the others as they are, so each
    // section's entry comes from the same calculation.
    std::vector<EndCompensation> done;
    for (std::size_t row = 0; row < ws.scheme.Shem.Size(); ++row) {
        const ShemRecord& s = ws.scheme.Shem.rows[row];
        if (!NeedsCompensation(s)) continue;
        EndCompensation e{s.N_uch, s.napor, ""};
        e.added = ApplyWay(ws, row, way, 0, ui).value_or("");
        done.push_back(std::move(e));
    }
    return done;
}

std::optional<CompensationWay> AskWayForAllEnds(UserInterface& ui) {
    constexpr CompensationWay ways[] = {CompensationWay::Diaphragm, CompensationWay::Valve,
                                        CompensationWay::Gate, CompensationWay::Section};
    const Buttons buttons{"  Диафрагмы  ", "  Дроссель-клапаны  ", "  Шиберы  ",
                          "  Меньшие сечения  ", "   Отмена   "};
    const int answer = ui.ShowMessageBox(
        {"|Погасить избыточное давление на всех концевых участках ?|Выберите способ:|", buttons,
         kAllEndsCaption, Picture::Information});
    if (answer < 1 || answer > 4) return std::nullopt;
    return ways[answer - 1];
}

std::string AllEndsReport(const std::vector<EndCompensation>& done, const Table<ShemRecord>& shem,
                          std::size_t lines) {
    std::string text = "|";
    for (std::size_t i = 0; i < done.size() && i < lines; ++i) {
        const EndCompensation& e = done[i];
        text += "Участок № " + std::to_string(e.section) + ": " +
                (e.added.empty() ? std::string("не подобрано") : e.added) + ", было " +
                FormatGrouped(3, 0, e.before) + " Па";
        for (const auto& s : shem.rows)
            if (s.N_uch == e.section) {
                text += ", стало " + FormatGrouped(3, 0, s.napor) + " Па";
                break;
            }
        text += "|";
    }
    if (done.size() > lines)
        text += "и еще " + std::to_string(done.size() - lines) + " участков.|";
    return text;
}

}  // namespace kvilon
