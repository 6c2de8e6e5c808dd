#pragma once
// The elements of a noise path as rows: each one's token in kvilon-calc's outputs and its
// Russian wording in the report, every conversion read from the rows.

#include <array>

#include "support/enum_rows.hpp"
#include "workspace/sound_data.hpp"

namespace kvilon {

enum class NoiseElementKind { Duct, Bend, Junction, Device, Terminal, Room };

struct NoiseElementRow {
    NoiseElementKind value;
    const char* token;  // kvilon-calc's JSON and CSV
    const char* title;  // the report's path table
};
inline constexpr std::array<NoiseElementRow, 6> kNoiseElementKinds = {{
    {NoiseElementKind::Duct, "duct", "прямой"},  // the straight duct; a longer word breaks
    {NoiseElementKind::Bend, "bend", "поворот"},
    {NoiseElementKind::Junction, "junction", "узел"},
    {NoiseElementKind::Device, "device", "дроссель"},
    {NoiseElementKind::Terminal, "terminal", "выход"},
    {NoiseElementKind::Room, "room", "помещение"},
}};
static_assert(InEnumOrder(kNoiseElementKinds));

// "duct", "bend", "junction", "device", "terminal", "room"
constexpr const char* NoiseElementName(NoiseElementKind kind) {
    return RowOf(kNoiseElementKinds, kind).token;
}

}  // namespace kvilon
