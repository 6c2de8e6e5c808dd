/*
 * Reads and writes the scheme's sound data (fan, rooms, room uses) as JSON. InputsFrom builds a
 * fresh NoiseInputs and throws a Refusal at the first member it cannot take; ReadNoisePart catches
 * it, so the caller gets either a complete read or one reason. WriteNoisePart writes a form the
 * reader accepts back, leaving out room sizes not above zero, which the reader also takes as not
 * given. KeepNoiseInputs stores the data on the scheme's extras, and RenumberRooms moves rooms
 * along when sections get new numbers.
 */
#include "workspace/noise_part.hpp"

#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_set>

#include "support/numbers.hpp"

namespace kvilon {

namespace {

using Json = nlohmann::ordered_json;

// A reason of refusal; thrown inside the reader only.
struct Refusal {
    std::string reason;
};

[[noreturn]] void Refuse(std::string reason) {
    throw Refusal{std::move(reason)};
}

// A number within `range`; `otherwise` when the member is not there.
double Ranged(const Json& object, const char* key, const std::string& where,
              const SoundRange& range, std::optional<double> otherwise) {
    // A missing member takes `otherwise`; with no default it is refused. Every caller below passes
    // a value, so each of these members is optional.
    if (!object.contains(key)) {
        if (!otherwise) Refuse(where + ": нет \"" + key + "\"");
        return *otherwise;
    }
    const Json& v = object.at(key);
    // A value that is not a JSON number becomes NaN, so it goes to the range checks rather than to
    // get<double>, which would throw on it.
    const double x = v.is_number() ? v.get<double>() : std::numeric_limits<double>::quiet_NaN();
    // A finite value above the top gets a message naming the limit; any other value that
    // range.Holds rejects, a NaN from a non-number among them, is reported with the message about
    // numbers above zero.
    if (std::isfinite(x) && x > range.high)
        Refuse(where + ": \"" + key + "\" должно быть числом не больше " +
               FormatFloatGeneral(range.high));
    if (!range.Holds(x)) Refuse(where + ": \"" + key + "\" должно быть числом больше нуля");
    return x;
}

// A whole number from `low` to `high`, read without ever converting what is not one.
std::optional<std::int64_t> Whole(const Json& v, std::int64_t low, std::int64_t high) {
    // Unsigned values are compared with `high` before any conversion, so a value above the largest
    // std::int64_t is refused instead of turning negative.
    if (v.is_number_unsigned()) {
        const std::uint64_t n = v.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(high)) return std::nullopt;
        // Past the check, n is at most `high`, so the cast is exact.
        return static_cast<std::int64_t>(n) < low ? std::nullopt
                                                  : std::optional(static_cast<std::int64_t>(n));
    }
    // Floating numbers are refused even when whole: 3.0 gives nullopt.
    if (!v.is_number_integer()) return std::nullopt;
    const std::int64_t n = v.get<std::int64_t>();
    if (n < low || n > high) return std::nullopt;
    return n;
}

std::string Text(const Json& object, const char* key, const std::string& where) {
    // A missing member reads as an empty text; a member of any other kind than a string is
    // refused.
    if (!object.contains(key)) return {};
    if (!object.at(key).is_string()) Refuse(where + ": \"" + key + "\" должно быть строкой");
    return object.at(key).get<std::string>();
}

NoiseLimit LimitOf(const Json& object, const std::string& where) {
    const std::string text = Text(object, "limit", where);
    const auto limit = ParseLimit(text);
    // A missing "limit" reaches ParseLimit as an empty text, so whether it is accepted rests on
    // ParseLimit alone.
    if (!limit) Refuse(where + ": норма \"" + text + "\" не в виде \"NR35\" или \"35 dBA\"");
    return *limit;
}

template <class Row, std::size_t N>
auto Named(const std::array<Row, N>& rows, const std::string& text, const std::string& where) {
    // Refuse never returns, so the function needs no value after it.
    if (const Row* row = RowOfToken(rows, text)) return row->value;
    Refuse(where + ": неизвестное значение \"" + text + "\"");
}

FanSoundInput FanFrom(const Json& fan) {
    const std::string where = "вентилятор";
    if (!fan.is_object()) Refuse(where + ": ожидается объект");
    FanSoundInput in;
    if (fan.contains("lw")) {
        const Json& lw = fan.at("lw");
        // The message speaks of eight levels; the count checked is kBandCount.
        if (!lw.is_array() || lw.size() != kBandCount)
            Refuse(where + ": \"lw\" - восемь уровней 63...8000 Гц");
        Spectrum s;
        for (std::size_t i = 0; i < kBandCount; ++i) {
            // The number check comes first so that get<double> is never called on a non-number.
            if (!lw[i].is_number() || !std::isfinite(lw[i].get<double>()))
                Refuse(where + ": \"lw\" - восемь уровней 63...8000 Гц");
            s[i] = lw[i].get<double>();
            if (!kSoundPowerRange.Holds(s[i]))
                Refuse(where + ": \"lw\", " + SoundNumber(kBands[i]) + " Гц: уровень " +
                       SoundNumber(s[i]) + " дБ вне пределов " + SoundNumber(kSoundPowerRange.low) +
                       "..." + SoundNumber(kSoundPowerRange.high) + " дБ");
        }
        // Without "lw" the spectrum stays as FanSoundInput starts it, and the writer then leaves
        // "lw" out.
        in.spectrum = s;
    }
    if (fan.contains("class")) in.fanClass = Named(kFanClasses, Text(fan, "class", where), where);
    // A missing "rpm" keeps FanSoundInput's own default.
    in.rpm = Ranged(fan, "rpm", where, kRpmRange, in.rpm);
    if (fan.contains("blades")) {
        const auto blades = Whole(fan.at("blades"), 0, kMostBlades);
        if (!blades)
            Refuse(where + ": \"blades\" - число лопаток, целое от 0 до " +
                   std::to_string(kMostBlades));
        in.blades = static_cast<int>(*blades);
    }
    return in;
}

RoomInput RoomFrom(const Json& room) {
    // A room that is not an object, or has no whole "N_uch" within the std::int32_t range, is
    // refused before anything else is read.
    const auto section = room.is_object() && room.contains("N_uch")
                             ? Whole(room.at("N_uch"), std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max())
                             : std::nullopt;
    if (!section) Refuse("помещение: нет номера участка \"N_uch\"");
    RoomInput in;
    in.N_uch = static_cast<std::int32_t>(*section);
    const std::string where = "помещение участка " + std::to_string(in.N_uch);
    // Zero stands for "not given" for the volume, the reverberation time and the absorption area.
    in.volume = Ranged(room, "volume", where, kRoomVolumeRange, 0);
    in.reverberationTime = Ranged(room, "reverberation", where, kReverberationRange, 0);
    in.absorptionArea = Ranged(room, "absorption", where, kAbsorptionRange, 0);
    // Either the absorption area or both the volume and the reverberation time are needed. Volume
    // 100 with no reverberation time and no absorption is refused; absorption alone is enough.
    if (in.absorptionArea == 0 && (in.volume == 0 || in.reverberationTime == 0))
        Refuse(where + ": нужны площадь звукопоглощения или объем и время реверберации");
    in.distance = Ranged(room, "distance", where, kListenerDistanceRange, in.distance);
    if (room.contains("terminal"))
        in.mount = Named(kTerminalMounts, Text(room, "terminal", where), where);
    if (room.contains("outlets")) {
        const auto outlets = Whole(room.at("outlets"), 1, kMostOutlets);
        if (!outlets)
            Refuse(where + ": \"outlets\" - число воздухораспределителей, от 1 до " +
                   std::to_string(kMostOutlets));
        in.outlets = static_cast<int>(*outlets);
    }
    in.limit = LimitOf(room, where);
    in.use = Text(room, "use", where);
    return in;
}

NoiseInputs InputsFrom(const Json& root) {
    if (!root.is_object()) Refuse("ожидается объект");
    NoiseInputs read;
    if (root.contains("fan")) read.fan = FanFrom(root.at("fan"));
    if (root.contains("rooms")) {
        if (!root.at("rooms").is_array()) Refuse("\"rooms\" должно быть списком");
        std::set<std::int32_t> seen;
        // Rooms are kept in file order. A second room with the same N_uch is refused even when
        // both are otherwise valid.
        for (const Json& room : root.at("rooms")) {
            read.rooms.push_back(RoomFrom(room));
            if (!seen.insert(read.rooms.back().N_uch).second)
                Refuse("помещение участка " + std::to_string(read.rooms.back().N_uch) +
                       " задано дважды");
        }
    }
    if (root.contains("uses")) {
        if (!root.at("uses").is_array()) Refuse("\"uses\" должно быть списком");
        // A "uses" member replaces whatever list NoiseInputs starts with, so an empty array leaves
        // no uses. Without the member, the starting list stays.
        read.uses.clear();
        for (const Json& use : root.at("uses")) {
            if (!use.is_object()) Refuse("назначение помещения: ожидается объект");
            const std::string name = Text(use, "name", "назначение помещения");
            read.uses.push_back({name, LimitOf(use, "назначение \"" + name + "\"")});
        }
    }
    return read;
}

}  // namespace

