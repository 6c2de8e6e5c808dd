#include "workspace/calc_table_rules.hpp"

#include "support/numbers.hpp"
#include "support/text.hpp"
#include "workspace/calc_table_columns.hpp"
#include "workspace/workspace.hpp"

namespace kvilon {

std::vector<int> VisibleCalcColumns(int kind, bool leakage) {
    using Shown = ShemColumn::Shown;
    const Shown otherKinds = IsNaturalKind(kind) ? Shown::NotNatural : Shown::Natural;
    const auto& columns = CalcTableColumnList();
    std::vector<int> shown;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].kind != ShemColumn::Kind::Hidden && columns[c].shown != otherKinds &&
            (leakage || columns[c].kind != ShemColumn::Kind::Leakage))
            shown.push_back(static_cast<int>(c));
    return shown;
}

bool IsResultColumn(int kind, std::string_view field) {
    for (std::string_view own : {"N_uch", "N_pred", "L_uch", "Konfig", "Mater", "Ke", "n_etaz"})
        if (EqualsNoCase(field, own)) return false;
    const bool size =
        EqualsNoCase(field, "D") || EqualsNoCase(field, "A") || EqualsNoCase(field, "B");
    return !size || IsDesignKind(kind);
}

bool IsSupplyEnd(const ShemRecord& s) {
    return s.Rash != 0 && Trim(s.N_pred).empty();
}

bool WithoutMeaning(const ShemRecord& s, std::string_view field) {
    const bool round = Trim(s.Konfig) == kRound, rect = Trim(s.Konfig) == kRect;
    if (field == "D") return rect && s.D == 0;
    if (field == "A" || field == "B") return round && (field == "A" ? s.A : s.B) == 0;
    if (field == "nev") return !IsSupplyEnd(s) && s.nev == 0;
    return false;
}

CellColour NaporCellColour(int kind, const ShemRecord& s) {
    if (IsNaturalKind(kind) || !IsSupplyEnd(s)) return CellColour::Normal;
    if (s.napor < 0) return CellColour::Red;
    if (s.nev > 10) return CellColour::Yellow;
    return CellColour::Normal;
}

CellColour GravCellColour(int kind, const ShemRecord& s) {
    if (!IsNaturalKind(kind)) return CellColour::Normal;
    return s.Rash != 0 && static_cast<long double>(s.napor) + s.grav_p < 0 ? CellColour::Yellow
                                                                           : CellColour::Normal;
}

std::optional<Sufficiency> SufficiencyOf(int kind, const ShemRecord& s) {
    // Only a section air enters has a head to cover; one without gravitational pressure of its
    // own lacks all of it (-100 %), as the yellow of its grav_p cell says.
    if (!IsNaturalKind(kind) || s.Rash == 0) return std::nullopt;
    const long double napor = s.napor, grav = s.grav_p;
    if (napor + grav >= 0) {
        // Nothing left to cover (the head at the end is not below 0): the whole gravitational
        // pressure is reserve, and the percentage would divide by zero or turn negative.
        if (napor >= 0) return Sufficiency{"хватает", true};
        return Sufficiency{"хватает +" + FormatGrouped(2, 0, grav * 100 / (-napor) - 100) + " %",
                           true};
    }
    return Sufficiency{"не хватает -" + FormatGrouped(2, 0, 100 - grav * 100 / (-napor)) + " %",
                       false};
}

}  // namespace kvilon
