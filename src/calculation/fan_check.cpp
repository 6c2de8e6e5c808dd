#include "calculation/fan_check.hpp"

#include "support/numbers.hpp"

namespace kvilon {
namespace {

// A typed double and a computed long double that print alike compare equal.
long double AsShown(long double x) {
    return RoundDecimals(3, x);
}

}  // namespace

bool FanCovers(long double passport, long double needed) {
    return AsShown(passport) >= AsShown(needed);
}

long double HeadReserve(long double fanHead, long double poter) {
    const long double head = AsShown(fanHead), need = AsShown(poter);
    if (need == 0) return 0;
    return FanCovers(head, need) ? RoundDecimals(3, head * 100 / need - 100)
                                 : RoundDecimals(3, 100 - head * 100 / need);
}

}  // namespace kvilon
