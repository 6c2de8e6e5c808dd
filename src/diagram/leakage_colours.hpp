#pragma once
// The diagram's sections coloured by their leakage per metre of duct.

#include "calculation/leakage.hpp"
#include "diagram/network_diagram.hpp"
#include "workspace/scheme_tables.hpp"

namespace kvilon {

// Each section's leakage per metre against the network's mean (the total over the total
// length): above the mean yellow, above twice the mean red, the rest plain; the legend says
// so with the mean. It stands in for the calculation table's marks. Nothing changes when no
// section leaks.
void ColourByLeakage(Diagram& diagram, const Table<ShemRecord>& shem, const SchemeLeakage& leakage,
                     bool supply);

}  // namespace kvilon
