#include "resistances/kind.hpp"

namespace kvilon {

void RegisterDevices(KindRegistry&) {}

}  // namespace kvilon
