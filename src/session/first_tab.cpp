#include "session/first_tab.hpp"

#include "support/numbers.hpp"

namespace kvilon {

FirstTabLayout FirstTabFor(int kind) {
    const CalcKind& k = CalcKindOf(kind);
    FirstTabLayout l;
    l.captions = {
        "Температура:", "Плотность:", "Напор вентилятора:", "Производительность вентилятора:"};
    l.units = {k.temperatureUnit, "кг/м3", "Па", "м3/ч"};
    l.visible = {true, true, k.FanGiven(), k.FanGiven()};
    l.decimals = {0, 3, 0, 0};
    l.densityButton = true;
    l.compensation = true;
    if (k.Natural()) {
        l.captions[0] = "Температура внутреннего воздуха:";
        l.captions[1] = "Температура наружного воздуха:";
        l.units[1] = "град.С";
        l.decimals[1] = 0;
        l.densityButton = false;
        l.floorsTab = true;
        l.compensation = false;
    }
    return l;
}

FirstTabFields FirstTabValues(const WorkspaceState& st) {
    const CalcKind& k = CalcKindOf(st.calcKind);
    FirstTabFields f{st.airTemp, k.Natural() ? st.outsideTemp : st.airDensity, 0, 0};
    if (k.FanGiven()) {
        f[2] = st.fanHead;
        f[3] = st.fanFlow;
    }
    return f;
}

void Obnov(Workspace& ws, FloorsForm& floors) {
    ParametersFromParam(ws);
    if (IsNaturalKind(ws.state.calcKind)) floors.ObnovEV(ws.scheme.Etaz);
}

void StoreFirstTab(Workspace& ws, const FirstTabFields& fields, const FloorsForm& floors) {
    auto& st = ws.state;
    const CalcKind& k = CalcKindOf(st.calcKind);
    st.airTemp = fields[0];
    if (k.Natural()) {
        st.outsideTemp = fields[1];
        st.deflectorOn = floors.fields.deflector;
        st.windSpeed = floors.fields.windSpeed;
        st.deflectorShape = floors.shape;
    } else {
        st.airDensity = fields[1];
    }
    if (k.FanGiven()) {
        st.fanHead = fields[2];
        st.fanFlow = fields[3];
    }
    StoreCurrentValues(ws);
    st.schemeModified = true;
}

std::optional<double> DensityAt(double temperature) {
    const long double t = temperature;
    if (t + 273 == 0) return std::nullopt;
    return static_cast<double>(RoundDecimals(3, 352.9478L / (t + 273)));
}

}  // namespace kvilon
