#include "support/navigation.hpp"

#include "support/text.hpp"

namespace kvilon {

std::optional<std::size_t> NavigateTarget(NavKey key, const std::vector<NavField>& fields,
                                          const std::string& focused) {
    if (key == NavKey::Other) return std::nullopt;
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].usable) candidates.push_back(i);
    std::optional<std::size_t> at;
    for (std::size_t k = 0; k < candidates.size(); ++k)
        if (EqualsNoCase(fields[candidates[k]].name, focused)) at = k;
    if (!at) return std::nullopt;
    const std::size_t n = candidates.size();
    const std::size_t next = key == NavKey::Up ? (*at + n - 1) % n : (*at + 1) % n;
    return candidates[next];
}

}  // namespace kvilon
