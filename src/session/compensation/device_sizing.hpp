#pragma once
// The four throttling devices sized for the coefficient an end section needs, and the Mest
// record each sizing becomes.

#include <cstddef>
#include <string>
#include <vector>

#include "resistances/kind.hpp"
#include "session/compensation/compensation_input.hpp"

namespace kvilon {

// The kind of each device, found by its role; the gate's for the section's shape.
const KindDescriptor& ThrottleKind(ThrottleRole role);
ThrottleRole GateRole(bool round);

struct DiaphragmPage {
    long double eps = 0;  // clamped to 0 .. 1000000
    double d0 = 0;        // hole, mm
    std::string text;
};
DiaphragmPage Diaphragm(const CompensationInput& in);

struct ValveEntry {
    int n = 0;        // leaves
    double angle = 0; // whole degrees
    std::string text;
};
struct ValvePage {
    long double eps = 0;
    std::vector<ValveEntry> entries;
    std::string text;
};
ValvePage Valve(const CompensationInput& in);

struct GatePage {
    long double eps = 0;  // clamped to 0 .. 1000000
    double h = 0;         // lift, mm
    std::string text;
};
GatePage Gate(const CompensationInput& in);

struct ConicalVariant {
    double alf = 0, d2 = 0;
    long double dP = 0;
    long double eps = 0;  // the coefficient of the element with this angle and hole
    std::string text;
};
struct ConicalPage {
    std::vector<ConicalVariant> variants;
    std::string message;  // LabelSoob5
};
ConicalPage Conical(const CompensationInput& in);

MestRecord DiaphragmRecord(const DiaphragmPage& page);
MestRecord ValveRecord(const ValvePage& page, std::size_t entry);
MestRecord GateRecord(const GatePage& page, bool round);
MestRecord ConicalRecord(const ConicalPage& page, std::size_t variant);

}  // namespace kvilon
