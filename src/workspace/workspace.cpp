/*
 * Holds the seven calculation kinds, looked up by their tip_z number, and picks the user's
 * folders. It also moves the first tab's values between the scheme's first Param record and
 * WorkspaceState. ParametersFromParam fills the state from the record. EditParam and
 * StoreCurrentValues go the other way, making the record from the state when the scheme has none.
 */
#include "workspace/workspace.hpp"

#include "workspace/physics.hpp"

namespace kvilon {

namespace {

using E = CalcEntry;
using P = CalcPurpose;
using M = CalcMedium;

// The double blank in selector item 4 and the missing blank in item 5 are part of the texts.
constexpr CalcKind kCalcKinds[] = {
    {.tip_z = 0,
     .selectorText = "Расчет нового воздуховода для вентиляции с мех.побуждением (вытяжка)",
     .reportTitle = "Расчет нового воздуховода для вентиляции с мех.побуждением (вытяжка)",
     .entry = E::DesignVentilation,
     .purpose = P::Design,
     .medium = M::Mechanical,
     .newSectionVelocity = 6,
     .temperatureUnit = "град.С"},
    {.tip_z = 1,
     .selectorText = "Расчет нового воздуховода для вентиляции с мех.побуждением (приток)",
     .reportTitle = "Расчет нового воздуховода для вентиляции с мех.побуждением (приток)",
     .entry = E::DesignVentilation,
     .purpose = P::Design,
     .medium = M::Mechanical,
     .newSectionVelocity = 6,
     .temperatureUnit = "град.С",
     .supply = true},
    {.tip_z = 2,
     .selectorText = "Поверочный расчет воздуховода естественной вентиляции (вытяжка)",
     .reportTitle = "Поверочный расчет воздуховода для естественной вентиляции (вытяжка)",
     .entry = E::Natural,
     .purpose = P::Check,
     .medium = M::Natural,
     .newSectionVelocity = 0,
     .temperatureUnit = "град.С"},
    {.tip_z = 3,
     .selectorText = "Расчет нового воздуховода для аспирации",
     .reportTitle = "Расчет нового воздуховода для аспирации",
     .entry = E::DesignAspiration,
     .purpose = P::Design,
     .medium = M::Aspiration,
     .newSectionVelocity = 12,
     .temperatureUnit = "град.С:"},
    {.tip_z = 4,
     .selectorText = "Поверочный расчет воздуховода для вентиляции с мех.побуждением (вытяжка)",
     .reportTitle = "Поверочный расчет воздуховода для вентиляции с мех.побуждением (вытяжка)",
     .entry = E::CheckVentilation,
     .purpose = P::Check,
     .medium = M::Mechanical,
     .newSectionVelocity = 0,
     .temperatureUnit = "град.С:"},
    {.tip_z = 5,
     .selectorText = "Поверочный расчет воздуховода для вентиляции с мех.побуждением (приток)",
     .reportTitle = "Поверочный расчет воздуховода для вентиляции с мех.побуждением (приток)",
     .entry = E::CheckVentilation,
     .purpose = P::Check,
     .medium = M::Mechanical,
     .newSectionVelocity = 0,
     .temperatureUnit = "град.С:",
     .supply = true},
    {.tip_z = 6,
     .selectorText = "Поверочный расчет воздуховода для аспирации",
     .reportTitle = "Поверочный расчет воздуховода для аспирации",
     .entry = E::CheckAspiration,
     .purpose = P::Check,
     .medium = M::Aspiration,
     .newSectionVelocity = 0,
     .temperatureUnit = "град.С:"},
};

}  // namespace

std::span<const CalcKind> CalcKinds() {
    return kCalcKinds;
}

// A linear search over the seven entries. A number no entry carries, such as 7 or -1, gives
// nullptr.
const CalcKind* FindCalcKind(int tip_z) {
    for (const auto& k : kCalcKinds)
        if (k.tip_z == tip_z) return &k;
    return nullptr;
}

// An unknown tip_z falls back to the first entry, kind 0, so callers always get a usable kind.
const CalcKind& CalcKindOf(int tip_z) {
    const CalcKind* k = FindCalcKind(tip_z);
    return k ? *k : kCalcKinds[0];
}

namespace {
// When the user keeps files in the program folder, every folder below resolves to programFolder
// and the user's own setting is ignored.
std::filesystem::path OrProgram(const WorkspaceState& st, const std::filesystem::path& folder) {
    return st.user.InProgramFolder() ? st.programFolder : folder;
}
}  // namespace

std::filesystem::path MaterialsFolder(const WorkspaceState& st) {
    return OrProgram(st, st.user.data);
}
std::filesystem::path ConfigFolder(const WorkspaceState& st) {
    return OrProgram(st, st.user.config);
}
std::filesystem::path ReportsFolder(const WorkspaceState& st) {
    return OrProgram(st, st.user.reports);
}
std::filesystem::path DocumentsFolder(const WorkspaceState& st) {
    return OrProgram(st, st.user.documents);
}

// With no Param row, the state is filled from a default-constructed ParamRecord.
void ParametersFromParam(Workspace& ws) {
    ParamRecord p = ws.scheme.Param.Empty() ? ParamRecord{} : ws.scheme.Param.rows.front();
    auto& st = ws.state;
    st.calcKind = p.tip_z;
    st.airTemp = p.t;
    st.airDensity = p.P;
    // The default applies only when both values are 0. A temperature of 0 with a nonzero density
    // is kept as typed.
    if (p.t == 0 && p.P == 0) {
        st.airTemp = 20;
        st.airDensity = static_cast<double>(kAirDensityAt20);
    }
    st.outsideTemp = p.t_nar;
    st.fanHead = p.Napor;
    st.fanFlow = p.RashodV;
    st.deflectorOn = p.Deflektor;
    st.windSpeed = p.V_vetra;
    // Shapes above 1 are clamped to 1 (3 becomes 1); values of 1 or less, such as -1, pass through
    // unchanged.
    st.deflectorShape = p.tip_def > 1 ? 1 : p.tip_def;
}

namespace {

// This is the reverse of ParametersFromParam without its defaults or clamping: the state is
// written back field for field.
void CopyCurrentValues(const WorkspaceState& st, ParamRecord& p) {
    p.t = st.airTemp;
    p.P = st.airDensity;
    p.t_nar = st.outsideTemp;
    p.Napor = st.fanHead;
    p.RashodV = st.fanFlow;
    p.tip_z = st.calcKind;
    p.Deflektor = st.deflectorOn;
    p.V_vetra = st.windSpeed;
    p.tip_def = st.deflectorShape;
}

}  // namespace

// An existing record is returned untouched. The reference points into param.rows, so it lasts only
// as long as that vector is not resized.
ParamRecord& EditParam(Workspace& ws) {
    auto& param = ws.scheme.Param;
    if (param.Empty()) {
        // A record made by any edit starts from the values on screen, so that saving a scheme
        // whose first tab was never touched keeps its calculation kind and medium.
        ParamRecord p;
        CopyCurrentValues(ws.state, p);
        param.rows.push_back(p);
    }
    return param.rows.front();
}

void StoreCurrentValues(Workspace& ws) {
    // On an empty Param, EditParam first builds the record from these same values, and the copy
    // then rewrites them identically.
    CopyCurrentValues(ws.state, EditParam(ws));
}

}  // namespace kvilon
