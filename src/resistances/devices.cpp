// Expansions, throttles and devices. So far the pressure loss the user gives for a section
// (68).

#include "resistances/framework.hpp"
#include "resistances/kind.hpp"

namespace kvilon {

namespace {

// ---- Coefficients, after the common frame ------------------------------------------------

long double GivenLoss(const KindDescriptor&, MestRecord& r, EpsilonContext& ctx) {
    ctx.Line("Принято пользователем потеря давления dP=" + Num(r.A, 3));
    return r.A;
}

std::string DescribeGivenLoss(const KindDescriptor&, const MestRecord& r, bool) {
    return " Потеря давления на участке P=" + Num(r.A, 3) + " (Па) ";
}

PanelLines PanelOfGivenLoss(const KindDescriptor&, const MestRecord& r) {
    return {"Потеря давления на участке P=" + Num(r.A) + " (Па)", "", "", "", ""};
}

// ---- The kinds ----------------------------------------------------------------------------

const KindDescriptor kDevices[] = {
    {
        // A loss in Pa typed by the user: no coefficient, no reference table.
        .code = 68,
        .heading = "Потеря давления на участке",
        .readyCaption = nullptr,
        .typedLabel = "Потеря давления (Па)",
        .typedCoefficient = TypedCoefficient::ByKind,
        .lossInA = true,
        .lossText = "Потеря давления на участке принята пользователем",
        .tableStyle = TableStyle::None,
        .check = NoChecks,
        .epsilon = GivenLoss,
        .describe = DescribeGivenLoss,
        .panel = PanelOfGivenLoss,
    },
};

}  // namespace

void RegisterDevices(KindRegistry& registry) {
    for (const KindDescriptor& kind : kDevices) registry.Add(kind);
}

}  // namespace kvilon
