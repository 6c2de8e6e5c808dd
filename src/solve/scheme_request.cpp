/*
 * Copies the closed sections and the curve, when the stored points make one; tolerance and
 * iteration limit stay default.
 */
#include "solve/scheme_request.hpp"

namespace kvilon {

SolveRequest SolveRequestOf(const SchemeExtras& extras) {
    SolveRequest request;
    request.closed = extras.closed;
    if (extras.fanCurve.empty()) return request;
    if (auto curve = FanCurve::Make(extras.fanCurve)) request.curve = std::move(*curve);
    return request;
}

}  // namespace kvilon
