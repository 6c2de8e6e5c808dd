/*
 * Formats and reads the noise limits of the sound data, keeps the built-in list of room uses with
 * their usual limits, and finds the room a section serves. LimitText gives the stored form and
 * LimitShown the displayed form, and ParseLimit accepts either, so a limit written by either reads
 * back.
 */
#include "workspace/sound_data.hpp"

#include <charconv>

namespace kvilon {

std::string SoundNumber(double x) {
    char buffer[32];
    // to_chars with no format gives the shortest text that reads back as x; 32 chars hold any
    // double written so.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, x).ptr;
    return std::string(buffer, end);
}

std::string LimitText(const NoiseLimit& limit) {
    return limit.kind == NoiseLimit::Kind::Nr ? "NR" + SoundNumber(limit.value)
                                              : SoundNumber(limit.value) + " dBA";
}

std::string LimitShown(const NoiseLimit& limit) {
    return limit.kind == NoiseLimit::Kind::Nr ? LimitText(limit)
                                              : SoundNumber(limit.value) + " " + kDbaUnit;
}

std::optional<NoiseLimit> ParseLimit(std::string_view text) {
    NoiseLimit limit;
    std::string_view digits = text;
    // A limit with no recognised marker is refused; kind stays Nr unless a dBA suffix matched, so
    // "NR35" gives {Nr, 35} and "35 dBA" gives {DbA, 35}.
    if (text.starts_with("NR")) {
        digits.remove_prefix(2);
    } else if (text.ends_with(" dBA")) {
        digits.remove_suffix(4);
        limit.kind = NoiseLimit::Kind::DbA;
    } else if (text.ends_with(std::string(" ") + kDbaUnit)) {  // as the windows show it
        // The unit's byte length plus one for the blank before it.
        digits.remove_suffix(std::string_view(kDbaUnit).size() + 1);
        limit.kind = NoiseLimit::Kind::DbA;
    } else {
        return std::nullopt;
    }
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), limit.value);
    // Empty digits, trailing characters such as "35x", or a value outside 0..130 all refuse the
    // limit.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
        !kNoiseLimitRange.Holds(limit.value))
        return std::nullopt;
    return limit;
}

const std::vector<RoomUse>& UsualRoomUses() {
    using K = NoiseLimit::Kind;
    // Built once on first call; NoiseInputs copies it as its default uses.
    static const std::vector<RoomUse> uses = {
        {"Жилая комната, день", {K::DbA, 35}},
        {"Жилая комната, ночь", {K::DbA, 25}},
        {"Проектное бюро, учебная аудитория", {K::DbA, 45}},
        {"Административное помещение", {K::DbA, 55}},
        {"Жилая комната, день (NR)", {K::Nr, 30}},
        {"Жилая комната, ночь (NR)", {K::Nr, 20}},
        {"Проектное бюро, учебная аудитория (NR)", {K::Nr, 40}},
    };
    return uses;
}

const RoomInput* NoiseInputs::RoomOf(std::int32_t section) const {
    // The first room with that section wins; the pointer lives only while `rooms` is unchanged.
    for (const RoomInput& room : rooms)
        if (room.N_uch == section) return &room;
    return nullptr;
}

}  // namespace kvilon
