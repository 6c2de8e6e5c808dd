#pragma once
// The standard duct sizes: the series of round diameters and the rectangular sections of
// each material's family. The sizing picks from them, the tees count steps along the series
// and the compensation tells whether a size it found is standard.

#include <span>
#include <string>
#include <vector>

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
// The material's family, smallest area first.
std::vector<RectSize> StandardRectSizes(const std::string& material);
// A size of any family, or of the panel series, in either orientation.
bool IsStandardRect(double a, double b);

// The metal of a duct (m2): perimeter by length; round when d is not 0, else a x b (mm).
long double DuctSurface(double d, double a, double b, long double length);

}  // namespace kvilon
