#pragma once
// The operations a user runs, each declared once: its name, arguments and parameters, and
// what it does. kvilon-calc's commands, options, usage and refusals are made from these, and
// an operation's window takes its title, help topic and the checks of its fields from them.

#include <cstddef>
#include <string_view>
#include <vector>

#include "support/parameters.hpp"

namespace kvilon {

struct Operation {
    const char* name;                    // kvilon-calc's command: "balance"
    std::vector<const char*> arguments;  // placeholders in order: "СХЕМА.sxm"
    std::size_t required;                // the first `required` arguments must be given
    std::vector<Parameter> parameters;   // kvilon-calc's options in the order of the usage
    const char* summary;                 // one line of the usage: what it does
    const char* title = nullptr;         // its window's title; nullptr: no window of its own
    const char* helpTopic = nullptr;     // the page F1 shows while the window is open
};

// Every operation, in the order of kvilon-calc's usage.
const std::vector<Operation>& Operations();
// The declaration of `name`; nullptr when there is none.
const Operation* FindOperation(std::string_view name);
// The same for an operation that is certainly declared.
const Operation& OperationNamed(std::string_view name);

}  // namespace kvilon
