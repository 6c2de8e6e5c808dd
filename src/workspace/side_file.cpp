#include "workspace/side_file.hpp"

#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "support/json_writer.hpp"
#include "support/regular_file.hpp"
#include "support/text.hpp"
#include "workspace/leakage_part.hpp"

namespace kvilon {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kMarker = "kvilon_side";
constexpr const char* kFan = "fan";
constexpr const char* kClosed = "closed";

std::string FileNotRead(const std::string& why) {
    return "Дополнительные данные не прочитаны: " + why + ".";
}

// The fan part, or the line saying why it is not one.
std::string ReadFan(const Json& fan, SchemeExtras& extras) {
    const auto notRead = [](const std::string& why) {
        return "Характеристика вентилятора не загружена: " + why;
    };
    if (!fan.is_object()) return notRead("ожидается объект с полями name и points.");
    std::string name;
    std::vector<FanPoint> points;
    for (const auto& [key, value] : fan.items()) {
        if (key == "name") {
            if (!value.is_string()) return notRead("name: ожидается строка.");
            name = value.get<std::string>();
        } else if (key == "points") {
            if (!value.is_array()) return notRead("points: ожидается массив точек.");
            for (const auto& p : value) {
                const std::string where = "точка " + std::to_string(points.size() + 1);
                if (!p.is_array() || p.size() < 2 || p.size() > 3 || !p[0].is_number() ||
                    !p[1].is_number() || (p.size() == 3 && !p[2].is_number() && !p[2].is_null()))
                    return notRead(where + ": ожидается [расход, давление, мощность или null].");
                FanPoint point{p[0].get<double>(), p[1].get<double>(), std::nullopt};
                if (p.size() == 3 && p[2].is_number()) point.power = p[2].get<double>();
                points.push_back(point);
            }
        } else {
            return notRead("неизвестное поле \"" + OneLineText(key) + "\".");
        }
    }
    // A name alone (a fan picked without its curve) is kept; points must make a curve.
    if (!points.empty())
        if (std::string problem = FanCurveProblem(points); !problem.empty())
            return problem + " Характеристика не загружена.";
    extras.fanName = std::move(name);
    extras.fanCurve = std::move(points);
    return {};
}

bool ReadClosed(const Json& closed, SchemeExtras& extras) {
    if (!closed.is_array()) return false;
    std::set<std::int32_t> numbers;
    for (const auto& n : closed) {
        if (!n.is_number_integer()) return false;
        if (n.is_number_unsigned()
                ? n.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int32_t>::max())
                : n.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min())
            return false;
        numbers.insert(static_cast<std::int32_t>(n.get<std::int64_t>()));
    }
    extras.closed = std::move(numbers);
    return true;
}

}  // namespace

fs::path SideFilePath(const fs::path& scheme) {
    fs::path side = scheme;
    side.replace_extension(kSideFileExtension);
    return side;
}

void WriteSideJson(JsonWriter& w, const SchemeExtras& extras) {
    w.BeginObject();
    w.Key(kMarker);
    w.Integer(kSideFileVersion);
    if (!extras.fanName.empty() || !extras.fanCurve.empty()) {
        w.Key(kFan);
        w.BeginObject();
        w.Key("name");
        w.String(extras.fanName);
        w.Key("points");
        w.BeginArray();
        for (const FanPoint& p : extras.fanCurve) {
            w.BeginArray();
            w.Number(p.flow);
            w.Number(p.pressure);
            w.OptionalNumber(p.power);
            w.EndArray();
        }
        w.EndArray();
        w.EndObject();
    }
    if (!extras.closed.empty()) {
        w.Key(kClosed);
        w.BeginArray();
        for (std::int32_t n : extras.closed) w.Integer(n);
        w.EndArray();
    }
    if (!extras.leakage.Empty()) {
        w.Key(kLeakagePartName);
        WriteLeakagePart(w, extras.leakage);
    }
    for (const auto& [name, text] : extras.otherParts) {
        w.Key(name);
        WriteJsonValue(w, Json::parse(text, nullptr, false));
    }
    w.EndObject();
}

std::string SideJson(const SchemeExtras& extras) {
    std::ostringstream out;
    {
        JsonWriter w(out);
        WriteSideJson(w, extras);
    }
    out << '\n';
    return out.str();
}

SideReading SideFromJson(std::string_view text) {
    SideReading read;
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        read.ignored.push_back(FileNotRead(JsonSyntaxError(e)));
        return read;
    }
    if (!doc.is_object() || !doc.contains(kMarker) || !doc[kMarker].is_number_integer() ||
        doc[kMarker].get<std::int64_t>() < 1) {
        read.ignored.push_back(FileNotRead("это не файл дополнительных данных схемы"));
        return read;
    }
    if (const auto version = doc[kMarker].get<std::int64_t>(); version > kSideFileVersion) {
        read.ignored.push_back(FileNotRead("его версия " + std::to_string(version) +
                                           " новее той, что читает программа (" +
                                           std::to_string(kSideFileVersion) + ")"));
        return read;
    }
    for (const auto& [key, value] : doc.items()) {
        if (key == kMarker) continue;
        if (key == kFan) {
            if (std::string why = ReadFan(value, read.extras); !why.empty())
                read.ignored.push_back(why);
        } else if (key == kClosed) {
            if (!ReadClosed(value, read.extras))
                read.ignored.push_back(
                    "Закрытые участки не загружены: ожидается массив номеров участков.");
        } else if (key == kLeakagePartName) {
            if (std::string why = ReadLeakagePart(value, read.extras.leakage); !why.empty())
                read.ignored.push_back(std::string(kLeakagePartTitle) + " не загружены: " + why +
                                       ".");
        } else {
            read.extras.otherParts[key] = value.dump();
        }
    }
    return read;
}

SideReading ReadSideFile(const fs::path& scheme) {
    const fs::path path = SideFilePath(scheme);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return {};
    SideReading read;
    std::string text;
    if (const Status opened = ReadRegularFile(path, text, kSideFileMostBytes + 1); !opened) {
        read.ignored.push_back(FileNotRead(opened.Reason()));
        return read;
    }
    if (text.size() > kSideFileMostBytes) {
        read.ignored.push_back(
            FileNotRead("он больше " + std::to_string(kSideFileMostBytes >> 20) + " МБ"));
        return read;
    }
    return SideFromJson(text);
}

WriteResult WriteSideFile(const fs::path& scheme, const SchemeExtras& extras) {
    const fs::path path = SideFilePath(scheme);
    if (!extras.Empty()) return WriteFileReplacing(path, SideJson(extras));
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status)) return {};
    // Only a file of ours goes; a folder of that name is not one.
    if (!fs::is_regular_file(status) && !fs::is_symlink(status)) return WriteResult::NotAFile();
    if (!fs::remove(path, ec) && ec) return WriteResult::Error(ec.value());
    return {};
}

}  // namespace kvilon
