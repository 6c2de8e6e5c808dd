#pragma once
// The printed forms of the kinds' tables, made from their numbers: the reference table
// texts show exactly the values the lookups use.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "resistances/number_table.hpp"

namespace kvilon {

// Plain columns: a label of 10, cells of 6, numbers in their shortest form.
//   "alf            0    20    30 ..."
// A long curve is printed in pieces of `perLine` columns, arguments over values.
std::vector<std::string> PlainCurveText(const NumberTable& curve, const char* argument,
                                        const char* value, std::size_t perLine = 0);
// The corner names the rows and the columns: "a/b\\alf".
std::vector<std::string> PlainGridText(const NumberTable& grid, const char* corner);

// Ruled with dashes, numbers with at least one decimal:
//   " h/d |  0.1   0.2 ...   >=1"
std::vector<std::string> RuledCurveText(const NumberTable& curve, const char* argument,
                                        const char* value);
//   "  alf  |       b/h        "
std::vector<std::string> RuledGridText(const NumberTable& grid, const char* rowName,
                                       const char* columnName);

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts);

}  // namespace kvilon
