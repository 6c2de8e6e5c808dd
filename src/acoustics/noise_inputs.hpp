#pragma once
// What the noise of a scheme needs beyond its tables: the fan's sound data and, per end
// section, the room it serves. Kept beside the scheme under the name "noise", in JSON.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acoustics/bands.hpp"
#include "acoustics/fan_sound.hpp"
#include "support/status.hpp"
#include "workspace/scheme_extras.hpp"

namespace kvilon {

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
// "NR35", "35 dBA": as the sound data are stored.
std::string LimitText(const NoiseLimit& limit);
// What sound data may say: a fan's sound power level per band 0...200 dB, a room's limit
// 0...130 (NR or dB(A)); beyond them the levels stop being numbers.
inline constexpr double kMostSoundPower = 200;
inline constexpr double kMostNoiseLimit = 130;
// "NR35", "35 дБА": as the windows and reports show it.
inline constexpr const char* kDbaUnit = "дБА";
std::string LimitShown(const NoiseLimit& limit);
// Either form.
std::optional<NoiseLimit> ParseLimit(std::string_view text);

// How the outlet sits in the room: flush in a ceiling or wall, or free in the room.
enum class TerminalMount { Flush, Free };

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

    // The equivalent absorption area in use.
    double Absorption() const;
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

std::string NoiseInputsToJson(const NoiseInputs& inputs);
// Refuses what cannot be calculated with, saying where.
Status NoiseInputsFromJson(std::string_view text, NoiseInputs& inputs);

// The scheme's own sound data, kept in its side file: `inputs` as given when it keeps none or
// when its part does not read (refused with the reason).
Status NoiseInputsOfScheme(const SchemeExtras& extras, NoiseInputs& inputs);
// Keeps `inputs` as the side file's part; the save writes it.
void KeepNoiseInputs(SchemeExtras& extras, const NoiseInputs& inputs);

}  // namespace kvilon
