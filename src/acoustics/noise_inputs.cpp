#include "acoustics/noise_inputs.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "acoustics/noise_kinds.hpp"
#include "acoustics/path_elements.hpp"
#include "support/json_writer.hpp"

namespace kvilon {

namespace {

using Json = nlohmann::ordered_json;

std::string Number(double x) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, x).ptr;
    return std::string(buffer, end);
}

// A reason of refusal; thrown inside the reader only.
struct Refusal {
    std::string reason;
};

[[noreturn]] void Refuse(std::string reason) {
    throw Refusal{std::move(reason)};
}

double PositiveNumber(const Json& object, const char* key, const std::string& where, bool required,
                      double otherwise = 0) {
    if (!object.contains(key)) {
        if (required) Refuse(where + ": нет \"" + key + "\"");
        return otherwise;
    }
    const Json& v = object.at(key);
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() <= 0)
        Refuse(where + ": \"" + key + "\" должно быть числом больше нуля");
    return v.get<double>();
}

std::string Text(const Json& object, const char* key, const std::string& where) {
    if (!object.contains(key)) return {};
    if (!object.at(key).is_string()) Refuse(where + ": \"" + key + "\" должно быть строкой");
    return object.at(key).get<std::string>();
}

NoiseLimit LimitOf(const Json& object, const std::string& where) {
    const std::string text = Text(object, "limit", where);
    const auto limit = ParseLimit(text);
    if (!limit) Refuse(where + ": норма \"" + text + "\" не в виде \"NR35\" или \"35 dBA\"");
    return *limit;
}

template <class Row, std::size_t N>
auto Named(const std::array<Row, N>& rows, const std::string& text, const std::string& where) {
    if (const Row* row = RowOfToken(rows, text)) return row->value;
    Refuse(where + ": неизвестное значение \"" + text + "\"");
}

FanSoundInput FanFrom(const Json& fan) {
    const std::string where = "вентилятор";
    if (!fan.is_object()) Refuse(where + ": ожидается объект");
    FanSoundInput in;
    if (fan.contains("lw")) {
        const Json& lw = fan.at("lw");
        if (!lw.is_array() || lw.size() != kBandCount)
            Refuse(where + ": \"lw\" - восемь уровней 63...8000 Гц");
        Spectrum s;
        for (std::size_t i = 0; i < kBandCount; ++i) {
            if (!lw[i].is_number() || !std::isfinite(lw[i].get<double>()))
                Refuse(where + ": \"lw\" - восемь уровней 63...8000 Гц");
            s[i] = lw[i].get<double>();
            if (s[i] < 0 || s[i] > kMostSoundPower)
                Refuse(where + ": \"lw\", " + std::to_string(static_cast<int>(kBands[i])) +
                       " Гц: уровень " + Number(s[i]) + " дБ вне пределов 0..." +
                       Number(kMostSoundPower) + " дБ");
        }
        in.spectrum = s;
    }
    if (fan.contains("class")) in.fanClass = Named(kFanClasses, Text(fan, "class", where), where);
    in.rpm = PositiveNumber(fan, "rpm", where, false, in.rpm);
    if (fan.contains("blades")) {
        if (!fan.at("blades").is_number_integer() || fan.at("blades").get<int>() < 0)
            Refuse(where + ": \"blades\" - число лопаток, целое");
        in.blades = fan.at("blades").get<int>();
    }
    return in;
}

RoomInput RoomFrom(const Json& room) {
    if (!room.is_object() || !room.contains("N_uch") || !room.at("N_uch").is_number_integer())
        Refuse("помещение: нет номера участка \"N_uch\"");
    RoomInput in;
    in.N_uch = room.at("N_uch").get<std::int32_t>();
    const std::string where = "помещение участка " + std::to_string(in.N_uch);
    in.volume = PositiveNumber(room, "volume", where, false);
    in.reverberationTime = PositiveNumber(room, "reverberation", where, false);
    in.absorptionArea = PositiveNumber(room, "absorption", where, false);
    if (in.absorptionArea == 0 && (in.volume == 0 || in.reverberationTime == 0))
        Refuse(where + ": нужны площадь звукопоглощения или объем и время реверберации");
    in.distance = PositiveNumber(room, "distance", where, false, in.distance);
    if (room.contains("terminal"))
        in.mount = Named(kTerminalMounts, Text(room, "terminal", where), where);
    if (room.contains("outlets")) {
        if (!room.at("outlets").is_number_integer() || room.at("outlets").get<int>() < 1)
            Refuse(where + ": \"outlets\" - число воздухораспределителей, не меньше 1");
        in.outlets = room.at("outlets").get<int>();
    }
    in.limit = LimitOf(room, where);
    in.use = Text(room, "use", where);
    return in;
}

}  // namespace

std::string LimitText(const NoiseLimit& limit) {
    return limit.kind == NoiseLimit::Kind::Nr ? "NR" + Number(limit.value)
                                              : Number(limit.value) + " dBA";
}

