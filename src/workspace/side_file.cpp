/*
 * Reads and writes the JSON file kept beside a scheme, one registered part at a time.
 * SidePartKinds() is the single table: SideFromJson looks each member up in it and calls its
 * reader, WriteSideJson walks it in order and calls each writer, and RenumberSideParts calls each
 * renumbering. Members that fail to read, are unknown, or hold section numbers written for another
 * scheme state are kept as dumped JSON text in the extras and written back verbatim.
 * WriteSchemeAndSide checks the side file with SideFileRefusal, prepares both temporaries, then
 * commits the scheme before the side file.
 */
#include "workspace/side_file.hpp"

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>

#include "support/json_writer.hpp"
#include "support/regular_file.hpp"
#include "support/text.hpp"
#include "workspace/leakage_part.hpp"
#include "workspace/noise_part.hpp"

namespace kvilon {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;

// Its integer value is the file's version; a document without it, or with a value below 1, is not
// taken as a side file at all.
constexpr const char* kMarker = "kvilon_side";
// Used both at the top level and inside the "unmatched" member.
constexpr const char* kSchemeDigest = "scheme";
constexpr const char* kUnmatched = "unmatched";
constexpr const char* kUnmatchedParts = "parts";

std::string FileNotRead(const std::string& why) {
    return "Дополнительные данные не прочитаны: " + why + ".";
}

// The fan part, or the line saying why it is not one.
std::string ReadFan(const Json& fan, SchemeExtras& extras) {
    const auto notRead = [](const std::string& why) {
        return "Характеристика вентилятора не загружена: " + why;
    };
    // The part is read into locals and stored only at the end, so every early return leaves the
    // extras untouched, as SidePartKind asks of a reader.
    if (!fan.is_object()) return notRead("ожидается объект с полями name и points.");
    std::string name;
    std::vector<FanPoint> points;
    // Any member other than name and points refuses the whole part.
    for (const auto& [key, value] : fan.items()) {
        if (key == "name") {
            if (!value.is_string()) return notRead("name: ожидается строка.");
            name = value.get<std::string>();
        } else if (key == "points") {
            if (!value.is_array()) return notRead("points: ожидается массив точек.");
            for (const auto& p : value) {
                // Counted from 1: the first bad point is reported as "точка 1".
                const std::string where = "точка " + std::to_string(points.size() + 1);
                // A point is [flow, pressure] or [flow, pressure, power-or-null]; [1200, 350] and
                // [1200, 350, null] both give a point without power.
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
    // Reached only when every check passed; with no points the name alone is stored.
    extras.fanName = std::move(name);
    extras.fanCurve = std::move(points);
    return {};
}

void WriteFan(JsonWriter& w, const SchemeExtras& extras) {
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

// One non-integer or out-of-range entry refuses the whole list.
std::string ReadClosed(const Json& closed, SchemeExtras& extras) {
    const std::string why = "Закрытые участки не загружены: ожидается массив номеров участков.";
    if (!closed.is_array()) return why;
    std::set<std::int32_t> numbers;
    for (const auto& n : closed) {
        if (!n.is_number_integer()) return why;
        // An unsigned value above the int32 maximum or a signed one below the int32 minimum is
        // refused: 3000000000 is, -5 is not.
        if (n.is_number_unsigned()
                ? n.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int32_t>::max())
                : n.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min())
            return why;
        // Kept in a set, so repeated numbers collapse into one and the list is written in
        // ascending order.
        numbers.insert(static_cast<std::int32_t>(n.get<std::int64_t>()));
    }
    extras.closed = std::move(numbers);
    return {};
}

void WriteClosed(JsonWriter& w, const SchemeExtras& extras) {
    w.BeginArray();
    for (std::int32_t n : extras.closed) w.Integer(n);
    w.EndArray();
}

// Two old numbers mapped to the same new one end up as a single entry.
void RenumberClosed(SchemeExtras& extras, const SectionRenumbering& change) {
    std::set<std::int32_t> closed;
    for (std::int32_t n : extras.closed) closed.insert(change.mapped(n));
    extras.closed = std::move(closed);
}

// An empty reason stays empty, so success gives no message.
std::string ReadLeakage(const Json& part, SchemeExtras& extras) {
    std::string why = ReadLeakagePart(part, extras.leakage);
    return why.empty() ? why : std::string(kLeakagePartTitle) + " не загружены: " + why + ".";
}

// A section's own class stays with its section; one of no section would land on another.
void RenumberLeakage(SchemeExtras& extras, const SectionRenumbering& change) {
    // A class of a number that did not name a section is dropped rather than mapped.
    std::map<std::int32_t, Airtightness> classes;
    for (const auto& [n, a] : extras.leakage.sections)
        if (change.existed(n)) classes[change.mapped(n)] = a;
    extras.leakage.sections = std::move(classes);
}

std::string ReadNoise(const Json& part, SchemeExtras& extras) {
    // Read into a local so a failed part leaves the previous noise inputs as they were.
    NoiseInputs inputs;
    if (std::string why = ReadNoisePart(part, inputs); !why.empty())
        return std::string(kNoisePartTitle) + " не загружены: " + why + ".";
    extras.noise = std::move(inputs);
    return {};
}

void RenumberNoise(SchemeExtras& extras, const SectionRenumbering& change) {
    // Nothing to renumber when no noise inputs are held.
    if (extras.noise) RenumberRooms(*extras.noise, change.mapped, change.existed);
}

// Titles of the parts held back as written for another state of the scheme.
std::string HeldTitle(std::string_view name) {
    // A registered part is named by its title; any other by its quoted one-line name.
    if (const SidePartKind* kind = FindSidePart(name)) return kind->title;
    return "Часть \"" + OneLineText(std::string(name)) + "\"";
}

void WriteVerbatim(JsonWriter& w, const std::string& text) {
    // The text came from dump(), so it is parsed again, without throwing, and written as a value
    // through the writer.
    WriteJsonValue(w, Json::parse(text, nullptr, false));
}

// {"scheme": digest, "parts": {name: value, ...}}; false when it is not that.
bool ReadUnmatched(const Json& value, SchemeExtras& extras) {
    // Both "scheme" as a string and "parts" as an object are required; otherwise the caller keeps
    // the member as raw text.
    if (!value.is_object() || !value.contains(kSchemeDigest) || !value[kSchemeDigest].is_string() ||
        !value.contains(kUnmatchedParts) || !value[kUnmatchedParts].is_object())
        return false;
    extras.unmatchedScheme = value[kSchemeDigest].get<std::string>();
    // Added to what the map holds already; a name seen before is overwritten by this one.
    for (const auto& [name, part] : value[kUnmatchedParts].items())
        extras.unmatched[name] = part.dump();
    return true;
}

}  // namespace

const std::vector<SidePartKind>& SidePartKinds() {
    // Built once; the order of the rows is the order parts are written. The fan part has no
    // renumbering, so it is never held back.
    static const std::vector<SidePartKind> kinds = {
        {.name = kFanPartName,
         .title = "Характеристика вентилятора",
         .read = ReadFan,
         .present = [](const SchemeExtras& e) { return !e.fanName.empty() || !e.fanCurve.empty(); },
         .write = WriteFan,
         .renumber = nullptr},
        {.name = kClosedPartName,
         .title = "Закрытые участки",
         .read = ReadClosed,
         .present = [](const SchemeExtras& e) { return !e.closed.empty(); },
         .write = WriteClosed,
         .renumber = RenumberClosed},
        {.name = kLeakagePartName,
         .title = kLeakagePartTitle,
         .read = ReadLeakage,
         .present = [](const SchemeExtras& e) { return !e.leakage.Empty(); },
         .write = [](JsonWriter& w, const SchemeExtras& e) { WriteLeakagePart(w, e.leakage); },
         .renumber = RenumberLeakage},
        {.name = kNoisePartName,
         .title = kNoisePartTitle,
         .read = ReadNoise,
         .present = [](const SchemeExtras& e) { return e.noise.has_value(); },
         .write = [](JsonWriter& w, const SchemeExtras& e) { WriteNoisePart(w, *e.noise); },
         .renumber = RenumberNoise},
    };
    return kinds;
}

const SidePartKind* FindSidePart(std::string_view name) {
    // Linear search by member name; null for a name not registered.
    for (const SidePartKind& kind : SidePartKinds())
        if (name == kind.name) return &kind;
    return nullptr;
}

bool NumberedSidePart(std::string_view name) {
    const SidePartKind* kind = FindSidePart(name);
    return kind && kind->renumber;
}

void RenumberSideParts(SchemeExtras& extras, const SectionRenumbering& change) {
    for (const SidePartKind& kind : SidePartKinds())
        if (kind.renumber) kind.renumber(extras, change);
    // An unread numbered part cannot follow the renumbering, so it moves from unread to unmatched;
    // other unread parts stay.
    for (auto at = extras.unread.begin(); at != extras.unread.end();)
        if (NumberedSidePart(at->first)) {
            extras.unmatched[at->first] = at->second;
            at = extras.unread.erase(at);
        } else {
            ++at;
        }
}

fs::path SideFilePath(const fs::path& scheme) {
    fs::path side = scheme;
    // Only the extension changes; the folder and stem stay those of the scheme.
    side.replace_extension(kSideFileExtension);
    return side;
}

void WriteSideJson(JsonWriter& w, const SchemeExtras& extras, const std::string& schemeDigest) {
    w.BeginObject();
    w.Key(kMarker);
    w.Integer(kSideFileVersion);
    // No digest member when none is given, as for the "side" member of a scheme's JSON form.
    if (!schemeDigest.empty()) {
        w.Key(kSchemeDigest);
        w.String(schemeDigest);
    }
    // A part the user set is written as it is now; one that did not read, as it was.
    for (const SidePartKind& kind : SidePartKinds()) {
        // A part present in the extras wins over its unread text of the same name.
        if (kind.present(extras)) {
            w.Key(kind.name);
            kind.write(w, extras);
        } else if (const auto kept = extras.unread.find(kind.name); kept != extras.unread.end()) {
            w.Key(kind.name);
            WriteVerbatim(w, kept->second);
        }
    }
    // A map sorts the unknown names and holds each once; otherParts is assigned second, so its
    // text wins over unread text of the same name.
    std::map<std::string, const std::string*> others;
    for (const auto& [name, text] : extras.unread)
        if (!FindSidePart(name)) others[name] = &text;
    for (const auto& [name, text] : extras.otherParts) others[name] = &text;
    for (const auto& [name, text] : others) {
        w.Key(name);
        WriteVerbatim(w, *text);
    }
    // Written last, under one member, with the digest of the state the held parts were written
    // for.
    if (!extras.unmatched.empty()) {
        w.Key(kUnmatched);
        w.BeginObject();
        w.Key(kSchemeDigest);
        w.String(extras.unmatchedScheme);
        w.Key(kUnmatchedParts);
        w.BeginObject();
        for (const auto& [name, text] : extras.unmatched) {
            w.Key(name);
            WriteVerbatim(w, text);
        }
        w.EndObject();
        w.EndObject();
    }
    w.EndObject();
}

std::string SideJson(const SchemeExtras& extras, const std::string& schemeDigest) {
    std::ostringstream out;
    {
        JsonWriter w(out);
        WriteSideJson(w, extras, schemeDigest);
    }
    out << '\n';
    return out.str();
}

SideReading SideFromJson(std::string_view text, const std::string& actualDigest) {
    SideReading read;
    // Sets the whole-file reason and adds its sentence; the returned reading holds no extras.
    const auto notRead = [&](const std::string& why) {
        read.notRead = why;
        read.ignored.push_back(FileNotRead(why));
        return read;
    };
    // Checked on the raw text before parsing.
    if (JsonNestedDeeperThan(text)) return notRead(JsonTooDeepText());
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        return notRead(JsonSyntaxError(e));
    }
    if (!doc.is_object() || !doc.contains(kMarker) || !doc[kMarker].is_number_integer() ||
        doc[kMarker].get<std::int64_t>() < 1)
        return notRead("это не файл дополнительных данных схемы");
    // A file of a higher version, say 2 when this build reads 1, is refused as a whole.
    if (const auto version = doc[kMarker].get<std::int64_t>(); version > kSideFileVersion)
        return notRead("его версия " + std::to_string(version) +
                       " новее той, что читает программа (" + std::to_string(kSideFileVersion) +
                       ")");
    if (doc.contains(kSchemeDigest) && doc[kSchemeDigest].is_string())
        read.schemeDigest = doc[kSchemeDigest].get<std::string>();
    // Parts are held back only when both digests are known and differ; a file without a digest, or
    // a call without one, applies every part.
    const bool otherState =
        !actualDigest.empty() && !read.schemeDigest.empty() && read.schemeDigest != actualDigest;
    SchemeExtras& extras = read.extras;
    for (const auto& [key, value] : doc.items()) {
        if (key == kMarker || key == kSchemeDigest) continue;
        if (key == kUnmatched) {
            if (!ReadUnmatched(value, extras)) {
                extras.unread[key] = value.dump();
                read.ignored.push_back("Часть \"unmatched\" не прочитана.");
            }
            continue;
        }
        // Only numbered parts are held; the fan part still applies.
        if (otherState && NumberedSidePart(key)) {
            // Its numbers may name other sections now; the file keeps them for the user.
            extras.unmatched[key] = value.dump();
            extras.unmatchedScheme = read.schemeDigest;
            continue;
        }
        if (const SidePartKind* kind = FindSidePart(key)) {
            // A reader leaves the extras untouched when the part is not one.
            if (std::string why = kind->read(value, extras); !why.empty()) {
                extras.unread[key] = value.dump();
                read.ignored.push_back(why);
            }
        } else {
            // A member no row knows is kept as text and written back under the same name.
            extras.otherParts[key] = value.dump();
        }
    }
    // One member holds what is held back: a damaged one gives way to the parts held now.
    if (!extras.unmatched.empty()) extras.unread.erase(kUnmatched);
    return read;
}

SideReading ReadSideFile(const fs::path& scheme) {
    const fs::path path = SideFilePath(scheme);
    std::error_code ec;
    // symlink_status does not follow a link; an error leaves a status that counts as not existing,
    // and then nothing is read or said.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status)) return {};
    SideReading read;
    const auto notRead = [&](const std::string& why) {
        read.notRead = why;
        read.ignored.push_back(FileNotRead(why));
        return read;
    };
    // Written through, a link would put our JSON over whatever file it names.
    if (fs::is_symlink(status)) return notRead("это символическая ссылка");
    std::string text;
    // Reading one byte past the limit tells a file of exactly 1 MB from a larger one.
    if (const Status opened = ReadRegularFile(path, text, kSideFileMostBytes + 1); !opened)
        return notRead(opened.Reason());
    if (text.size() > kSideFileMostBytes)
        return notRead("он больше " + std::to_string(kSideFileMostBytes >> 20) + " МБ");
    // When the scheme's digest cannot be taken, the empty string makes every part apply.
    read = SideFromJson(text, FileDigest(scheme).value_or(std::string()));
    // One sentence per held part, named by HeldTitle.
    for (const auto& [name, part] : read.extras.unmatched)
        read.ignored.push_back(HeldTitle(name) +
                               " не применены: они записаны для другого состояния схемы (файл "
                               "схемы изменен без них) и сохранены в файле как были.");
    return read;
}

std::string SideFileRefusal(const fs::path& scheme) {
    const fs::path path = SideFilePath(scheme);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return {};
    // A link is left to ReadSideFile below, which refuses it as a link.
    if (IsReadOnlyFile(path) && !fs::is_symlink(path, ec))
        return "файл только для чтения: " + path.string();
    const SideReading read = ReadSideFile(scheme);
    // A missing side file or one that reads gives no refusal.
    if (read.notRead.empty()) return {};
    return "файл " + path.string() + " не прочитан: " + read.notRead + "; схема не записана";
}

PairWritten WriteSchemeAndSide(const fs::path& scheme,
                               const std::function<bool(const PieceWriter&)>& makeScheme,
                               const SchemeExtras& extras) {
    PairWritten done;
    // Checked before any temporary is made, so a refusal changes no file.
    done.refusal = SideFileRefusal(scheme);
    if (!done.refusal.empty()) return done;
    const fs::path sidePath = SideFilePath(scheme);
    std::optional<PreparedFile> schemeFile;
    std::string digest;
    if (makeScheme) {
        Digest bytes;
        // Every piece goes both into the digest and into the temporary, so the digest is that of
        // the bytes committed.
        schemeFile.emplace(scheme, [&](const PieceWriter& put) {
            return makeScheme([&](std::string_view piece) {
                bytes.Add(piece);
                put(piece);
            });
        });
        // A scheme that could not be prepared stops here; no side temporary was made.
        if (!schemeFile->Written()) {
            done.scheme = schemeFile->Written();
            return done;
        }
        digest = bytes.Hex();
    } else {
        // Without a new scheme the side file records the digest of the scheme file already there.
        digest = FileDigest(scheme).value_or(std::string());
    }
    std::optional<PreparedFile> sideFile;
    // Empty extras prepare no side file; one left from before is removed below after the scheme is
    // committed.
    if (!extras.Empty()) {
        const std::string text = SideJson(extras, digest);
        sideFile.emplace(sidePath, [&](const PieceWriter& put) {
            put(text);
            return true;
        });
        if (!sideFile->Written()) {
            done.side = sideFile->Written();
            return done;  // the scheme's temporary goes with it: neither file changed
        }
    }
    if (schemeFile)
        if (done.scheme = schemeFile->Commit(); !done.scheme) return done;
    if (sideFile) {
        done.side = sideFile->Commit();
        return done;
    }
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(sidePath, ec);
    // No extras and no side file: nothing to remove.
    if (!fs::exists(status)) return done;
    // Only a file of ours goes; a folder of that name is not one.
    if (!fs::is_regular_file(status))
        done.side = WriteResult::NotAFile();
    else if (!fs::remove(sidePath, ec) && ec)
        done.side = WriteResult::Error(ec.value());
    return done;
}

WriteResult WriteSideFile(const fs::path& scheme, const SchemeExtras& extras) {
    // No scheme is written, so the side file records the digest of the scheme file as it is.
    const PairWritten written = WriteSchemeAndSide(scheme, nullptr, extras);
    if (!written.refusal.empty()) return WriteResult::Refused(written.refusal);
    return written.side;
}

}  // namespace kvilon
