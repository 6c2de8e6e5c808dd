#pragma once
// The part "leakage" of the side file: {"class": "B" or c, "in_flows": bool, "sections":
// [[n, "A" or c], ...]}, each member left out while it says nothing.

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "support/json_writer.hpp"
#include "workspace/airtightness.hpp"

namespace kvilon {

inline constexpr const char* kLeakagePartName = "leakage";
inline constexpr const char* kLeakagePartTitle = "Классы герметичности воздуховодов";

// Reads the part into `leakage`; the reason when it is not one (and `leakage` untouched).
std::string ReadLeakagePart(const nlohmann::ordered_json& part, LeakageInput& leakage);
void WriteLeakagePart(JsonWriter& w, const LeakageInput& leakage);

}  // namespace kvilon
