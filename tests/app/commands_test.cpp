#include <gtest/gtest.h>

#include <stdexcept>

#include "calc_command.hpp"
#include "command_line.hpp"

namespace kvilon {
namespace {

int Nothing(const Invocation&) {
    return kExitOk;
}

// kvilon-calc runs the declarations, in their order, each with a function of its own.
TEST(KvilonCalcCommands, EveryCommandIsADeclaredOperation) {
    const std::vector<Command>& commands = Commands();
    ASSERT_EQ(commands.size(), Operations().size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(&commands[i].operation, &Operations()[i]);
        EXPECT_NE(commands[i].run, nullptr) << commands[i].operation.name;
    }
}

// A declaration without a function, or a function without a declaration, is refused when the
// table is made, so that no command escapes its declaration.
TEST(KvilonCalcCommands, BindingRefusesAnUnmatchedName) {
    std::map<std::string_view, CommandFunction> runs;
    for (const Operation& op : Operations()) runs[op.name] = Nothing;
    EXPECT_EQ(BoundCommands(runs).size(), Operations().size());
    runs["extra"] = Nothing;
    EXPECT_THROW(BoundCommands(runs), std::logic_error);
    runs.erase("extra");
    runs.erase("solve");
    EXPECT_THROW(BoundCommands(runs), std::logic_error);
    runs["solve"] = nullptr;
    EXPECT_THROW(BoundCommands(runs), std::logic_error);
}

}  // namespace
}  // namespace kvilon
