#include <iostream>

#include "calc_command.hpp"
#include "session/renumbering.hpp"
#include "support/text.hpp"
#include "workspace/side_file.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {

int RenumberCommand(const Invocation& given) {
    const std::string &in = given.arguments[0], &out = given.arguments[1];
    FileLock lock;
    if (!HoldScheme(out, lock)) return kExitFailed;
    Workspace ws;
    if (!LoadScheme(in, ws, SchemeReading::AsOpened)) return kExitFailed;
    if (ReadOnlyTarget(out)) return kExitFailed;
    if (const std::string reason = NotASchemeFile(out); !reason.empty())
        return RefuseNotAScheme(out, reason);
    const RenumberPlan plan = PlanRenumbering(ws);
    if (plan.Refused()) return Fail("перенумеровать сеть нельзя: " + Join(plan.refusal, " "));
    ApplyRenumbering(ws, plan);
    // Every target checked before anything is printed or written.
    if (const std::string refusal = SideFileRefusal(out); !refusal.empty()) return Fail(refusal);
    // The map for whoever follows the numbers in other files: "old -> new", in the new order.
    // Printed first: a renumbered scheme without its map could not be followed.
    for (const auto& [from, to] : plan.numbers) std::cout << from << " -> " << to << "\n";
    if (!std::cout.flush()) return Fail("не удалось вывести результат; схема не записана");
    return SavePair(out, &ws.scheme, ws.extras);
}

}  // namespace kvilon
