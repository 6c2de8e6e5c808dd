/*
 * Builds the inputs that every compensation way reads, and converts the ways to and from their
 * text tokens. Parsing, printing and both usage strings are all driven by the kCompensationWays
 * table. RequiredEps turns a section's excess head into the coefficient a device must have.
 */
#include "session/compensation/compensation_input.hpp"

#include "support/numbers.hpp"
#include "support/text.hpp"

namespace kvilon {

bool CompensationInput::Round() const {
    return Trim(section.Konfig) == kRound;
}

// The row is copied, so later edits to the workspace do not change an input already taken.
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
    // Worked example: napor 100 with k2·kp·ntr·ddi equal to 50 gives 2.
    return k == 0 ? 0 : s.napor / k;
}

std::optional<CompensationWay> WayOfToken(std::string_view token) {
    if (const CompensationWayRow* row = RowOfToken(kCompensationWays, token)) return row->value;
    return std::nullopt;
}

// "search:2" gives entry 2. "search" alone is rejected because listed ways need an index, and
// "diaphragm:0" is rejected because unlisted ways take none. A negative or non-numeric index, or
// an unknown token, also gives nullopt.
std::optional<WayChoice> ParseWayChoice(std::string_view text) {
    const auto colon = text.find(':');
    const auto way = WayOfToken(text.substr(0, colon));
    if (!way) return std::nullopt;
    const bool listed = RowOf(kCompensationWays, *way).listed;
    if (colon == std::string_view::npos)
        return listed ? std::nullopt : std::optional<WayChoice>(WayChoice{*way, 0});
    const auto k = ParseInt32(text.substr(colon + 1));
    if (!listed || !k || *k < 0) return std::nullopt;
    return WayChoice{*way, static_cast<std::size_t>(*k)};
}

std::string WayChoiceText(CompensationWay way, std::size_t index) {
    const CompensationWayRow& row = RowOf(kCompensationWays, way);
    return row.listed ? std::string(row.token) + ":" + std::to_string(index) : row.token;
}

const char* WayChoicesUsage() {
    // The string is built on the first call and kept in static storage, so the returned pointer
    // stays valid afterwards.
    static const std::string usage = [] {
        std::string text;
        for (const CompensationWayRow& row : kCompensationWays)
            text += (text.empty() ? "" : "|") + std::string(row.token) + (row.listed ? ":K" : "");
        return text;
    }();
    return usage.c_str();
}

const char* AllEndsWaysUsage() {
    static const std::string usage = [] {
        std::string text;
        for (CompensationWay way : kAllEndsWays)
            text += std::string(RowOf(kCompensationWays, way).token) + "|";
        // Follows kAllEndsWays order, giving "diaphragm|valve|gate|search|noise".
        return text + "noise";
    }();
    return usage.c_str();
}

}  // namespace kvilon
