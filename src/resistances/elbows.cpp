#include "resistances/kind.hpp"

namespace kvilon {

void RegisterElbows(KindRegistry&) {}

}  // namespace kvilon