// The read result is assigned to `inputs` only after the whole part has read, so on a refusal
// `inputs` keeps its old value.
std::string ReadNoisePart(const Json& part, NoiseInputs& inputs) {
    try {
        inputs = InputsFrom(part);
    } catch (const Refusal& refusal) {
        return refusal.reason;
    }
    return {};
}

void WriteNoisePart(JsonWriter& w, const NoiseInputs& inputs) {
    w.BeginObject();
    if (inputs.fan) {
        w.Key("fan");
        w.BeginObject();
        // "class", "rpm" and "blades" are always written, so a reread gets the same values back
        // instead of the defaults.
        if (inputs.fan->spectrum) {
            w.Key("lw");
            w.BeginArray();
            for (double level : *inputs.fan->spectrum) w.Number(level);
            w.EndArray();
        }
        w.Key("class");
        w.String(RowOf(kFanClasses, inputs.fan->fanClass).token);
        w.Key("rpm");
        w.Number(inputs.fan->rpm);
        w.Key("blades");
        w.Integer(inputs.fan->blades);
        w.EndObject();
    }
    // "rooms" and "uses" are written even when empty: an empty "uses" must come back empty rather
    // than as the starting list.
    w.Key("rooms");
    w.BeginArray();
    for (const RoomInput& r : inputs.rooms) {
        w.BeginObject();
        w.Key("N_uch");
        w.Integer(r.N_uch);
        const auto given = [&](const char* key, double x) {
            // Sizes of zero, which the reader gives to members that are absent, are left out so
            // they read back as absent.
            if (x <= 0) return;
            w.Key(key);
            w.Number(x);
        };
        given("volume", r.volume);
        given("reverberation", r.reverberationTime);
        given("absorption", r.absorptionArea);
        w.Key("distance");
        w.Number(r.distance);
        w.Key("terminal");
        w.String(RowOf(kTerminalMounts, r.mount).token);
        w.Key("outlets");
        w.Integer(r.outlets);
        w.Key("limit");
        w.String(LimitText(r.limit));
        if (!r.use.empty()) {
            w.Key("use");
            w.String(r.use);
        }
        w.EndObject();
    }
    w.EndArray();
    w.Key("uses");
    w.BeginArray();
    for (const RoomUse& u : inputs.uses) {
        w.BeginObject();
        w.Key("name");
        w.String(u.name);
        w.Key("limit");
        w.String(LimitText(u.limit));
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

std::string NoiseInputsToJson(const NoiseInputs& inputs) {
    std::ostringstream out;
    {
        JsonWriter w(out);
        WriteNoisePart(w, inputs);
    }
    return out.str();
}

Status NoiseInputsFromJson(std::string_view text, NoiseInputs& inputs) {
    // Nesting depth is checked on the raw text before parsing. Parsing with exceptions off marks
    // bad JSON as discarded instead of throwing.
    if (JsonNestedDeeperThan(text)) return Status::Failure(JsonTooDeepText());
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) return Status::Failure("не JSON");
    if (std::string why = ReadNoisePart(root, inputs); !why.empty())
        return Status::Failure(std::move(why));
    return {};
}

void KeepNoiseInputs(SchemeExtras& extras, const NoiseInputs& inputs) {
    // The same data again return early, so what is kept unread or unmatched for the noise part
    // stays. New data drop it through Replace.
    if (extras.noise == inputs) return;
    extras.noise = inputs;
    extras.Replace(kNoisePartName);
}

void RenumberRooms(NoiseInputs& inputs, const std::function<std::int32_t(std::int32_t)>& mapped,
                   const std::function<bool(std::int32_t)>& existed) {
    // Two passes. Rooms of sections that existed get their mapped numbers first. A room of no
    // section is kept only if no mapped number took its number. For example, if section 5 becomes
    // 7, a room left from a deleted section 7 is dropped.
    std::unordered_set<std::int32_t> taken;
    std::vector<RoomInput> rooms;
    for (RoomInput room : inputs.rooms)
        if (existed(room.N_uch)) {
            room.N_uch = mapped(room.N_uch);
            taken.insert(room.N_uch);
            rooms.push_back(room);
        }
    for (const RoomInput& room : inputs.rooms)
        if (!existed(room.N_uch) && !taken.count(room.N_uch)) rooms.push_back(room);
    inputs.rooms = std::move(rooms);
}

}  // namespace kvilon
