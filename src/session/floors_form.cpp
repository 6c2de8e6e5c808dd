/*
 * Holds the floors tab: scalar fields copied from the scheme's Param row, and a grid of floor rows
 * built from those fields and the stored Etaz table. Of runs ObnulEV, which resets the form and
 * loads Param, then ObnovEV, which rebuilds the grid. ZapisEV writes fields and grid back and
 * marks the scheme changed only when something really differs.
 */
#include "session/floors_form.hpp"

#include <algorithm>
#include <tuple>

#include "support/numbers.hpp"
#include "support/text.hpp"

namespace kvilon {

namespace {
constexpr const char* kAttic = "чердак";
constexpr const char* kBasement = "подвал";
}  // namespace

bool IsStoreyRow(const std::string& name) {
    return name != kAttic && name != kBasement;
}

FloorsForm FloorsForm::Of(const Workspace& ws) {
    FloorsForm form;
    form.ObnulEV(ws);
    form.ObnovEV(ws.scheme.Etaz);
    return form;
}

void FloorsForm::ObnulEV(const Workspace& ws) {
    *this = FloorsForm{};
    if (ws.scheme.Param.Empty()) return;
    const auto& p = ws.scheme.Param.rows.front();
    fields.storeys = p.kol_etaz;
    fields.windSpeed = p.V_vetra;
    fields.chimney = p.h_truba;
    fields.slab = p.h_perekr;
    fields.atticHeight = p.hcherdak;
    fields.basementHeight = p.hpodval;
    fields.storeyHeight = p.hetaz;
    fields.attic = p.cherdak;
    fields.basement = p.podval;
    fields.equalStoreys = p.rav_etaz;
    fields.deflector = p.Deflektor;
    shape = ws.state.deflectorShape;
}

void FloorsForm::ObnovEV(const Table<EtazRecord>& etaz) {
    windEnabled = fields.deflector;
    NapolnSetkaEtaz(etaz);
}

void FloorsForm::NapolnSetkaEtaz(const Table<EtazRecord>& etaz) {
    // The storey count is capped at 200 in the fields themselves, and a count of zero or less
    // gives no storey rows.
    if (fields.storeys > 200) fields.storeys = 200;
    const int n = fields.storeys > 0 ? static_cast<int>(fields.storeys) : 0;
    rows.clear();
    // Rows run from the bottom up: basement, storeys 1 to n, then attic.
    if (fields.basement) rows.push_back({kBasement, ""});
    for (int i = 1; i <= n; ++i) rows.push_back({std::to_string(i), ""});
    if (fields.attic) rows.push_back({kAttic, ""});
    std::size_t at = 0;  // one pass through the stored floors, never going back
    for (auto& row : rows) {
        const bool storey = IsStoreyRow(row.name);
        if (row.name == kAttic) row.height = FormatGrouped(3, 0, fields.atticHeight);
        if (row.name == kBasement) row.height = FormatGrouped(3, 0, fields.basementHeight);
        if (storey && fields.equalStoreys) row.height = FormatGrouped(3, 0, fields.storeyHeight);
        while (at < etaz.rows.size() && Trim(etaz.rows[at].n_etaz) != Trim(row.name)) ++at;
        if (at == etaz.rows.size()) continue;
        // Only storey rows take a stored height, and equal storeys use the common height instead.
        // Attic and basement keep the heights from the fields.
        if (storey)
            row.height =
                FormatPlain(3, fields.equalStoreys ? fields.storeyHeight : etaz.rows[at].h_etaz);
    }
}

void FloorsForm::ZapisEV(Workspace& ws) const {
    // Stored on every calculation and save: only a real change is an edit of the scheme.
    const bool hadParam = !ws.scheme.Param.Empty();
    const ParamRecord paramBefore = hadParam ? ws.scheme.Param.rows.front() : ParamRecord{};
    const std::vector<EtazRecord> etazBefore = ws.scheme.Etaz.rows;
    auto& p = EditParam(ws);
    p.kol_etaz = static_cast<std::int32_t>(fields.storeys);
    p.V_vetra = fields.windSpeed;
    p.h_truba = fields.chimney;
    p.h_perekr = fields.slab;
    p.hcherdak = fields.atticHeight;
    p.hpodval = fields.basementHeight;
    p.hetaz = fields.storeyHeight;
    p.cherdak = fields.attic;
    p.podval = fields.basement;
    p.rav_etaz = fields.equalStoreys;
    p.Deflektor = fields.deflector;
    // Any shape other than 1 is stored as 0.
    p.tip_def = shape == 1 ? 1 : 0;
    auto& etaz = ws.scheme.Etaz;
    etaz.Clear();
    for (const auto& row : rows)
        etaz.rows.push_back(
            {CutChars(Trim(row.name), 6), static_cast<double>(ParseFloatOrZero(row.height))});
    // The same floors in another order (as another program stored them) are no change either.
    const auto sorted = [](std::vector<EtazRecord> floors) {
        std::sort(floors.begin(), floors.end(), [](const EtazRecord& a, const EtazRecord& b) {
            return std::tie(a.n_etaz, a.h_etaz) < std::tie(b.n_etaz, b.h_etaz);
        });
        return floors;
    };
    // When there was no Param row before, the write always counts as a change.
    if (hadParam && p == paramBefore && sorted(etaz.rows) == sorted(etazBefore)) return;
    ws.state.schemeModified = true;
    // A real change also asks for a new calculation.
    ws.state.needsRecalc = true;
}

}  // namespace kvilon
