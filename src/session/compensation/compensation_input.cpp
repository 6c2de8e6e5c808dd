#include "session/compensation/compensation_input.hpp"

#include "support/numbers.hpp"
#include "support/text.hpp"

namespace kvilon {

bool CompensationInput::Round() const {
    return Trim(section.Konfig) == kRound;
}

CompensationInput CompensationInputOf(const Workspace& ws, std::size_t row) {
    CompensationInput in;
    in.section = ws.scheme.Shem.rows.at(row);
    in.ro = ws.state.airDensity;
    in.calcKind = ws.state.calcKind;
    return in;
}

std::array<std::string, 2> OpeningLines(const ShemRecord& s) {
    return {"На концевом участке № " + std::to_string(s.N_uch) +
                " избыточное давление составляет " + FormatGrouped(3, 0, s.napor) + " Па,",
            "которое следует погасить, применяя для этого следующие способы:"};
}

long double RequiredEps(const ShemRecord& s) {
    // A section without dynamic pressure needs no coefficient either: never a division by 0.
    const long double k = static_cast<long double>(s.k2) * s.kp * s.ntr * s.ddi;
    return k == 0 ? 0 : s.napor / k;
}

}  // namespace kvilon
