// Throttles and devices. So far the pressure loss the user gives for a section (68).

#include "resistances/framework.hpp"
#include "resistances/kind.hpp"

namespace kvilon {

namespace {

// A loss in Pa typed by the user: kept in A, with no coefficient and no reference table.
KindDescriptor GivenLoss() {
    KindDescriptor k;
    k.code = 68;
    k.heading = "Потеря давления на участке";
    k.readyCaption = nullptr;
    k.typedLabel = "Потеря давления (Па)";
    k.lossInA = true;
    k.tableStyle = TableStyle::None;
    k.epsilon = [](MestRecord& r, EpsilonContext& ctx) -> long double {
        ctx.Line("Принято пользователем потеря давления dP=" + Num(r.A, 3));
        return r.A;
    };
    k.describe = [](const MestRecord& r, bool) {
        return " Потеря давления на участке P=" + Num(r.A, 3) + " (Па) ";
    };
    k.panel = [](const MestRecord& r) -> std::array<std::string, 5> {
        return {"Потеря давления на участке P=" + Num(r.A) + " (Па)", "", "", "", ""};
    };
    return k;
}

}  // namespace

void RegisterDevices(KindRegistry& registry) {
    registry.Add(GivenLoss());
}

}  // namespace kvilon