std::string LimitShown(const NoiseLimit& limit) {
    return limit.kind == NoiseLimit::Kind::Nr ? LimitText(limit)
                                              : Number(limit.value) + " " + kDbaUnit;
}

std::optional<NoiseLimit> ParseLimit(std::string_view text) {
    NoiseLimit limit;
    std::string_view digits = text;
    if (text.starts_with("NR")) {
        digits.remove_prefix(2);
    } else if (text.ends_with(" dBA")) {
        digits.remove_suffix(4);
        limit.kind = NoiseLimit::Kind::DbA;
    } else if (text.ends_with(std::string(" ") + kDbaUnit)) {  // as the windows show it
        digits.remove_suffix(std::string_view(kDbaUnit).size() + 1);
        limit.kind = NoiseLimit::Kind::DbA;
    } else {
        return std::nullopt;
    }
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), limit.value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
        !std::isfinite(limit.value) || limit.value < 0 || limit.value > kMostNoiseLimit)
        return std::nullopt;
    return limit;
}

double RoomInput::Absorption() const {
    if (absorptionArea > 0) return absorptionArea;
    return AbsorptionArea(volume, reverberationTime);
}

const std::vector<RoomUse>& UsualRoomUses() {
    using K = NoiseLimit::Kind;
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
    for (const RoomInput& room : rooms)
        if (room.N_uch == section) return &room;
    return nullptr;
}

std::string NoiseInputsToJson(const NoiseInputs& inputs) {
    Json root = Json::object();
    if (inputs.fan) {
        Json fan = Json::object();
        if (inputs.fan->spectrum) fan["lw"] = *inputs.fan->spectrum;
        fan["class"] = RowOf(kFanClasses, inputs.fan->fanClass).token;
        fan["rpm"] = inputs.fan->rpm;
        fan["blades"] = inputs.fan->blades;
        root["fan"] = fan;
    }
    Json rooms = Json::array();
    for (const RoomInput& r : inputs.rooms) {
        Json room = {{"N_uch", r.N_uch}};
        if (r.volume > 0) room["volume"] = r.volume;
        if (r.reverberationTime > 0) room["reverberation"] = r.reverberationTime;
        if (r.absorptionArea > 0) room["absorption"] = r.absorptionArea;
        room["distance"] = r.distance;
        room["terminal"] = RowOf(kTerminalMounts, r.mount).token;
        room["outlets"] = r.outlets;
        room["limit"] = LimitText(r.limit);
        if (!r.use.empty()) room["use"] = r.use;
        rooms.push_back(room);
    }
    root["rooms"] = rooms;
    Json uses = Json::array();
    for (const RoomUse& u : inputs.uses)
        uses.push_back({{"name", u.name}, {"limit", LimitText(u.limit)}});
    root["uses"] = uses;
    return root.dump(2);
}

Status NoiseInputsFromJson(std::string_view text, NoiseInputs& inputs) {
    if (JsonNestedDeeperThan(text)) return Status::Failure(JsonTooDeepText());
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) return Status::Failure("не JSON");
    if (!root.is_object()) return Status::Failure("ожидается объект");
    NoiseInputs read;
    try {
        if (root.contains("fan")) read.fan = FanFrom(root.at("fan"));
        if (root.contains("rooms")) {
            if (!root.at("rooms").is_array()) Refuse("\"rooms\" должно быть списком");
            std::set<std::int32_t> seen;
            for (const Json& room : root.at("rooms")) {
                read.rooms.push_back(RoomFrom(room));
                if (!seen.insert(read.rooms.back().N_uch).second)
                    Refuse("помещение участка " + std::to_string(read.rooms.back().N_uch) +
                           " задано дважды");
            }
        }
        if (root.contains("uses")) {
            if (!root.at("uses").is_array()) Refuse("\"uses\" должно быть списком");
            read.uses.clear();
            for (const Json& use : root.at("uses")) {
                if (!use.is_object()) Refuse("назначение помещения: ожидается объект");
                const std::string name = Text(use, "name", "назначение помещения");
                read.uses.push_back({name, LimitOf(use, "назначение \"" + name + "\"")});
            }
        }
    } catch (const Refusal& refusal) {
        return Status::Failure(refusal.reason);
    }
    inputs = std::move(read);
    return {};
}

Status NoiseInputsOfScheme(const SchemeExtras& extras, NoiseInputs& inputs) {
    const auto kept = extras.otherParts.find(kNoisePartName);
    if (kept == extras.otherParts.end()) return {};
    NoiseInputs read;
    if (Status parsed = NoiseInputsFromJson(kept->second, read); !parsed) return parsed;
    inputs = std::move(read);
    return {};
}

void KeepNoiseInputs(SchemeExtras& extras, const NoiseInputs& inputs) {
    // The same data read back from the side file are laid out otherwise: no change.
    NoiseInputs kept;
    if (extras.otherParts.count(kNoisePartName) && NoiseInputsOfScheme(extras, kept) &&
        kept == inputs)
        return;
    extras.otherParts[kNoisePartName] = NoiseInputsToJson(inputs);
    extras.Replace(kNoisePartName);
}

}  // namespace kvilon
