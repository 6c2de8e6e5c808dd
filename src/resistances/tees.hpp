#pragma once
// The relations behind the tee and node tables that the source leaves to us, shared by
// both families and open to the tests.

namespace kvilon {

// Position of a diameter (mm) in the standard series 100 ... 1800 (1-based); above 1800: 27.
int DiameterPosition(double d);

// The handbook's branch factor A of a converging junction.
long double JunctionFactorA(long double ffo, long double q);

// Loss of a converging junction side referred to its own velocity, by the momentum balance:
// q = qo/qs, rp = fs/fp, ro = fs/fo, c = 2*cos of the branch angle, cp = cos of the
// passage angle (1 when straight). 0 when the side carries no flow.
long double ConvergingBranch(long double q, long double rp, long double ro, long double c,
                             long double cp);
long double ConvergingPassage(long double q, long double rp, long double ro, long double c,
                              long double cp);

// A cell of the round tees' tables (28, 29, 32) at K and Kp steps and qo/qs, as derived.
long double DiameterStepEps(int code, bool branch, int k, int kp, double q);
// A cell of the pants tee's tables (30), as derived.
long double PantsEps(bool branch, double alf, double ffp, double ffo, double q);

}  // namespace kvilon

namespace kvilon {

// A node fitting's formula (69..76) at ffp = fp/fs, ffo = fo/fs, qqo = qo/qs; 0 where a
// divisor is 0 or a fractional power has no real value.
long double NodeFormula(int code, long double ffp, long double ffo, long double qqo);
// A cell of an exhaust node table the source does not print: the formula, two decimals.
double NodeTableCell(int code, double ffp, double ffo, double qqo);

}  // namespace kvilon
