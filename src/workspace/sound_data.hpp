#pragma once
// What the noise of a scheme needs beyond its tables: the fan's sound data and, per end
// section, the room it serves. Kept in the side file as its part "noise".

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/enum_rows.hpp"

namespace kvilon {

// Octave bands 63 Hz .. 8 kHz.
inline constexpr std::size_t kBandCount = 8;
inline constexpr std::array<double, kBandCount> kBands = {63,   125,  250,  500,
                                                          1000, 2000, 4000, 8000};
// Levels in dB per band: sound power re 1 pW or sound pressure re 20 uPa.
using Spectrum = std::array<double, kBandCount>;

// The fan assemblies of VDI 3731-2 the estimate has constants for.
enum class FanClass {
    RadialBackward,  // RR: radial, backward-curved blades
    DrumForward,     // T: drum rotor, forward-curved blades
    AxialDiffuser,   // AM: axial with a downstream diffuser
};

struct FanClassRow {
    FanClass value;
    const char* token;       // "class" of the sound data
    const char* title;       // the noise window's choice
    const char* reportText;  // the report's acoustic chapter
    // VDI 2081-1:2001 4.3: the specific sound power level L_WSM (dB), the shape constant c3
    // and the allowance of the blade-pass octave (dB).
    double specificLevel, c3, bladePassAllowance;
    bool usesBlades;  // the window asks for the number of blades
};
inline constexpr std::array<FanClassRow, 3> kFanClasses = {{
    {FanClass::RadialBackward, "RR", "Радиальный, лопатки загнуты назад",
     "радиальный с лопатками, загнутыми назад (RR)", 34, 0.40, 0, false},
    {FanClass::DrumForward, "T", "Барабанный, лопатки загнуты вперед",
     "барабанный с лопатками, загнутыми вперед (T)", 36, 0.15, 0, false},
    {FanClass::AxialDiffuser, "AM", "Осевой с диффузором", "осевой с диффузором (AM)", 42, -0.60, 4,
     true},
}};

// How the outlet sits in the room: flush in a ceiling or wall, or free in the room.
enum class TerminalMount { Flush, Free };

struct TerminalMountRow {
    TerminalMount value;
    const char* token;  // "terminal" of a room
    const char* title;  // the noise window's choice
    const char* cell;   // the rooms' table
};
inline constexpr std::array<TerminalMountRow, 2> kTerminalMounts = {{
    {TerminalMount::Flush, "flush", "Заподлицо в потолке или стене", "заподлицо"},
    {TerminalMount::Free, "free", "Свободно в помещении", "свободно"},
}};
static_assert(InEnumOrder(kFanClasses) && InEnumOrder(kTerminalMounts));

// What a value of the sound data may be: beyond its bounds it is no fan's or room's, and the
// levels computed from it stop being numbers.
struct SoundRange {
    double low;
    double high;
    bool aboveLow;  // the low bound itself is refused

    bool Holds(double x) const {
        return std::isfinite(x) && x >= low && x <= high && !(aboveLow && x == low);
    }
};
inline constexpr SoundRange kSoundPowerRange{0, 200, false};        // dB per band
inline constexpr SoundRange kNoiseLimitRange{0, 130, false};        // NR or dB(A)
inline constexpr SoundRange kRpmRange{0, 100000, true};             // min-1
inline constexpr SoundRange kRoomVolumeRange{0, 1e7, true};         // m3
inline constexpr SoundRange kReverberationRange{0, 100, true};      // s
inline constexpr SoundRange kAbsorptionRange{0, 1e7, true};         // m2
inline constexpr SoundRange kListenerDistanceRange{0, 1000, true};  // m
inline constexpr int kMostBlades = 1000;
inline constexpr int kMostOutlets = 100000;

// The fan's sound: its class and speed for the VDI estimate, or a measured spectrum, which
// wins when given.
struct FanSoundInput {
    FanClass fanClass = FanClass::RadialBackward;
    double rpm = 1450;
    int blades = 0;
    std::optional<Spectrum> spectrum{};

    bool operator==(const FanSoundInput&) const = default;
};

struct NoiseLimit {
    enum class Kind { Nr, DbA };
    Kind kind = Kind::Nr;
    double value = 35;

    bool operator==(const NoiseLimit&) const = default;
};
// The shortest text that reads back as `x` ("37.5", "1e+05"): the limits' and the refusals'.
std::string SoundNumber(double x);
// "NR35", "35 dBA": as the sound data are stored.
std::string LimitText(const NoiseLimit& limit);
// "NR35", "35 дБА": as the windows and reports show it.
inline constexpr const char* kDbaUnit = "дБА";
std::string LimitShown(const NoiseLimit& limit);
// Either form, within kNoiseLimitRange.
std::optional<NoiseLimit> ParseLimit(std::string_view text);

// The room an end section serves.
struct RoomInput {
    std::int32_t N_uch = 0;
    double volume = 0;             // m3
    double reverberationTime = 0;  // s; with the volume when no absorption area is given
    double absorptionArea = 0;     // m2; wins over volume and time
    double distance = 1.5;         // m, listener from the outlet
    TerminalMount mount = TerminalMount::Flush;
    int outlets = 1;  // identical outlets of the section in the room
    NoiseLimit limit{};
    std::string use{};  // the room use the limit was taken from, if any

    bool operator==(const RoomInput&) const = default;
};

// A room use with its usual limit, offered for picking and editable.
struct RoomUse {
    std::string name;
    NoiseLimit limit{};

    bool operator==(const RoomUse&) const = default;
};
// Russian limits for ventilation noise: the SanPiN 2.1.2.2645-10 and SN 2.2.4/2.1.8.562-96
// levels with the 5 dB(A) less asked of ventilation plant.
const std::vector<RoomUse>& UsualRoomUses();

struct NoiseInputs {
    std::optional<FanSoundInput> fan;  // none: no sound data, the estimate is assumed
    std::vector<RoomInput> rooms{};
    std::vector<RoomUse> uses = UsualRoomUses();

    const RoomInput* RoomOf(std::int32_t section) const;
    bool operator==(const NoiseInputs&) const = default;
};

}  // namespace kvilon
