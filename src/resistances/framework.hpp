#pragma once
// What every element calculator shares: the table text in reports, the common frame of
// epsilon, the checks, descriptions and panel lines made from the inputs, number texts.

#include <optional>
#include <string>
#include <vector>

#include "resistances/kind.hpp"

namespace kvilon {

// Numbers in trace and description lines: grouped, fixed decimals, "-" for zero.
std::string Num(long double x, int decimals = 0);

// Every line of the kind's reference table text; a table opens with "<Таблица N> heading".
std::vector<std::string> TableLines(const KindDescriptor& kind);

// tablica: Name and Print write into `report`, Memo appends to `memo`.
void tablica(const KindDescriptor& kind, TableTextMode mode, ReportStream* report,
             std::vector<std::string>* memo = nullptr);

// epsilon of a record: the reference line and a typed coefficient as the kind takes it,
// else the kind's own step.
long double EpsilonOf(const KindDescriptor& kind, MestRecord& record, EpsilonContext& ctx);

// x/y in long double, as every working value of the calculation: the sudden expansion's
// (1-fo/f1)^2 and a loss turned into a coefficient keep the quotient's digits (divided in
// double, the coefficients stored in Mest change in their last digits). A zero divisor (a
// section not calculated yet, a forgotten input) gives 0, which the lookups bring into their
// table's range like any short argument.
long double Quotient(long double x, long double y);
// The quotient as the double a lookup takes: an exact ratio such as 292/400 meets its key
// 0.73.
double Ratio(double x, double y);

// The closing trace line "eps=0.350" of a computed coefficient; returns it.
long double EpsResult(EpsilonContext& ctx, long double eps, const char* prefix = "eps=");

// The kind's fixed coefficient with its line "eps=1.400".
long double FixedEpsilon(const KindDescriptor& kind, MestRecord& record, EpsilonContext& ctx);

// A kind with a coefficient fixed by its source and no inputs: its text is every line of
// `text`, it is described by its coefficient alone, on the third line of the panel.
KindDescriptor FixedKind(int code, const char* heading, KindLook look, double eps,
                         std::vector<std::string> text);

// An input outside its physical range (RangeOf), in order, whether or not the coefficient is
// typed: "Значение \"Угол поворота колена alf (град.)\"|не может быть больше 180 !".
std::optional<std::string> CheckInputRanges(const KindDescriptor& kind, const MestRecord& record);
// The first input beyond its plausible limit on `section` (the one the element sits on), as
// the question "Записать" asks before taking it; nothing when the coefficient is typed (the
// inputs are not used) or the limit is unknown (no section, or one not sized yet).
std::optional<std::string> ImplausibleInput(const KindDescriptor& kind, const ElementEntry& entry,
                                            const ShemRecord* section);
// Inputs not above 0, in order, unless the coefficient is typed.
std::optional<std::string> CheckForgotten(const KindDescriptor& kind, const ElementEntry& entry);
// A typed coefficient must not be negative: checked when the box is ticked, or when the
// kind has no box and the typed value is all there is.
std::optional<std::string> CheckTypedEps(const KindDescriptor& kind, const ElementEntry& entry);
// A kind without checks of its own.
std::optional<std::string> NoChecks(const KindDescriptor& kind, const ElementEntry& entry);
inline constexpr const char* kNegativeEpsWarning =
    "Коэф местного сопротивления|не может быть отрицательным";

// The label of a fixed coefficient in the dialog: "Коэф.местного сопротивления eps=1.4".
std::string FixedEpsLabel(const KindDescriptor& kind);

// "Коэф местного сопротивления eps= 0.350": the eps line of the element panel.
std::string PanelEpsLine(const MestRecord& record);

}  // namespace kvilon
