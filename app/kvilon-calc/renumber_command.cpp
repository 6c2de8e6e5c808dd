#include <iostream>

#include "calc_command.hpp"
#include "session/renumbering.hpp"
#include "support/text.hpp"
#include "workspace/table_set_file.hpp"

namespace kvilon {

int RenumberCommand(const Invocation& given) {
    const std::string &in = given.arguments[0], &out = given.arguments[1];
    Workspace ws;
    if (!LoadScheme(in, ws, SchemeReading::AsOpened)) return kExitFailed;
    if (ReadOnlyTarget(out)) return kExitFailed;
    if (const std::string reason = NotASchemeFile(out); !reason.empty())
        return RefuseNotAScheme(out, reason);
    const RenumberPlan plan = PlanRenumbering(ws);
    if (plan.Refused()) return Fail("перенумеровать сеть нельзя: " + Join(plan.refusal, " "));
    ApplyRenumbering(ws, plan);
    if (const WriteResult written = WriteTableSet(out, ws.scheme.Tables()); !written)
        return WriteFailed("не удалось записать схему: ", out, written);
    if (const int saved = SaveSide(out, ws.extras); saved != kExitOk) return saved;
    // The map for whoever follows the numbers in other files: "old -> new", in the new order.
    for (const auto& [from, to] : plan.numbers) std::cout << from << " -> " << to << "\n";
    return kExitOk;  // standard output is checked after every command
}

}  // namespace kvilon
