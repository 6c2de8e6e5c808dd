#pragma once
// What every element calculator shares: the table text in reports, the common frame of
// epsilon, the typed-coefficient check and number texts.

#include <optional>
#include <string>
#include <vector>

#include "resistances/kind.hpp"

namespace kvilon {

// Numbers in trace and description lines: grouped, fixed decimals, "-" for zero.
std::string Num(long double x, int decimals = 0);

// tablica: mode 1 names the table (or prints a fixed text), mode 2 prints the table into a
// report, mode 3 appends its lines to `memo` (the calculation-table window).
void tablica(const KindDescriptor& kind, int mode, ReportStream* report,
             std::vector<std::string>* memo = nullptr);

// Steps 1 and 2 of epsilon: tablica mode 1, then for a typed coefficient the line
// "Принято пользователем eps=" and that coefficient.
std::optional<long double> EpsilonFrame(const KindDescriptor& kind, const MestRecord& record,
                                        EpsilonContext& ctx);

// The typed coefficient must not be negative (checked whether or not the box is ticked).
std::optional<std::string> CheckTypedEps(const ElementEntry& entry);
inline constexpr const char* kNegativeEpsWarning =
    "Коэф местного сопротивления|не может быть отрицательным";

// "Коэф местного сопротивления eps= 0.350": the eps line of the element panel.
std::string PanelEpsLine(const MestRecord& record);

}  // namespace kvilon
