#pragma once
// The standard duct sizes: the series of round diameters and the rectangular sections of
// each material's family. The sizing picks from them, the tees count steps along the series
// and the compensation tells whether a size it found is standard.

#include <span>
#include <string>

namespace kvilon {

// 100 ... 2000 mm, ascending.
std::span<const double> StandardDiameters();
// The first standard diameter not smaller than the one required; 2000 above it.
double StandardDiameter(long double required);
bool IsStandardDiameter(double d);

struct RectSize {
    double a;
    double b;
};
// The first size of the material's family whose area covers the one required (m2).
RectSize StandardRectSize(const std::string& material, long double area);
// A size of any family, or of the panel series, in either orientation.
bool IsStandardRect(double a, double b);

}  // namespace kvilon
