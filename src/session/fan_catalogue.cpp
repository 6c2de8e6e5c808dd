/*
 * Keeps the user's fan catalogue as one JSON file in a folder. The constructor reads and parses
 * the file once. Put and Delete change the list in memory, write the whole list back through
 * Write, and restore the earlier list when the write fails, so memory and file agree after each
 * call. FanCatalogueText and ParseFanCatalogue are the two directions of the file format.
 */
#include "session/fan_catalogue.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "solve/fan_curve.hpp"
#include "support/json_writer.hpp"
#include "support/regular_file.hpp"
#include "support/safe_file.hpp"
#include "support/text.hpp"

namespace kvilon {

// Because ordered_json is used, keys keep their insertion order (name before points; flow,
// pressure, power). The text is indented by two and ends in a newline.
std::string FanCatalogueText(const std::vector<CatalogueFan>& fans) {
    auto list = nlohmann::ordered_json::array();
    for (const CatalogueFan& fan : fans) {
        auto points = nlohmann::ordered_json::array();
        for (const FanPoint& p : fan.points) {
            nlohmann::ordered_json point{{"flow", p.flow}, {"pressure", p.pressure}};
            // An absent power is written as an explicit null, which ParseFanCatalogue reads back
            // as no power.
            point["power"] = p.power ? nlohmann::ordered_json(*p.power) : nullptr;
            points.push_back(std::move(point));
        }
        list.push_back({{"name", fan.name}, {"points", std::move(points)}});
    }
    return nlohmann::ordered_json{{"fans", std::move(list)}}.dump(2) + "\n";
}

Result<std::vector<CatalogueFan>> ParseFanCatalogue(std::string_view text) {
    auto fail = [](std::string what) { return Failure{std::move(what)}; };
    // Nesting depth is checked on the raw text before parsing, so the parser never meets a
    // document deeper than JsonNestedDeeperThan allows.
    if (JsonNestedDeeperThan(text)) return fail(JsonTooDeepText());
    // With exceptions turned off, malformed text yields a discarded value instead of throwing.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("это не текст JSON");
    if (!doc.is_object() || !doc.contains("fans") || !doc["fans"].is_array())
        return fail("нет списка \"fans\"");
    std::vector<CatalogueFan> fans;
    std::set<std::string> names;
    for (const auto& item : doc["fans"]) {
        // The count is of fans already accepted, so this is the entry's place in the list: the
        // third entry is reported as number 3.
        const std::string where = "вентилятор " + std::to_string(fans.size() + 1);
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
            !item.contains("points") || !item["points"].is_array())
            return fail(where + ": нужны \"name\" и \"points\"");
        // Names are trimmed before the empty and duplicate checks, so " A1 " and "A1" collide.
        // Otherwise the comparison is exact, so names differing only in case are distinct.
        CatalogueFan fan{Trim(item["name"].get<std::string>()), {}};
        if (fan.name.empty()) return fail(where + ": пустое название");
        if (!names.insert(fan.name).second) return fail("название \"" + fan.name + "\" дважды");
        for (const auto& point : item["points"]) {
            // Power may be missing or null, which both mean none; any other value must be a
            // number.
            const bool power =
                point.is_object() && point.contains("power") && !point["power"].is_null();
            if (!point.is_object() || !point.contains("flow") || !point["flow"].is_number() ||
                !point.contains("pressure") || !point["pressure"].is_number() ||
                (power && !point["power"].is_number()))
                return fail("\"" + fan.name + "\": точка " + std::to_string(fan.points.size() + 1) +
                            " без чисел \"flow\" и \"pressure\"");
            FanPoint p{point["flow"].get<double>(), point["pressure"].get<double>(), std::nullopt};
            if (power) p.power = point["power"].get<double>();
            fan.points.push_back(p);
        }
        // A single fan whose points make no curve makes the whole file fail, not just that fan.
        if (auto problem = FanCurveProblem(fan.points); !problem.empty())
            return fail("\"" + fan.name + "\": " + problem);
        fans.push_back(std::move(fan));
    }
    return fans;
}

