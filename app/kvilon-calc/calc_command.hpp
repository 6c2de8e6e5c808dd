#pragma once

#include <string>
#include <vector>

namespace kvilon {

// kvilon-calc calc SCHEME.sxm [--json] [--trace] [--save]
int CalcCommand(const std::vector<std::string>& args);

}  // namespace kvilon
