#include "support/navigation.hpp"

#include <gtest/gtest.h>

namespace kvilon {
namespace {

TEST(Navigation, MovesOverUsableFieldsAndWraps) {
    std::vector<NavField> f = {
        {"Number", true}, {"Length", true}, {"Velocity", false}, {"Diameter", true}};
    struct Case {
        NavKey key;
        const char* focused;
        std::optional<std::size_t> target;
    } cases[] = {
        {NavKey::Enter, "number", 1},
        {NavKey::Down, "Length", 3},     // hidden field skipped
        {NavKey::Enter, "Diameter", 0},  // wraps to the first
        {NavKey::Up, "Number", 3},       // and backwards to the last
        {NavKey::Other, "Number", std::nullopt},
        {NavKey::Enter, "Velocity", std::nullopt},  // not a candidate: the key passes
        {NavKey::Enter, "Unknown", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NavigateTarget(c.key, f, c.focused), c.target) << c.focused;
    // A name given twice: the last occurrence counts.
    std::vector<NavField> twice = {{"A", true}, {"B", true}, {"A", true}, {"C", true}};
    EXPECT_EQ(NavigateTarget(NavKey::Enter, twice, "A"), 3u);
}

}  // namespace
}  // namespace kvilon
