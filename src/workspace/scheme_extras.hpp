#pragma once
// What we keep about a scheme beyond its tables: the fan's curve, the end sections shut, the
// ducts' airtightness and the sound data.
// The scheme file stays exactly what its format defines; these live in a file beside it.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "workspace/airtightness.hpp"
#include "workspace/scheme_tables.hpp"
#include "workspace/sound_data.hpp"

namespace kvilon {

struct FanPoint {
    double flow = 0;              // m3/h
    double pressure = 0;          // Pa
    std::optional<double> power;  // kW

    bool operator==(const FanPoint&) const = default;
};

// The names of the side file's parts.
inline constexpr const char* kFanPartName = "fan";
inline constexpr const char* kClosedPartName = "closed";
inline constexpr const char* kNoisePartName = "noise";

struct SchemeExtras {
    std::string fanName;               // the catalogue name the curve was picked by; may be empty
    std::vector<FanPoint> fanCurve;    // empty: no curve, the first tab's duty point alone
    std::set<std::int32_t> closed;     // end sections shut
    LeakageInput leakage;              // the ducts' airtightness
    std::optional<NoiseInputs> noise;  // none: the scheme keeps no sound data
    // Parts of the side file this build does not know, as their JSON text by name: a save
    // carries them unchanged.
    std::map<std::string, std::string> otherParts;
    // Parts that did not read, as their JSON text: never used, written back as they were
    // until the user sets that part anew (Replace).
    std::map<std::string, std::string> unread;
    // Parts holding section numbers that were written with another state of the scheme (its
    // digest `unmatchedScheme`): never applied, kept until the user sets that part anew.
    std::map<std::string, std::string> unmatched;
    std::string unmatchedScheme;

    // The user sets the part `name` anew: what was kept of it unread or unmatched goes.
    void Replace(const std::string& name) {
        unread.erase(name);
        unmatched.erase(name);
        if (unmatched.empty()) unmatchedScheme.clear();
    }
    bool Empty() const {
        return fanName.empty() && fanCurve.empty() && closed.empty() && leakage.Empty() && !noise &&
               otherParts.empty() && unread.empty() && unmatched.empty();
    }
    bool operator==(const SchemeExtras&) const = default;
};

// Why the points make no fan curve (fewer than three, a value not a number or negative, flows
// not increasing), or an empty text when they make one.
std::string FanCurveProblem(const std::vector<FanPoint>& points);

// Drops the shut numbers that no longer name an end section of `shem` (deleted, or a branch
// added upstream), which the solve would refuse; true when it dropped any.
bool DropStaleClosed(SchemeExtras& extras, const Table<ShemRecord>& shem);

}  // namespace kvilon
