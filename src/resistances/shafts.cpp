#include "resistances/kind.hpp"

namespace kvilon {

void RegisterShafts(KindRegistry&) {}

}  // namespace kvilon
