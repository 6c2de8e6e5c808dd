#include "support/typed_number.hpp"

#include <algorithm>
#include <string>

#include "support/numbers.hpp"

namespace kvilon {

std::optional<double> ParseTypedFloat(std::string_view text) {
    std::string point(text);
    std::replace(point.begin(), point.end(), ',', '.');
    return ParseFloat(point);
}

}  // namespace kvilon
