#include "calculation/friction.hpp"

#include <cmath>

namespace kvilon {

DuctFriction FrictionPerMetre(long double dei, long double vi, long double ke, long double ro,
                              long double nu, FourthRoot root) {
    DuctFriction f;
    f.ddi = vi * vi * ro / 2;
    f.rei = nu == 0 ? 0 : (dei / 1000) * vi / nu;
    const long double roughness = dei == 0 ? 0 : ke / dei;
    const long double reynolds = f.rei == 0 ? 0 : 100 / f.rei;
    const long double sum = roughness + reynolds;
    // A negative sum (negative roughness typed by hand) has no real fourth root. The power,
    // not two square roots: they differ in the last bit, and the results are the power's.
    if (sum > 0)
        f.lamda =
            0.1L * (root == FourthRoot::Power ? std::pow(sum, 0.25L) : std::sqrt(std::sqrt(sum)));
    f.ri = dei == 0 ? 0 : f.lamda * f.ddi / (dei / 1000);
    return f;
}

}  // namespace kvilon
