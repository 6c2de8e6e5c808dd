/*
 * Handles edits on the scheme-characteristics and floors tabs through the SessionCore it holds.
 * Each handler writes into the workspace state or the floors form, marks the scheme modified where
 * it changes it, and ends with Checkpoint. StoreFirstTab is the gate for first-tab values, and
 * both DensityButton and FloorsEdited pass through it.
 */
#include "session/parameter_forms.hpp"

#include "support/numbers.hpp"

namespace kvilon {

bool ParameterForms::StoreFirstTab(const FirstTabFields& shown) {
    UserInterface& ui = c_.ui;
    // Checked against the values currently shown for the kind. A refusal stops before anything is
    // stored; warnings only show one box each and do not stop the store.
    const FirstTabCheck check = CheckFirstTab(c_.ws.state.calcKind, shown, FirstTab());
    if (check.refusal) {
        ui.ShowMessageBox({*check.refusal, button::kOkCyrillic, "Ошибка", Picture::Stop});
        return false;
    }
    for (const std::string& warning : check.warnings)
        ui.ShowMessageBox({warning, button::kOkCyrillic, "Внимание", Picture::Information});
    // The qualified call reaches the free function of the same name, not this method.
    kvilon::StoreFirstTab(c_.ws, shown, c_.floors);
    c_.Checkpoint();
    return true;
}

void ParameterForms::KindChange(int kind) {
    c_.ws.state.calcKind = kind;
    // The kind is kept both in the session state and in Param's tip_z, so both are set before the
    // tabs are refilled.
    EditParam(c_.ws).tip_z = kind;
    c_.Obnov();
    c_.ObnulEV();
    c_.ObnovEV();
    c_.ws.state.schemeModified = true;
    c_.Checkpoint();
}

void ParameterForms::DensityButton(double temperature) {
    FirstTabFields fields = FirstTab();
    fields[0] = temperature;
    const auto density = DensityAt(temperature);
    // When DensityAt gives nothing, the density field keeps its shown value.
    if (density) fields[1] = *density;
    // The temperature is stored as any typed one; the density only when the formula gives one.
    if (!StoreFirstTab(fields) || density) return;
    c_.ui.ShowMessageBox({"|При температуре " + FormatFloatGeneral(temperature) +
                              " град.С|плотность воздуха по формуле не рассчитывается !|",
                          button::kOkCyrillic, "Ошибка", Picture::Stop});
}

void ParameterForms::FloorsEdited(const FloorFields& typed) {
    c_.floors.fields = typed;
    c_.ws.state.schemeModified = true;
    // For natural ventilation this copies the deflector settings into the current values.
    StoreFirstTab(FirstTab());
    c_.ObnovEV();
    c_.Checkpoint();
}

void ParameterForms::DeflectorShapeChosen(int shape) {
    c_.floors.shape = shape;
    c_.ws.state.deflectorShape = shape;
    c_.ws.state.schemeModified = true;
    c_.Checkpoint();
}

void ParameterForms::EditFloorHeight(std::size_t row) {
    auto& rows = c_.floors.rows;
    // With no floor rows a warning replaces the dialog; a row index past the end is ignored
    // without a message.
    if (WarnIf(c_.ui, rows.empty(),
               "В расчитываемом здании не введено ни одного этажа! |Введите число этажей!|"))
        return;
    if (row >= rows.size()) return;
    auto& r = rows[row];
    auto height = c_.ui.AskFloorHeight("Изменение характеристик этажа: " + r.name,
                                       static_cast<double>(ParseFloatOrZero(r.height)),
                                       IsStoreyRow(r.name) && !c_.floors.fields.equalStoreys);
    if (!height) return;
    // Stored back as text with three decimals, then ZapisEV writes the floors tab into Param and
    // Etaz.
    r.height = FormatPlain(3, *height);
    c_.ZapisEV();
    c_.Checkpoint();
}

}  // namespace kvilon
