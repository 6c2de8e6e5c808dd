#pragma once
// The airtightness fields of the first tab and of the section dialog: the items of the class
// box and the class each stands for.

#include <optional>
#include <string>
#include <vector>

#include "workspace/airtightness.hpp"

namespace kvilon {

inline constexpr const char* kTypedAirtightnessItem = "задать c";
inline constexpr const char* kSchemeAirtightnessItem = "как у схемы";

// The labels of the classes in table order, then the typed c.
std::vector<std::string> AirtightnessItems();
// The item showing a class (a typed c, or a number no token has, is the last item).
int AirtightnessItem(const Airtightness& a);
// The class of an item; the last takes `typedC`, which must be a finite number not below 0
// (nothing otherwise).
std::optional<Airtightness> AirtightnessOfItem(int item, double typedC);

}  // namespace kvilon
