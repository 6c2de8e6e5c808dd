#pragma once
// The airtightness classes of ducts: the permitted leakage per square metre of duct surface,
// f = c * p^0.65 l/(s*m2) at the static pressure p (Pa) against the surroundings.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kvilon {

struct AirtightnessClass {
    const char* token;  // as files and the command line keep it
    const char* label;  // as the program shows it
    double c;           // l/(s*m2*Pa^0.65)
};

// SP 60.13330 (appendix on duct tightness classes), EN 12237 (round ducts), EN 1507
// (rectangular ducts), EN 16798-3 (the classes ATC 1 to ATC 6).
inline constexpr AirtightnessClass kAirtightnessClasses[] = {
    {.token = "none", .label = "не учитываются", .c = 0},
    {.token = "A", .label = "A (ATC 5)", .c = 0.027},
    {.token = "B", .label = "B (ATC 4)", .c = 0.009},
    {.token = "C", .label = "C (ATC 3)", .c = 0.003},
    {.token = "D", .label = "D (ATC 2)", .c = 0.001},
    {.token = "ATC1", .label = "ATC 1", .c = 0.00033},
    {.token = "ATC2", .label = "ATC 2 (D)", .c = 0.001},
    {.token = "ATC3", .label = "ATC 3 (C)", .c = 0.003},
    {.token = "ATC4", .label = "ATC 4 (B)", .c = 0.009},
    {.token = "ATC5", .label = "ATC 5 (A)", .c = 0.027},
    {.token = "ATC6", .label = "ATC 6", .c = 0.0675},
};

// A class of the table or a typed c (token empty).
struct Airtightness {
    std::string token = "none";
    double c = 0;

    bool None() const { return !(c > 0); }
    bool operator==(const Airtightness&) const = default;
};

// "none", "A".."D", "ATC1".."ATC6" (any case, "ATC 4" too) or a number c >= 0; nothing for
// anything else, a negative c or one that is not a finite number.
std::optional<Airtightness> ParseAirtightness(std::string_view text);
// The token, or the typed c as a number.
std::string AirtightnessText(const Airtightness& a);
// "B (ATC 4)", or "c = 0.005" for a typed c.
std::string AirtightnessLabel(const Airtightness& a);
// Why a text is no class, for the command line and the dialogs.
inline constexpr const char* kAirtightnessChoices =
    "none, A, B, C, D, ATC1 ... ATC6 или число c не меньше 0";

// What the scheme's leakage is calculated with: its class, the sections' own classes, and
// whether the flows carry the leakage.
struct LeakageInput {
    Airtightness scheme;
    std::map<std::int32_t, Airtightness> sections;
    bool inFlows = false;

    // The class of a section: its own, else the scheme's.
    const Airtightness& Of(std::int32_t section) const {
        const auto it = sections.find(section);
        return it == sections.end() ? scheme : it->second;
    }
    // The section's own class, if it has one.
    std::optional<Airtightness> Own(std::int32_t section) const {
        const auto it = sections.find(section);
        return it == sections.end() ? std::nullopt : std::optional(it->second);
    }
    // Some section leaks.
    bool Active() const;
    bool Empty() const { return scheme == Airtightness{} && sections.empty() && !inFlows; }
    bool operator==(const LeakageInput&) const = default;
};

}  // namespace kvilon
