#pragma once
// What the tests of the network's edits look at: a section's row and every predecessor list.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "workspace/workspace.hpp"

namespace kvilon::testing {

// The Shem row of the first section with `number`; a failure when there is none.
inline std::size_t RowOf(const Workspace& ws, std::int32_t number) {
    for (std::size_t i = 0; i < ws.scheme.Shem.Size(); ++i)
        if (ws.scheme.Shem.rows[i].N_uch == number) return i;
    ADD_FAILURE() << "no section " << number;
    return 0;
}

// Every section's predecessor list by its number.
using Lists = std::map<std::int32_t, std::string>;
inline Lists ListsOf(const Workspace& ws) {
    Lists lists;
    for (const auto& s : ws.scheme.Shem.rows) lists[s.N_uch] = s.N_pred;
    return lists;
}

}  // namespace kvilon::testing
