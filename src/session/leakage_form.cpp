/*
 * Maps the airtightness class box to and from Airtightness values. The items are the table's
 * classes in order, then one typed-c item, whose index equals the class count.
 */
#include "session/leakage_form.hpp"

#include <cmath>
#include <iterator>

namespace kvilon {

namespace {
constexpr int kClassItems = static_cast<int>(std::size(kAirtightnessClasses));
}

std::vector<std::string> AirtightnessItems() {
    std::vector<std::string> items;
    for (const auto& k : kAirtightnessClasses) items.emplace_back(k.label);
    items.emplace_back(kTypedAirtightnessItem);
    return items;
}

int AirtightnessItem(const Airtightness& a) {
    for (int i = 0; i < kClassItems; ++i)
        if (a.token == kAirtightnessClasses[i].token) return i;
    // A token no class has, such as the empty token a typed c is given, falls on the typed item.
    return kClassItems;
}

std::optional<Airtightness> AirtightnessOfItem(int item, double typedC) {
    if (item >= 0 && item < kClassItems)
        return Airtightness{kAirtightnessClasses[item].token, kAirtightnessClasses[item].c};
    // An index past the typed item, or a typed c that is negative, NaN or infinite, yields
    // nothing.
    if (item != kClassItems || !std::isfinite(typedC) || typedC < 0) return std::nullopt;
    return Airtightness{"", typedC};
}

}  // namespace kvilon
