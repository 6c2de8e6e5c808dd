#pragma once
// The friction of air in a straight duct: one metre's loss by the formula of the calculation,
// which the smaller-section search of the compensation evaluates for every size it tries.

namespace kvilon {

struct DuctFriction {
    long double ddi = 0;    // dynamic pressure, Pa
    long double rei = 0;    // Reynolds number
    long double lamda = 0;  // friction factor
    long double ri = 0;     // loss of one metre, Pa
};

// How the friction factor's fourth root is taken: as the calculation's power, or as two square
// roots, several times faster and the last bit apart, where a smooth model only follows the
// calculation's own figures between its runs.
enum class FourthRoot { Power, SquareRoots };

// dei: equivalent diameter, mm; vi: velocity, m/s; ke: absolute roughness, mm; ro: density,
// kg/m3; nu: kinematic viscosity, m2/s. A zero diameter, velocity or viscosity gives no loss
// rather than a value that is not a number.
DuctFriction FrictionPerMetre(long double dei, long double vi, long double ke, long double ro,
                              long double nu, FourthRoot root = FourthRoot::Power);

}  // namespace kvilon
