// kvilon-calc: the headless calculator. Reads and writes schemes and converts them to
// and from JSON, calculates them and writes their reports.

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "calc_command.hpp"
#include "command_line.hpp"

namespace {

using namespace kvilon;

int Run(const std::vector<std::string>& args) {
    // Bound first: an operation without its function fails every run, not only its own.
    const std::vector<Command>& commands = Commands();
    if (args.empty()) return Fail("не указана команда (kvilon-calc --help)");
    const std::string& name = args[0];
    if (name == "-h" || name == "--help") {
        std::cout << UsageText(Operations());
        return OutputChecked(kExitOk);
    }
    if (name == "--version") {
        std::cout << "kvilon-calc " << KVILON_VERSION << "\n";
        return OutputChecked(kExitOk);
    }
    for (const auto& command : commands) {
        if (name != command.operation.name) continue;
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        // Refusals are JSON where the output would have been.
        StartOutput(FindParameter(command.operation.parameters, "--json") &&
                    std::find(rest.begin(), rest.end(), "--json") != rest.end());
        std::string refusal;
        const auto given = ParseInvocation(command.operation, rest, refusal);
        if (!given) return Fail(refusal);
        const int status = command.run(*given);
        if (status != kBadArguments) return OutputChecked(status);
        return Fail("неверные аргументы (kvilon-calc --help)");
    }
    return Fail("неизвестная команда " + name + " (kvilon-calc --help)");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        return Fail(std::string("внутренняя ошибка: ") + e.what());
    } catch (...) {
        return Fail("внутренняя ошибка");
    }
}
