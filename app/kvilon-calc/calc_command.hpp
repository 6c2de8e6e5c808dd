#pragma once

#include <string>
#include <vector>

namespace kvilon {

// kvilon-calc calc SCHEME.sxm [--json] [--trace] [--save] [--report FILE]
// -1 for arguments it does not take.
int CalcCommand(const std::vector<std::string>& args);
// kvilon-calc report SCHEME.sxm FILE: the short report of the tables as stored.
int ReportCommand(const std::vector<std::string>& args);

}  // namespace kvilon
