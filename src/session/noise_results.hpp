#pragma once
// The results table of the "Шум" dialog: one row per room, its level by band, the A-weighted
// level and the NR number against its limit, and the bands that fail.

#include <array>
#include <string>
#include <vector>

#include "acoustics/scheme_noise.hpp"

namespace kvilon {

struct NoiseResultRow {
    std::string section;                     // "12"
    std::array<std::string, kBandCount> lp;  // dB, one decimal
    std::string dba;                         // one decimal
    std::string nr;                          // "NR38"
    std::string limit;                       // "NR35", "35 дБА"
    bool ok = true;
    std::string failing;  // "250, 500 Гц"; empty within the limit
};

std::vector<NoiseResultRow> NoiseResultRows(const SchemeNoise& noise);

}  // namespace kvilon
