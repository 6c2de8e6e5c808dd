/*
 * Turns each room of a SchemeNoise into one row of display strings, in the rooms' order: band
 * levels and A-weighted level with one decimal, the NR number prefixed "NR", and the limit and the
 * failing bands as shown text.
 */
#include "session/noise_results.hpp"

#include "support/numbers.hpp"

namespace kvilon {

std::vector<NoiseResultRow> NoiseResultRows(const SchemeNoise& noise) {
    std::vector<NoiseResultRow> rows;
    for (const RoomNoise& room : noise.rooms) {
        NoiseResultRow row;
        row.section = std::to_string(room.N_uch);
        for (std::size_t b = 0; b < kBandCount; ++b) row.lp[b] = FormatPlain(1, room.lp[b]);
        row.dba = FormatPlain(1, room.dba);
        row.nr = "NR" + std::to_string(room.nr);
        row.limit = LimitShown(room.limit);
        row.ok = room.ok;
        row.failing = FailingBandsText(room);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace kvilon