FanCatalogue::FanCatalogue(std::filesystem::path folder, UserInterface& ui)
    : folder_(std::move(folder)) {
    const auto path = Path();
    if (NotARegularFile(path)) return;  // none yet: an empty catalogue
    std::string text, damage;
    // Text longer than kMaxFanCatalogueSize counts as damage. With the 4 MB maximum, shifting it
    // right by 20 bits gives the 4 that the message shows.
    if (const Status read = ReadRegularFile(path, text, kMaxFanCatalogueSize + 1); !read)
        damage = read.Reason();
    else if (text.size() > kMaxFanCatalogueSize)
        damage = "больше " + std::to_string(kMaxFanCatalogueSize >> 20) + " МБ";
    else if (auto fans = ParseFanCatalogue(text))
        fans_ = std::move(*fans);
    else
        damage = fans.error();
    // Read, size and parse failures all end up in `damage`. Only then is the file moved aside, and
    // the catalogue stays empty.
    if (damage.empty()) return;
    // Kept for the user to look at; the next change writes a whole catalogue in its place.
    const auto kept = std::filesystem::path(path.string() + ".bad");
    std::error_code ec;
    // If the rename fails, the file stays where it was and the message leaves out the line saying
    // where it was kept.
    std::filesystem::rename(path, kept, ec);
    std::string message = "Справочник вентиляторов " + path.string() +
                          " не прочитан: " + OneLineText(damage) + ".|Справочник начат пустым.";
    if (!ec) message += "|Прежний файл сохранен как " + kept.string() + ".";
    WarnIf(ui, true, message);
}

const CatalogueFan* FanCatalogue::Find(std::string_view name) const {
    for (const CatalogueFan& fan : fans_)
        if (fan.name == name) return &fan;
    return nullptr;
}

bool FanCatalogue::Put(const std::string& typedName, const std::vector<FanPoint>& points,
                       UserInterface& ui) {
    const std::string name = Trim(typedName);
    if (WarnIf(ui, name.empty(), "Введите название вентилятора.")) return false;
    if (const auto problem = FanCurveProblem(points);
        WarnIf(ui, !problem.empty(), "Характеристика не сохранена в справочнике:|" + problem))
        return false;
    // The snapshot is taken before any change so that a failed write can put the list back.
    const auto kept = fans_;
    const auto same = std::find_if(fans_.begin(), fans_.end(),
                                   [&](const CatalogueFan& fan) { return fan.name == name; });
    if (same != fans_.end()) {
        // Any answer other than 1 leaves the catalogue untouched and writes nothing.
        if (ui.ShowMessageBox({"|Вентилятор \"" + name +
                                   "\" уже есть в справочнике.|"
                                   "Заменить его характеристику?|",
                               {"   Заменить   ", "   Отмена   "},
                               kFanCatalogueTitle,
                               Picture::Question}) != 1)
            return false;
        same->points = points;
    } else {
        fans_.push_back({name, points});
    }
    if (Write(ui)) return true;
    // The write failed and its warning was shown; restoring the snapshot keeps memory matching the
    // file on disk.
    fans_ = kept;
    return false;
}

bool FanCatalogue::Delete(std::string_view name, UserInterface& ui) {
    const CatalogueFan* fan = Find(name);
    if (!fan) return false;
    if (ui.ShowMessageBox({"|    Удалить вентилятор \"" + fan->name + "\" из справочника? |",
                           button::kDeleteOrCancel, "Удаление", Picture::Stop}) != 1)
        return false;
    // The copy is made before the erase. `fan` points into fans_ itself, so its offset from data()
    // is the index to erase.
    const auto kept = fans_;
    fans_.erase(fans_.begin() + (fan - fans_.data()));
    if (Write(ui)) return true;
    fans_ = kept;
    return false;
}

bool FanCatalogue::Write(UserInterface& ui) const {
    std::error_code ec;
    // A failure to create the folder is ignored here; it then shows up as the write's own failure
    // and message.
    std::filesystem::create_directories(folder_, ec);
    const WriteResult written = WriteFileReplacing(Path(), FanCatalogueText(fans_));
    // WarnIf returns its condition, so the result is true exactly when the write succeeded.
    return !WarnIf(
        ui, !written.Ok(),
        WriteFailureText("не удалось записать справочник вентиляторов", Path().string(), written));
}

}  // namespace kvilon
