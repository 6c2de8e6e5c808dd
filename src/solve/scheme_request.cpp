#include "solve/scheme_request.hpp"

namespace kvilon {

SolveRequest SolveRequestOf(const SchemeExtras& extras, std::string* why) {
    SolveRequest request;
    request.closed = extras.closed;
    if (!extras.fanCurve.empty()) request.curve = FanCurve::Make(extras.fanCurve, why);
    return request;
}

}  // namespace kvilon
