#pragma once
// What no duct network comes near: the calculation refuses a velocity or a head beyond these,
// and so does everything computed from its formulas.

namespace kvilon {

inline constexpr double kMostVelocity = 300;  // m/s
inline constexpr double kMostHead = 1000000;  // Pa

}  // namespace kvilon
