#pragma once
// Keyboard navigation between input fields: Enter and Down go to the next usable field,
// Up to the previous one, wrapping round; other keys pass.

#include <optional>
#include <string>
#include <vector>

namespace kvilon {

enum class NavKey { Enter, Up, Down, Other };

struct NavField {
    std::string name;
    bool usable;  // visible and enabled
};

// The index (into `fields`) to focus, or nothing when the key passes unchanged. The
// focused field is found by name without regard to case; the last match counts.
std::optional<std::size_t> NavigateTarget(NavKey key, const std::vector<NavField>& fields,
                                          const std::string& focused);

}  // namespace kvilon
