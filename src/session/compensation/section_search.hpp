#pragma once
// A smaller duct for an end section: the sizes that leave under a tenth of the start head,
// searched among round diameters or rectangular sections, and what choosing one means.

#include <string>
#include <vector>

#include "session/compensation/compensation_input.hpp"
#include "workspace/user_interface.hpp"

namespace kvilon {

struct SectionCandidate {
    double d = 0;  // round
    double a = 0, b = 0;  // rectangular
    long double v = 0;
    std::string text;  // the line of the drop-down list
};

struct SectionSearch {
    bool round = true;
    bool cancelled = false;  // the rectangular search was cancelled: the wizard stays on p1
    std::vector<SectionCandidate> candidates;
    std::string message;  // LabelSoob
    std::string button;   // "Далее >>", or "Отмена" without candidates
};

inline constexpr const char* kNextCaption = "Далее >>";
inline constexpr const char* kCancelCaption = "Отмена";
inline constexpr const char* kSearchCancelled = "|Расчет отменен.|";

SectionSearch SearchRound(const CompensationInput& in);
// Steps the progress window of `ui` once per width and stops when the user cancels.
SectionSearch SearchRect(const CompensationInput& in, UserInterface& ui);
// The search of the section's shape.
SectionSearch SearchSection(const CompensationInput& in, UserInterface& ui);

// Page p3: the chosen section, its warnings and what "Применить" will do.
std::string ConfirmText(const CompensationInput& in, bool round, const SectionCandidate& c);

}  // namespace kvilon
