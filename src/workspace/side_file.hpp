#pragma once
// The file beside a scheme that keeps its extras: the scheme's name with ".kvx", a small JSON
// document {"kvilon_side": 1, "scheme": digest, "fan": {"name": s, "points": [[flow,
// pressure, power or null], ...]}, "closed": [n, ...], ...}. The scheme file itself is never
// touched by it; a side file that cannot be read never keeps the scheme from opening, and is
// never written over.
//
// Its parts are registered below, one row each: a part this build does not know, or one that
// did not read, is kept as its JSON text and written back as it was. "scheme" is the digest of
// the scheme file's bytes written with it: a side file whose digest is not that of its scheme
// was written for another state of the scheme, and its parts that hold section numbers are
// held, not applied, under "unmatched" until the user sets them anew.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_writer.hpp"
#include "support/safe_file.hpp"
#include "workspace/scheme_extras.hpp"

namespace kvilon {

inline constexpr const char* kSideFileExtension = ".kvx";
inline constexpr int kSideFileVersion = 1;
// A side file holds a curve and a list of numbers: anything larger is not one.
inline constexpr std::size_t kSideFileMostBytes = std::size_t{1} << 20;

// "office.sxm" -> "office.kvx".
std::filesystem::path SideFilePath(const std::filesystem::path& scheme);

// A renumbering as the parts see it: the new number of an old one, and whether an old number
// named a section.
struct SectionRenumbering {
    std::function<std::int32_t(std::int32_t)> mapped;
    std::function<bool(std::int32_t)> existed;
};

// One kind of part of the side file. Adding a part is one row of SidePartKinds(): its member
// name, what it is called in messages, its reader (into the extras; the reason when the part
// is not one, and then the extras are untouched), whether the extras hold it, its writer, and
// for a part that holds section numbers its renumbering.
struct SidePartKind {
    const char* name;  // "fan"
    const char* title;  // "Характеристика вентилятора": "<title> не загружена: <why>."
    std::function<std::string(const nlohmann::ordered_json&, SchemeExtras&)> read;
    std::function<bool(const SchemeExtras&)> present;
    std::function<void(JsonWriter&, const SchemeExtras&)> write;
    // Null for a part without section numbers. Otherwise has every number it holds follow
    // the renumbering.
    std::function<void(SchemeExtras&, const SectionRenumbering&)> renumber;
};
// The registered parts in the order they are written.
const std::vector<SidePartKind>& SidePartKinds();
const SidePartKind* FindSidePart(std::string_view name);
// Whether the part `name` holds section numbers (registered with a renumbering).
bool NumberedSidePart(std::string_view name);
// Every numbered part follows the renumbering. One that did not read cannot follow: it is held
// as written for the numbers before.
void RenumberSideParts(SchemeExtras& extras, const SectionRenumbering& change);

// What was read, and what was left out, one sentence each ("Характеристика вентилятора не
// загружена: ..."). A part that cannot be read is kept aside alone; a file that is not a side
// file at all gives no extras and says why in `notRead`.
struct SideReading {
    SchemeExtras extras;
    std::vector<std::string> ignored;
    // Why the file as a whole was not read (damaged, newer, too large, not a file, a link);
    // empty when it was, or there is none. Such a file is never written over or removed.
    std::string notRead;
    // The scheme digest the file records; empty when it records none.
    std::string schemeDigest;
};

// The document as one JSON value, written where the writer stands (a file with the digest of
// its scheme, or the "side" member of a scheme's JSON form without one).
void WriteSideJson(JsonWriter& writer, const SchemeExtras& extras,
                   const std::string& schemeDigest = {});
// The text of the file.
std::string SideJson(const SchemeExtras& extras, const std::string& schemeDigest = {});
// Reads the text; with `actualDigest` (the digest of the scheme's bytes) a file written for
// another state of the scheme holds its numbered parts back (ReadSideFile says so).
SideReading SideFromJson(std::string_view text, const std::string& actualDigest = {});

// The side file of `scheme`: none (nothing said) when it does not exist. A symbolic link is
// not read (it is never written through either).
SideReading ReadSideFile(const std::filesystem::path& scheme);

// Why the side file of `scheme` may not be replaced or removed, as the whole refusal ("файл
// office.kvx не прочитан: ...; схема не записана", "файл только для чтения: office.kvx"); empty
// when it may be.
std::string SideFileRefusal(const std::filesystem::path& scheme);

// Writes the scheme and its side file as one document. Every target is checked first (the
// side file as SideFileRefusal does, given back in `refusal`); then both are written into
// their temporaries, and only then renamed, the scheme first. The side file records the digest
// of the scheme's bytes; empty extras write no side file, and one left from before is removed.
// `makeScheme` gives the scheme's bytes as WriteFileReplacing takes them; null leaves the
// scheme file as it is (the side file alone, with the digest of the file there).
struct PairWritten {
    WriteResult scheme;  // the failed write, or done
    WriteResult side;
    std::string refusal;  // before anything was written
    bool Ok() const { return refusal.empty() && scheme.Ok() && side.Ok(); }
};
PairWritten WriteSchemeAndSide(const std::filesystem::path& scheme,
                               const std::function<bool(const PieceWriter&)>& makeScheme,
                               const SchemeExtras& extras);

// The side file alone, without the pair's checks (tests).
WriteResult WriteSideFile(const std::filesystem::path& scheme, const SchemeExtras& extras);

}  // namespace kvilon
