/*
 * Lays out and checks the first tab. FirstTabFor gives captions, units and visibility for a
 * calculation kind, and FirstTabValues fills the four fields from the workspace state.
 * CheckFirstTab judges typed values before StoreFirstTab writes them back. For natural ventilation
 * the second field holds the outside temperature instead of the density, and the fan fields appear
 * only for kinds with a given fan.
 */
#include "session/first_tab.hpp"

#include "calculation/reference_tables.hpp"
#include "support/numbers.hpp"

namespace kvilon {

namespace {

constexpr double kAbsoluteZero = -273.15;

// The field's caption as a name: "Температура наружного воздуха:" -> "Температура наружного
// воздуха".
std::string FieldName(const char* caption) {
    std::string name = caption;
    if (!name.empty() && name.back() == ':') name.pop_back();
    return name;
}

// The tables a temperature is looked up in: the air in the ducts gives the friction and
// local-loss factors and the viscosity, and for natural ventilation its density; the outside
// air only its density.
TemperatureSpan TablesOf(bool natural, int field) {
    // Field 1 reaches this function only for natural ventilation, where it holds the outside
    // temperature.
    if (field == 1) return DensitySpan();
    const TemperatureSpan duct = TemperatureFactorSpan().Within(ViscositySpan());
    return natural ? duct.Within(DensitySpan()) : duct;
}

void CheckTemperature(const std::string& name, double t, TemperatureSpan tables,
                      FirstTabCheck& check) {
    // At or below -273.15 the value is refused outright, and no range warning is added.
    if (t <= kAbsoluteZero) {
        check.refusal = "|" + name + " должна быть выше абсолютного нуля (" +
                        FormatFloatGeneral(kAbsoluteZero) + " град.С) !|";
        return;
    }
    // A value outside the tables is still accepted; it only adds a warning.
    if (!tables.Covers(t))
        check.warnings.push_back(
            "|" + name + " " + FormatFloatGeneral(t) + " град.С лежит вне справочных таблиц|(от " +
            FormatFloatGeneral(tables.low) + " до " + FormatFloatGeneral(tables.high) +
            " град.С): в расчете будут взяты их крайние значения.|");
}

}  // namespace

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
    // For kinds without a given fan the fan fields stay 0, and StoreFirstTab does not write them
    // back for those kinds.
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
        // The deflector settings are taken from the floors tab in the same store.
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
    // Uses 273, not 273.15, so no value is returned at or below -273. Example: at 20 degrees,
    // 352.9478 / 293 is about 1.2046, which rounds to 1.205.
    const long double t = temperature;
    if (t + 273 <= 0) return std::nullopt;
    const auto density = static_cast<double>(RoundDecimals(3, 352.9478L / (t + 273)));
    if (density <= 0) return std::nullopt;
    return density;
}

FirstTabCheck CheckFirstTab(int kind, const FirstTabFields& typed, const FirstTabFields& stored) {
    const FirstTabLayout layout = FirstTabFor(kind);
    const bool natural = IsNaturalKind(kind);
    FirstTabCheck check;
    for (int field : {0, 1}) {
        const double value = typed[static_cast<std::size_t>(field)];
        if (value == stored[static_cast<std::size_t>(field)]) continue;
        const std::string name = FieldName(layout.captions[static_cast<std::size_t>(field)]);
        if (field == 0 || natural)
            CheckTemperature(name, value, TablesOf(natural, field), check);
        else if (value <= 0)
            check.refusal = "|" + name + " должна быть больше нуля !|";
        // The first refusal ends the checks; warnings already gathered for earlier fields are
        // kept.
        if (check.refusal) break;
    }
    return check;
}

}  // namespace kvilon
